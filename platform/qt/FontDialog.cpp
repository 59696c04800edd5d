/*
 * Builds a font dialog in which the controls themselves hold the current choice. The constructor
 * fills the lists, sets the controls from the given font and only then connects their signals.
 * From then on a change calls ShowSample(), which gets the font from Chosen() and paints the
 * sample with it; the caller reads the same Chosen() once the dialog is accepted. The values the
 * dialog opened with are kept beside the controls, so Chosen() can tell an untouched field from an
 * edited one.
 */
#include "platform/qt/FontDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/QtText.h"

namespace dlg {
namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// Red goes in the lowest byte: Rgb(128, 0, 0) is 0x000080. The parts are not masked, so each must
// lie within 0 to 255. ToQColor takes the value apart in the same order.
constexpr TColor Rgb(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }
QColor ToQColor(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The styles a face is offered in, as the style bits they stand for.
struct StyleItem {
  const char* name;
  unsigned bits;
};
// The order is also the row order of LstStyle, and Chosen() indexes this array by the current row;
// the list must be filled from it without gaps.
constexpr StyleItem kStyles[] = {
    {"常规", 0}, {"倾斜", fsItalic}, {"粗体", fsBold}, {"粗偏斜", fsBold | fsItalic}};
// The bits that the style list decides. Underline and strike-out have check boxes, and other bits
// pass through Chosen() unchanged.
constexpr unsigned kListedStyleBits = fsBold | fsItalic;

// Only the sizes on offer; the edit also takes others, from 1 to kMaxSize.
constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};  // points
constexpr int kMaxSize = 1638;                                                              // points

// The dialog's own face: the program's Chinese dialog face at the size of its dialogs.
constexpr int kDialogPixels = 12;
const char* const kDialogFace = "宋体";
const char* const kSampleText = "AaBbYy 甲子乙丑";
// Names the extra row that the colour box gets when the dialog opens on a colour outside
// StandardColours().
const char* const kOtherColour = "其他颜色";

QPixmap Swatch(TColor c) {
  QPixmap p(24, 12);
  p.fill(ToQColor(c));
  return p;
}

}  // namespace

const std::vector<NamedColour>& StandardColours() {
  // Built once and kept for the whole run, so the returned reference stays valid. The order here
  // is the order in the colour box.
  static const std::vector<NamedColour> colours = {
      {Rgb(0, 0, 0), "黑色"},         {Rgb(128, 0, 0), "褐红色"},   {Rgb(0, 128, 0), "绿色"},
      {Rgb(128, 128, 0), "橄榄色"},   {Rgb(0, 0, 128), "深蓝色"},   {Rgb(128, 0, 128), "紫色"},
      {Rgb(0, 128, 128), "深青色"},   {Rgb(128, 128, 128), "灰色"}, {Rgb(192, 192, 192), "银色"},
      {Rgb(255, 0, 0), "红色"},       {Rgb(0, 255, 0), "亮绿色"},   {Rgb(255, 255, 0), "黄色"},
      {Rgb(0, 0, 255), "蓝色"},       {Rgb(255, 0, 255), "紫红色"}, {Rgb(0, 255, 255), "浅青色"},
      {Rgb(255, 255, 255), "白色"},
  };
  return colours;
}

const std::vector<const char*>& ProgramFaces() {
  static const std::vector<const char*> faces = {"宋体", "新宋体", "仿宋", "楷体", "黑体", "微软雅黑"};
  return faces;
}

// The given font is copied into start_, the base from which Chosen() builds its result.
TFontForm::TFontForm(const TTextAttributes& font, QWidget* owner) : QDialog(owner), start_(font) {
  setObjectName(QStringLiteral("FontDialog"));
  setWindowTitle(Q("字体"));
  QFont f(Q(kDialogFace));
  // A size in pixels does not follow the screen's DPI as one in points would.
  f.setPixelSize(kDialogPixels);
  setFont(f);

  auto* grid = new QGridLayout(this);
  // Builds one column of caption, edit and list. The pointers come in by reference, so the lambda
  // fills the members themselves. The buddy lets the caption's Alt shortcut move the focus to the
  // edit.
  auto column = [&](int col, const char* caption, QLineEdit*& edit, QListWidget*& list, int width) {
    auto* label = new QLabel(Q(caption), this);
    edit = new QLineEdit(this);
    list = new QListWidget(this);
    label->setBuddy(edit);
    list->setMinimumWidth(width);
    list->setMinimumHeight(150);
    grid->addWidget(label, 0, col);
    grid->addWidget(edit, 1, col);
    grid->addWidget(list, 2, col);
  };
  column(0, "字体(&F)", EdtFace, LstFace, 170);
  column(1, "字形(&Y)", EdtStyle, LstStyle, 90);
  column(2, "大小(&S)", EdtSize, LstSize, 50);
  grid->setColumnStretch(0, 4);
  grid->setColumnStretch(1, 2);
  grid->setColumnStretch(2, 1);
  EdtFace->setObjectName(QStringLiteral("EdtFace"));
  LstFace->setObjectName(QStringLiteral("LstFace"));
  EdtStyle->setObjectName(QStringLiteral("EdtStyle"));
  LstStyle->setObjectName(QStringLiteral("LstStyle"));
  EdtSize->setObjectName(QStringLiteral("EdtSize"));
  LstSize->setObjectName(QStringLiteral("LstSize"));
  // The style can only be picked from the list, so Chosen() reads the row and not this text.
  EdtStyle->setReadOnly(true);
  // The validator keeps letters out but lets the edit stand empty while typing, so Chosen() checks
  // the number again.
  EdtSize->setValidator(new QIntValidator(1, kMaxSize, EdtSize));

  auto* buttons = new QVBoxLayout;
  BtnOk = new QPushButton(Q("确定"), this);
  BtnCancel = new QPushButton(Q("取消"), this);
  BtnOk->setDefault(true);
  buttons->addWidget(BtnOk);
  buttons->addWidget(BtnCancel);
  buttons->addStretch(1);
  grid->addLayout(buttons, 1, 3, 2, 1);
  connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* effects = new QGroupBox(Q("效果"), this);
  auto* el = new QVBoxLayout(effects);
  ChkStrikeOut = new QCheckBox(Q("删除线(&K)"), effects);
  ChkUnderline = new QCheckBox(Q("下划线(&U)"), effects);
  auto* colourLabel = new QLabel(Q("颜色(&C)"), effects);
  CboColor = new QComboBox(effects);
  CboColor->setObjectName(QStringLiteral("CboColor"));
  colourLabel->setBuddy(CboColor);
  el->addWidget(ChkStrikeOut);
  el->addWidget(ChkUnderline);
  el->addWidget(colourLabel);
  el->addWidget(CboColor);
  grid->addWidget(effects, 3, 0);

  auto* sample = new QGroupBox(Q("示例"), this);
  auto* sl = new QVBoxLayout(sample);
  LabSample = new QLabel(Q(kSampleText), sample);
  LabSample->setObjectName(QStringLiteral("LabSample"));
  LabSample->setAlignment(Qt::AlignCenter);
  // The sample keeps its room whatever the size shown in it.
  LabSample->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  LabSample->setMinimumSize(200, 60);
  sl->addWidget(LabSample);
  grid->addWidget(sample, 3, 1, 1, 3);

  // The faces: the program's names first, then the system's families not among them.
  QStringList faces;
  // These are listed whether or not the system has a family of that name; a system family of
  // exactly the same name is not added again.
  for (const char* face : ProgramFaces()) faces << Q(face);
  for (const QString& family : QFontDatabase::families())
    if (!faces.contains(family)) faces << family;
  LstFace->addItems(faces);
  for (const StyleItem& s : kStyles) LstStyle->addItem(Q(s.name));
  for (int size : kSizes) LstSize->addItem(QString::number(size));
  // The colour is stored with its row as qulonglong. findData below and Chosen() rely on that same
  // type.
  for (const NamedColour& c : StandardColours())
    CboColor->addItem(QIcon(Swatch(c.color)), Q(c.name), QVariant::fromValue(static_cast<qulonglong>(c.color)));

  // Opened on the font given.
  startFace_ = qtext::ToQ(font.Name);
  EdtFace->setText(startFace_);
  // A face that is not in the list gives row -1 and so no selection; its name still stands in the
  // edit and is kept.
  LstFace->setCurrentRow(faces.indexOf(startFace_));
  int styleRow = 0;
  // The four rows cover all combinations of bold and italic, so one always matches. The mask is
  // needed for that: bold with underline is reduced to bold and finds row 2.
  for (int i = 0; i < static_cast<int>(std::size(kStyles)); ++i)
    if (kStyles[i].bits == (font.Style & kListedStyleBits)) styleRow = i;
  LstStyle->setCurrentRow(styleRow);
  EdtStyle->setText(LstStyle->item(styleRow)->text());
  // A size of zero or less is shown as an empty edit, and Chosen() hands it back unchanged as long
  // as the edit stays empty.
  startSize_ = font.Size > 0 ? QString::number(font.Size) : QString();
  EdtSize->setText(startSize_);
  // A size that is not offered, such as 13, stands in the edit with no row selected.
  const auto sizeItems = LstSize->findItems(startSize_, Qt::MatchExactly);
  if (!startSize_.isEmpty() && !sizeItems.isEmpty()) LstSize->setCurrentItem(sizeItems.first());
  ChkStrikeOut->setChecked(font.Style & fsStrikeOut);
  ChkUnderline->setChecked(font.Style & fsUnderline);
  int colourRow = CboColor->findData(QVariant::fromValue(static_cast<qulonglong>(font.Color)));
  // A colour outside the standard ones gets a row of its own; without it, accepting the dialog
  // untouched would change the colour.
  if (colourRow < 0) {
    CboColor->addItem(QIcon(Swatch(font.Color)), Q(kOtherColour), QVariant::fromValue(static_cast<qulonglong>(font.Color)));
    colourRow = CboColor->count() - 1;
  }
  CboColor->setCurrentIndex(colourRow);

  // A row chosen in a list goes into its edit; a name typed into an edit selects the
  // first row it begins.
  auto link = [this](QLineEdit* edit, QListWidget* list, Qt::MatchFlags match) {
    connect(list, &QListWidget::currentTextChanged, this, [this, edit](const QString& t) {
      // A cleared selection sends an empty text, which must not empty the edit, and an edit the
      // user is typing in is not overwritten.
      if (!t.isEmpty() && !edit->hasFocus()) edit->setText(t);
      ShowSample();
    });
    connect(edit, &QLineEdit::textEdited, this, [this, list, match](const QString& t) {
      const auto found = list->findItems(t, match);
      // Without the blocker, selecting the row would send its text back through the handler above.
      // Typing "Ari" can thus select "Arial" while the edit keeps what was typed.
      const QSignalBlocker block(list);
      list->setCurrentItem(t.isEmpty() || found.isEmpty() ? nullptr : found.first());
      ShowSample();
    });
  };
  link(EdtFace, LstFace, Qt::MatchStartsWith);
  link(EdtStyle, LstStyle, Qt::MatchExactly);
  // Sizes must match exactly: with a match on the beginning, typing "1" would already select 10.
  link(EdtSize, LstSize, Qt::MatchExactly);
  connect(ChkStrikeOut, &QCheckBox::toggled, this, [this] { ShowSample(); });
  connect(ChkUnderline, &QCheckBox::toggled, this, [this] { ShowSample(); });
  connect(CboColor, &QComboBox::currentIndexChanged, this, [this] { ShowSample(); });
  // The controls were set before their signals were connected, so the first sample has to be drawn
  // by hand.
  ShowSample();
  EdtFace->setFocus();
  // The lists ask for more room than they need; the dialog opens at its least size.
  resize(minimumSizeHint());
}

TTextAttributes TFontForm::Chosen() const {
  // Starting from a copy of the original lets attributes that have no control here pass through.
  TTextAttributes a = start_;
  const QString face = EdtFace->text().trimmed();
  // An unchanged face keeps its original bytes instead of going to QString and back to GBK. An
  // empty edit also leaves the original name.
  if (!face.isEmpty() && face != startFace_) a.Name = qtext::ToGbk(face);
  const QString size = EdtSize->text().trimmed();
  bool ok = false;
  const int points = size.toInt(&ok);
  // Opened at 12, typing 14 gives 14, while clearing the edit fails to parse and leaves 12.
  if (size != startSize_ && ok && points > 0) a.Size = points;
  const int row = LstStyle->currentRow();
  // With no row selected, the bold and italic bits stay as they were given.
  const unsigned listed = row >= 0 ? kStyles[row].bits : (start_.Style & kListedStyleBits);
  // Clears the bits that have controls, then sets them from the controls. Opened as bold and
  // underlined, with the italic row chosen and underline unchecked, the result is italic alone
  // plus whatever other bits start_ had.
  a.Style = (start_.Style & ~(kListedStyleBits | fsUnderline | fsStrikeOut)) | listed |
            (ChkUnderline->isChecked() ? fsUnderline : 0u) | (ChkStrikeOut->isChecked() ? fsStrikeOut : 0u);
  a.Color = static_cast<TColor>(CboColor->currentData().toULongLong());
  return a;
}

// Draws from Chosen() rather than from the controls, so the sample shows the attributes that
// accepting would return.
void TFontForm::ShowSample() {
  const TTextAttributes a = Chosen();
  QFont f(qtext::ToQ(a.Name));
  // setPointSize needs a positive value; without one the sample keeps the default size of QFont.
  if (a.Size > 0) f.setPointSize(a.Size);
  f.setBold(a.Style & fsBold);
  f.setItalic(a.Style & fsItalic);
  f.setUnderline(a.Style & fsUnderline);
  f.setStrikeOut(a.Style & fsStrikeOut);
  LabSample->setFont(f);
  QPalette p = LabSample->palette();
  // WindowText is the palette role in which a label draws its text.
  p.setColor(QPalette::WindowText, ToQColor(a.Color));
  LabSample->setPalette(p);
}

}  // namespace dlg
