/*
 * Lists found cases and lets the user pick one. The caller adds the lines with AddLine before
 * showing the dialog, because FormShow takes the title's count from the list and selects its first
 * line. The button and a double click both pass through CheckSelected before accepting, and
 * SelectedId then gives the chosen case.
 */
#include "ui/UntSameName.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <QShowEvent>
#include <cstdio>

#include "platform/qt/Dialogs.h"
#include "platform/qt/QtText.h"
#include "platform/qt/FormPlace.h"
#include "ui/Uifont.h"

TFrmSameName* FrmSameName = nullptr;

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

const AnsiString kCountSuffix = gbk::FromUtf8("个案例");
const AnsiString kChooseOne = gbk::FromUtf8("请点击选择要查看的案例！");

}  // namespace

AnsiString FoundCaseLine(const TRecordData& rec) {
  // A name longer than 8 bytes is not cut and pushes the date to the right. Three double-byte
  // characters take 6 bytes and get two blanks.
  AnsiString line = rec.name;
  while (line.size() < 8) line += ' ';
  // Shown years skip 0: a stored 0 becomes -1 and -119 becomes -120. The sign counts in the width
  // of %04d, so -1 prints as -001.
  const int year = rec.date.year <= 0 ? rec.date.year - 1 : rec.date.year;
  char date[32];
  std::snprintf(date, sizeof date, " %04d-%02d-%02d ", year, static_cast<int>(rec.date.month),
                static_cast<int>(rec.date.day));
  return line + date + rec.className;
}

TFrmSameName::TFrmSameName(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("FrmSameName"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  QFont f(Q("宋体"));
  f.setPixelSize(14);
  setFont(f);
  setFixedSize(382, 369);
  auto* vl = new QVBoxLayout(this);
  LstRecord = new QListWidget(this);
  LstRecord->setObjectName(QStringLiteral("LstRecord"));
  QFont lf(Q("宋体"));
  lf.setPixelSize(16);
  LstRecord->setFont(lf);
  LstRecord->setUniformItemSizes(true);
  vl->addWidget(LstRecord, 1);
  auto* checks = new QHBoxLayout;
  ChkShow = new QCheckBox(Q("全部显示到列表"), this);
  ChkShow->setObjectName(QStringLiteral("ChkShow"));
  ChkClear = new QCheckBox(Q("清空现有列表 "), this);
  ChkClear->setObjectName(QStringLiteral("ChkClear"));
  checks->addWidget(ChkShow);
  checks->addWidget(ChkClear);
  vl->addLayout(checks);
  auto* buttons = new QHBoxLayout;
  BtnSee = new QPushButton(Q("查看案例"), this);
  BtnSee->setObjectName(QStringLiteral("BtnSee"));
  BtnSee->setDefault(true);
  BitBtn2 = new QPushButton(Q("返回"), this);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  // Keeps Enter on BtnSee even while this button has the focus.
  BitBtn2->setAutoDefault(false);
  buttons->addStretch(1);
  buttons->addWidget(BtnSee);
  buttons->addWidget(BitBtn2);
  vl->addLayout(buttons);
  connect(BtnSee, &QPushButton::clicked, this, [this] { BtnSeeClick(); });
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  connect(LstRecord, &QListWidget::itemDoubleClicked, this, [this] { LstRecordDblClick(); });
  FrmSameName = this;
}

TFrmSameName::~TFrmSameName() {
  // Leaves the global alone if a later dialog has already taken it over.
  if (FrmSameName == this) FrmSameName = nullptr;
}

void TFrmSameName::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only the program's own showing; the window system shows the window again when it
  // is restored, and that must not reload or rescale it.
  if (!e->spontaneous()) FormShow();
}

void TFrmSameName::AddLine(const AnsiString& line, int id) {
  // Passing the list as parent appends the item and gives the list ownership of it.
  auto* item = new QListWidgetItem(qtext::ToQ(line), LstRecord);
  item->setData(Qt::UserRole, id);
}

int TFrmSameName::SelectedId() const {
  QListWidgetItem* item = LstRecord->currentItem();
  // In Qt the current item can be unselected, so both conditions are checked. Since -1 means no
  // choice, it cannot serve as a case id.
  if (!item || !item->isSelected()) return -1;
  return item->data(Qt::UserRole).toInt();
}

void TFrmSameName::FormShow() {
  setWindowTitle(qtext::ToQ(std::to_string(LstRecord->count()) + kCountSuffix));
  if (LstRecord->count() > 0) {
    // Preselects the first line, so Enter works at once; an empty list keeps SelectedId at -1.
    LstRecord->setCurrentRow(0);
    LstRecord->setFocus();
  }
  UiFont.ChangeFormSize(this, {});
  formplace::FixToContents(this);
  formplace::CentreOnScreen(this);
}

bool TFrmSameName::CheckSelected() {
  if (SelectedId() != -1) return true;
  dlg::ShowMessage(kChooseOne);
  return false;
}

void TFrmSameName::BtnSeeClick() {
  if (CheckSelected()) accept();
}

void TFrmSameName::LstRecordDblClick() {
  if (CheckSelected()) accept();
}
