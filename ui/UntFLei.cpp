/*
 * Asks for the category under which a new case is saved and accepts only a name that is in the
 * list. The caller fills the list with SetItems before showing the dialog, because FormShow
 * selects the first entry, and reads the choice from FenLeiName after OK. A cancelled dialog
 * leaves FenLeiName as it was.
 */
#include "ui/UntFLei.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/Dialogs.h"
#include "platform/qt/QtText.h"
#include "store/Recordbase.h"
#include "platform/qt/FormPlace.h"
#include "ui/Uifont.h"

TFrmFenLei* FrmFenLei = nullptr;

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

const AnsiString kNoSuchCategory =
    gbk::FromUtf8("请输入已经存在的类别名！如果要增加一个新的类别，请到案例列表上按鼠标右键-编辑类别！");
const AnsiString kErrorTitle = gbk::FromUtf8("错误");

// The bytes are compared as unsigned, since GBK bytes above 0x7F are negative in a signed char and
// would be cut off as if they were blanks.
AnsiString TrimControls(const AnsiString& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
  return s.substr(a, b - a);
}

}  // namespace

TFrmFenLei::TFrmFenLei(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("FrmFenLei"));
  setWindowTitle(Q("分类保存"));
  QFont f(Q("宋体"));
  f.setPixelSize(14);
  setFont(f);
  setFixedSize(254, 116);
  auto* vl = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  Label1 = new QLabel(Q("保存类别"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  CboFenLei = new QComboBox(this);
  CboFenLei->setObjectName(QStringLiteral("CboFenLei"));
  CboFenLei->setEditable(true);
  // Without this, Return would add the typed text to the list, and BtnokClick would then find any
  // new name there.
  CboFenLei->setInsertPolicy(QComboBox::NoInsert);
  CboFenLei->lineEdit()->setMaxLength(13);
  formplace::SetDropDownRows(CboFenLei, 16);
  formplace::SetTextColour(CboFenLei, Qt::blue);
  row->addWidget(Label1);
  row->addWidget(CboFenLei, 1);
  vl->addLayout(row);
  auto* buttons = new QHBoxLayout;
  Btnok = new QPushButton(Q("确定"), this);
  Btnok->setObjectName(QStringLiteral("Btnok"));
  Btnno = new QPushButton(Q("取消"), this);
  Btnno->setObjectName(QStringLiteral("Btnno"));
  buttons->addWidget(Btnok);
  buttons->addWidget(Btnno);
  vl->addLayout(buttons);
  connect(Btnok, &QPushButton::clicked, this, [this] { BtnokClick(); });
  connect(Btnno, &QPushButton::clicked, this, &QDialog::reject);
  FrmFenLei = this;
  // The handler captures nothing, as destroyed is sent when the derived part of the dialog is
  // already gone.
  connect(this, &QObject::destroyed, [] { FrmFenLei = nullptr; });
}

void TFrmFenLei::SetItems(const std::vector<AnsiString>& items) {
  CboFenLei->clear();
  for (const AnsiString& s : items) CboFenLei->addItem(qtext::ToQ(s));
  // The first item added to an empty box becomes current by itself; here the box is left without a
  // choice until FormShow.
  CboFenLei->setCurrentIndex(-1);
  CboFenLei->setEditText(QString());
}

void TFrmFenLei::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  FormShow();
}

void TFrmFenLei::FormShow() {
  UiFont.ChangeFormSize(this, {});
  formplace::FixToContents(this);
  formplace::CentreOnScreen(this);
  if (CboFenLei->count() > 0) CboFenLei->setCurrentIndex(0);
}

void TFrmFenLei::BtnokClick() {
  AnsiString text = TrimControls(qtext::ToGbk(CboFenLei->currentText()));
  bool found = false;
  for (int i = 0; i < CboFenLei->count() && !found; ++i)
    found = SameTextAnsi(qtext::ToGbk(CboFenLei->itemText(i)), text);
  // Without a match the dialog stays open with the typed text, so the user can correct it.
  if (!found) {
    dlg::MessageBox(this, kNoSuchCategory, kErrorTitle, dlg::btnOk, dlg::iconError);
    return;
  }
  FenLeiName = text;
  accept();
}
