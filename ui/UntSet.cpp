/*
 * Builds the chart settings dialog, fills it from one section of an ini file and writes the
 * choices back when the user confirms. The constructor makes the widgets and then calls
 * FormCreate, which opens SetIni and loads the stored values through it; FillUiSizeList needs that
 * file to be open already. BtnokClick checks the left margin, writes the keys and accepts, and
 * done releases SetIni whether the dialog was accepted or rejected. Font size steps travel as item
 * texts, which SizeItemValue turns back into numbers both when the list is searched and when the
 * choice is saved.
 */
#include "ui/UntSet.h"

#include "platform/Convert.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>
#include <cstdio>

#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/GbkEdit.h"
#include "platform/qt/QtText.h"
#include "platform/qt/FormPlace.h"
#include "ui/Uifont.h"

namespace {

AnsiString T(const char* utf8) { return gbk::FromUtf8(utf8); }
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

const char kSection[] = "set";
const AnsiString kMsgLeftNegative = T("文本左边距离不能小于0");
const AnsiString kMsgWriteFailed = T("无法写入文件：");
const AnsiString kDefaultItem = T("0(默认)");
const AnsiString kSuggested = T("(推荐)");
constexpr int kSizeSteps = 10;         // the list offers -10 .. +10
// Positions and steps mirror each other: item 0 is +10, item 10 is 0 and item 20 is -10.
// FillUiSizeList and Button1Click count on this, so extra items may only be added at the end.
constexpr int kDefaultItemIndex = 10;  // item i stands for the step 10 - i

// The function-local static exists from the first call on, so the source can be set before a
// dialog is built. It is shared by the dialogs of the process.
std::function<int(const QWidget*)>& AutoSizeVarSource() {
  static std::function<int(const QWidget*)> source;
  return source;
}


AnsiString FormatInt(const char* fmt, int v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, fmt, v);
  return buf;
}

AnsiString ItemText(const QComboBox* box, int i) { return qtext::ToGbk(box->itemText(i)); }

}  // namespace

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), group_(new QButtonGroup(this)) {
  auto* l = new QVBoxLayout(this);
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i], this);
    // The button's id is its position in buttons_, which lets ItemIndex return checkedId as it is;
    // Qt answers -1 there when nothing is checked.
    group_->addButton(b, i);
    buttons_.push_back(b);
    l->addWidget(b);
  }
}

int TRadioGroup::ItemIndex() const { return group_->checkedId(); }

void TRadioGroup::SetItemIndex(int i) {
  if (i >= 0 && i < Count()) {
    buttons_[i]->setChecked(true);
    return;
  }
  // Unchecking the checked button of an exclusive group needs the group released.
  group_->setExclusive(false);
  for (auto* b : buttons_) b->setChecked(false);
  group_->setExclusive(true);
}

TFrmSet::TFrmSet(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FrmSet"));
  setWindowTitle(Q("排盘设置"));
  QFont f(Q("宋体"));
  f.setPixelSize(14);
  setFont(f);
  setFixedSize(309, 326);

  auto* grid = new QGridLayout(this);

  auto* top = new QHBoxLayout;
  auto* dateCol = new QVBoxLayout;
  LblSelDate = new QLabel(Q("使用时间"), this);
  CboSelDate = new QComboBox(this);
  CboSelDate->setObjectName(QStringLiteral("CboSelDate"));
  CboSelDate->addItems({Q("北京时间"), Q("真太阳时"), Q("地方时")});
  formplace::SetTextColour(CboSelDate, Qt::blue);
  LblSelDate->setBuddy(CboSelDate);
  dateCol->addWidget(LblSelDate);
  dateCol->addWidget(CboSelDate);
  auto* leftCol = new QVBoxLayout;
  auto* lblLeft = new QLabel(Q("文本左边距离"), this);
  LedtLeft = new TGbkEdit(this);
  LedtLeft->setObjectName(QStringLiteral("LedtLeft"));
  // A text such as "-1" still fits into three characters, so the sign has to be checked in
  // BtnokClick.
  LedtLeft->SetMaxLength(3);
  lblLeft->setBuddy(LedtLeft);
  leftCol->addWidget(lblLeft);
  leftCol->addWidget(LedtLeft);
  top->addLayout(dateCol);
  top->addLayout(leftCol);
  grid->addLayout(top, 0, 0, 1, 2);

  RGrpGui = new TRadioGroup(Q("贵人"), {Q("甲戊庚牛羊"), Q("甲羊戊庚牛")}, this);
  RGrpGui->setObjectName(QStringLiteral("RGrpGui"));
  RGrpYueJiang = new TRadioGroup(Q("月将"), {Q("以中气定"), Q("以节入定")}, this);
  RGrpYueJiang->setObjectName(QStringLiteral("RGrpYueJiang"));
  grid->addWidget(RGrpGui, 1, 0);
  grid->addWidget(RGrpYueJiang, 1, 1);

  GrpUiFont = new QGroupBox(Q("界面字体(需重启) "), this);
  GrpUiFont->setObjectName(QStringLiteral("GroupBox1"));
  auto* fl = new QVBoxLayout(GrpUiFont);
  ChkMenuSize = new QCheckBox(Q("同时更改菜单字体 "), GrpUiFont);
  ChkMenuSize->setObjectName(QStringLiteral("ChkMenuSize"));
  CboUiSize = new QComboBox(GrpUiFont);
  CboUiSize->setObjectName(QStringLiteral("CboUiSize"));
  CboUiSize->setEditable(true);
  // The user may type a step that is not listed. NoInsert keeps it out of the list on Enter, and
  // BtnokClick reads the current text rather than an index, so the typed value still counts.
  CboUiSize->setInsertPolicy(QComboBox::NoInsert);
  formplace::SetDropDownRows(CboUiSize, 15);
  fl->addWidget(ChkMenuSize);
  fl->addWidget(CboUiSize);
  RdoSheHai = new TRadioGroup(Q("涉害法计算"), {Q("直取孟仲季"), Q("算涉害深浅")}, this);
  RdoSheHai->setObjectName(QStringLiteral("RdoSheHai"));
  grid->addWidget(GrpUiFont, 2, 0);
  grid->addWidget(RdoSheHai, 2, 1);

  auto* buttons = new QHBoxLayout;
  Button1 = new QPushButton(Q("默认值"), this);
  Button1->setObjectName(QStringLiteral("Button1"));
  Btnok = new QPushButton(Q("设置"), this);
  Btnok->setObjectName(QStringLiteral("Btnok"));
  Btnok->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
  Btnok->setDefault(true);
  Btncancel = new QPushButton(Q("取消"), this);
  Btncancel->setObjectName(QStringLiteral("Btncancel"));
  buttons->addWidget(Button1);
  buttons->addWidget(Btnok);
  buttons->addWidget(Btncancel);
  grid->addLayout(buttons, 3, 0, 1, 2);

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Btnok, &QPushButton::clicked, this, [this] { BtnokClick(); });
  connect(Btncancel, &QPushButton::clicked, this, &QDialog::reject);

  // Comes after the last widget is made, because it writes into the groups, the boxes and the
  // edit.
  FormCreate();
  formplace::FixToContents(this);
  formplace::CentreOnScreen(this);
}

// Defaulted here and not in the header, where TIniFile is only declared: the unique_ptr needs the
// complete type to delete it.
TFrmSet::~TFrmSet() = default;

std::string TFrmSet::SettingsPath() {
  return files::IncludeTrailingSlash(files::ProgramDir()) + "dat/qmx.ini";
}

void TFrmSet::SetAutoSizeVarSource(std::function<int(const QWidget*)> source) {
  AutoSizeVarSource() = std::move(source);
}

void TFrmSet::FormCreate() {
  // Stays open until FormClose. The reads below, FillUiSizeList and BtnokClick go through this
  // pointer, so it must be set first.
  SetIni = std::make_unique<TIniFile>(SettingsPath());
  RGrpGui->SetItemIndex(SetIni->ReadInteger(kSection, "gui157", 0));
  RGrpYueJiang->SetItemIndex(SetIni->ReadInteger(kSection, "yuejiang", 0));
  CboSelDate->setCurrentIndex(SetIni->ReadInteger(kSection, "iDate", 0));
  LedtLeft->SetText(FormatInt("%d", SetIni->ReadInteger(kSection, "ileft", 0)));
  RdoSheHai->SetItemIndex(SetIni->ReadInteger(kSection, "iSheHai", 0));
  FillUiSizeList();
}

// Reads "+2(推荐)" as "+2" and "0(默认)(推荐)" as "0", since the cut is made at the first parenthesis.
// Searching for a single byte is sound in GBK text, as the second byte of a character is never as
// low as "(".
int TFrmSet::SizeItemValue(const std::string& gbkText) {
  std::string s = gbkText;
  const std::size_t paren = s.find('(');
  if (paren != std::string::npos && paren > 0) s.resize(paren);
  int v = 0;
  return TryStrToInt(s, v) ? v : 0;
}

void TFrmSet::FillUiSizeList() {
  CboUiSize->clear();
  for (int i = 0; i <= 2 * kSizeSteps; ++i) {
    const int step = kSizeSteps - i;
    // Positive steps get an explicit plus sign and step 0 gets the default text, so i = 8 gives
    // "+2" and i = 13 gives "-3".
    const AnsiString text = step > 0 ? FormatInt("+%d", step) : step == 0 ? kDefaultItem : FormatInt("%d", step);
    CboUiSize->addItem(qtext::ToQ(text));
  }

  const auto& source = AutoSizeVarSource();
  const int r = source ? source(this) : UiFont.GetAutoSizeVar(this);
  // The mark is added to the existing item so that positions do not shift: a suggestion of 2
  // changes item 10 - 2 = 8. A suggestion outside -10 to 10 has no item and is appended as number
  // 21.
  if (r >= -kSizeSteps && r <= kSizeSteps) {
    const int i = kDefaultItemIndex - r;
    CboUiSize->setItemText(i, qtext::ToQ(ItemText(CboUiSize, i) + kSuggested));
  } else {
    CboUiSize->addItem(qtext::ToQ(FormatInt("%d", r) + kSuggested));
  }

  const int stored = SetIni->ReadInteger(kSection, "iFontSizeVar", 0);
  // The search compares values and not texts, so the marks after the number do not matter. The
  // first match wins.
  int found = -1;
  for (int i = 0; i < CboUiSize->count() && found < 0; ++i) {
    // Items are trimmed before their value is taken; SizeItemValue allows the blanks.
    if (SizeItemValue(ItemText(CboUiSize, i)) == stored) found = i;
  }
  // A stored step that is not offered, such as one typed earlier, gets its own item; otherwise
  // opening and confirming the dialog would replace it by another value.
  if (found < 0) {
    CboUiSize->addItem(qtext::ToQ(FormatInt("%d", stored)));
    found = CboUiSize->count() - 1;
  }
  CboUiSize->setCurrentIndex(found);

  ChkMenuSize->setChecked(SetIni->ReadBool(kSection, "bChangeMenuSize", false));
}

// Changes the controls only. Nothing reaches the file until BtnokClick, so cancelling still drops
// the defaults.
void TFrmSet::Button1Click() {
  RGrpGui->SetItemIndex(0);
  RGrpYueJiang->SetItemIndex(0);
  CboSelDate->setCurrentIndex(0);
  RdoSheHai->SetItemIndex(0);
  LedtLeft->SetText("0");
  ChkMenuSize->setChecked(false);
  // Still the item for step 0, because FillUiSizeList adds its extra items behind the regular
  // ones.
  CboUiSize->setCurrentIndex(kDefaultItemIndex);
}

void TFrmSet::BtnokClick() {
  int v = -1;
  // Text that is no number is turned into -1 and so shares the refusal and the message of a
  // negative margin. Nothing has been written at this point.
  if (!TryStrToInt(LedtLeft->Text(), v)) v = -1;
  if (v < 0) {
    dlg::ShowMessage(kMsgLeftNegative);
    LedtLeft->setFocus();
    return;  // the dialog stays open
  }
  // A settings file that cannot be written is said and the dialog stays open, rather
  // than closing as if the choices were kept.
  const bool written =
      SetIni->WriteInteger(kSection, "gui157", RGrpGui->ItemIndex()) &&
      SetIni->WriteInteger(kSection, "yuejiang", RGrpYueJiang->ItemIndex()) &&
      SetIni->WriteInteger(kSection, "iDate", CboSelDate->currentIndex()) &&
      SetIni->WriteInteger(kSection, "ileft", v) &&
      SetIni->WriteInteger(kSection, "iSheHai", RdoSheHai->ItemIndex()) &&
      SetIni->WriteInteger(kSection, "iFontSizeVar", SizeItemValue(qtext::ToGbk(CboUiSize->currentText()))) &&
      SetIni->WriteBool(kSection, "bChangeMenuSize", ChkMenuSize->isChecked());
  // The writes are joined by &&, so the first one to fail keeps the later keys from being tried,
  // while the earlier ones have already gone through.
  if (!written) {
    dlg::ShowMessage(kMsgWriteFailed + gbk::FromUtf8(SetIni->FileName()));
    return;
  }
  accept();
}

void TFrmSet::FormClose() { SetIni.reset(); }

// Both accept and reject end in done, which makes it the one place to release the settings file,
// before QDialog reports the result.
void TFrmSet::done(int r) {
  FormClose();
  QDialog::done(r);
}
