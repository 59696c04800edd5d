#include "ui/UntExportClass.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>

#include "platform/qt/Dialogs.h"
#include "platform/qt/QtText.h"
#include "platform/qt/FormPlace.h"
#include "ui/Uifont.h"

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

const AnsiString kMsgNothingChosen = gbk::FromUtf8("没有选择要导出的类别！");

QFont SongTi(int pixels) {
  QFont f(Q("宋体"));
  f.setPixelSize(pixels);
  return f;
}

}  // namespace

TFrmExportClass::TFrmExportClass(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("FrmExportClass"));
  setWindowTitle(Q("选择导出类别："));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setFont(SongTi(14));
  resize(354, 441);

  LstClass = new QListWidget(this);
  LstClass->setObjectName(QStringLiteral("LstClass"));
  LstClass->setFont(SongTi(19));
  LstClass->setGeometry(0, 0, 354, 385);

  BitBtn1 = new QPushButton(Q("确定导出"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setGeometry(96, 392, 105, 41);
  BitBtn1->setDefault(true);

  BitBtn2 = new QPushButton(Q("返回"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  BitBtn2->setGeometry(216, 392, 97, 41);

  ChkAll = new QCheckBox(Q("全部 "), this);
  ChkAll->setObjectName(QStringLiteral("ChkAll"));
  ChkAll->setGeometry(8, 400, 57, 17);

  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  // Only a click of the user: setting the tick in code must not reset the items.
  connect(ChkAll, &QCheckBox::clicked, this, [this] { ChkAllClick(); });
}

void TFrmExportClass::SetItems(const std::vector<AnsiString>& names) {
  LstClass->clear();
  for (const AnsiString& n : names) {
    auto* item = new QListWidgetItem(qtext::ToQ(n), LstClass);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
}

std::vector<AnsiString> TFrmExportClass::CheckedItems() const {
  std::vector<AnsiString> names;
  for (int i = 0; i < LstClass->count(); ++i)
    if (LstClass->item(i)->checkState() == Qt::Checked) names.push_back(qtext::ToGbk(LstClass->item(i)->text()));
  return names;
}

void TFrmExportClass::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only the program's own showing; the window system shows the window again when it
  // is restored, and that must not reload or rescale it.
  if (!e->spontaneous()) FormShow();
}

void TFrmExportClass::FormShow() {
  UiFont.ChangeFormSize(this, {});
  // The platform's tick mark is wider than the layout's: the caption keeps its room.
  ChkAll->resize(std::max(ChkAll->width(), ChkAll->sizeHint().width()), ChkAll->height());
  formplace::FixToContents(this);  // a dialog border: the user does not resize it
  formplace::CentreOnScreen(this);
  ChkAll->setChecked(true);
  SetAllChecked(true);
}

void TFrmExportClass::SetAllChecked(bool state) {
  for (int i = 0; i < LstClass->count(); ++i) {
    LstClass->item(i)->setCheckState(state ? Qt::Checked : Qt::Unchecked);
  }
}

void TFrmExportClass::ChkAllClick() { SetAllChecked(ChkAll->isChecked()); }

void TFrmExportClass::BitBtn1Click() {
  if (CheckedItems().empty()) {
    dlg::ShowMessage(kMsgNothingChosen);
    return;  // the dialog stays open
  }
  accept();
}
