/*
 * Builds a two-page dialog for casting from hand-picked values and exchanges them with the main
 * window's current record. The constructor creates the controls and then calls FormCreate, which
 * fills the lists and selects the rows matching the record; BtnOkClick turns the chosen rows back
 * into record values and accepts the dialog. Both directions depend on the same row arithmetic, so
 * a change to how a list is filled must be carried into both methods.
 */
#include "ui/UntOther.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cstdio>

#include "calendar/NameTables.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/QtText.h"
#include "platform/qt/FormPlace.h"
#include "ui/Uifont.h"
#include "ui/UntMain.h"

using namespace CommonNames;

// Points into FrmMain's CurrentRecord, so the dialog edits that record in place and does not own
// it. FormCreate sets it, to null when there is no main window.
TRecordData* OtherRecord = nullptr;
TFrmOtherQi* FrmOtherQi = nullptr;

namespace {

AnsiString T(const char* utf8) { return gbk::FromUtf8(utf8); }
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

const AnsiString kJiangFmt = T("%s将");
const AnsiString kShiFmt = T("%s时");
const AnsiString kRiFmt = T("%s%s日");
const AnsiString kSeparator = "----------";
const AnsiString kChooseGanZhi = T("请选择一个干支！");

// A format with a single %s ignores the extra argument b. The result is cut to 63 bytes plus the
// terminator.
AnsiString Fmt(const AnsiString& f, const char* a, const char* b = "") {
  char buf[64];
  std::snprintf(buf, sizeof buf, f.c_str(), a, b);
  return buf;
}

}  // namespace

TFrmOtherQi::TFrmOtherQi(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("FrmOtherQi"));
  setWindowTitle(Q("其它起课法"));
  QFont f(Q("宋体"));
  f.setPixelSize(14);
  setFont(f);
  setFixedSize(209, 193);
  auto* vl = new QVBoxLayout(this);
  PageSel = new QTabWidget(this);
  PageSel->setObjectName(QStringLiteral("PageSel"));
  // Both page captions in full: the dialog widens for them rather than cut one short.
  PageSel->setElideMode(Qt::ElideNone);
  PageSel->setUsesScrollButtons(false);
  vl->addWidget(PageSel);
  // The combos come back through the addresses of the members, so the setObjectName calls below
  // work only after both page calls have run.
  auto page = [this](const char* caption, const char* name, QComboBox** a, const char* la, QComboBox** b,
                     const char* lb, QComboBox** c, const char* lc) {
    auto* w = new QWidget(PageSel);
    w->setObjectName(QString::fromLatin1(name));
    auto* fl = new QFormLayout(w);
    for (auto [box, label] : {std::pair{a, la}, std::pair{b, lb}, std::pair{c, lc}}) {
      *box = new QComboBox(w);
      fl->addRow(Q(label), *box);
    }
    formplace::AddPage(PageSel, w, Q(caption));
    return w;
  };
  TabSheet1 = page("日、时起课", "TabSheet1", &CboRi1, "占日", &CboShi1, "占时", &CboYueJiang1, "月将");
  TabSheet2 = page("干上神起课", "TabSheet2", &CboRi2, "占日", &CboGanShen, "干上神", &CboYueJiang2, "月将");
  CboRi1->setObjectName(QStringLiteral("CboRi1"));
  CboShi1->setObjectName(QStringLiteral("CboShi1"));
  CboYueJiang1->setObjectName(QStringLiteral("CboYueJiang1"));
  CboRi2->setObjectName(QStringLiteral("CboRi2"));
  CboGanShen->setObjectName(QStringLiteral("CboGanShen"));
  CboYueJiang2->setObjectName(QStringLiteral("CboYueJiang2"));
  auto* hl = new QHBoxLayout;
  BtnOk = new QPushButton(Q("起课"), this);
  BtnOk->setObjectName(QStringLiteral("BtnOk"));
  BtnCancel = new QPushButton(Q("取消"), this);
  BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
  hl->addWidget(BtnOk);
  hl->addWidget(BtnCancel);
  vl->addLayout(hl);
  connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
  connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
  FrmOtherQi = this;
  connect(this, &QObject::destroyed, [] { FrmOtherQi = nullptr; });
  FormCreate();
}

void TFrmOtherQi::FormCreate() {
  UiFont.ChangeFormSize(this, {});
  formplace::FixToContents(this);
  formplace::CentreOnScreen(this);
  for (int i = 0; i < 12; ++i) {
    // The lists start one entry into the table: row 0 shows DiZhiName[1] and row 11 shows
    // DiZhiName[0].
    const char* branch = DiZhiName[(i + 1) % 12];
    CboYueJiang1->addItem(qtext::ToQ(Fmt(kJiangFmt, branch)));
    CboYueJiang2->addItem(qtext::ToQ(Fmt(kJiangFmt, branch)));
    CboShi1->addItem(qtext::ToQ(Fmt(kShiFmt, branch)));
    CboGanShen->addItem(qtext::ToQ(branch));
  }
  static const int even[6] = {1, 3, 5, 7, 9, 11};  // 子 寅 辰 午 申 戌
  static const int odd[6] = {2, 4, 6, 8, 10, 0};   // 丑 卯 巳 未 酉 亥
  for (int g = 0; g < 10; ++g) {
    const char* stem = TianGanName[(g + 1) % 10];
    // Stems and branches pair only in step, giving 60 days instead of 120. Row 8, for example, is
    // g = 1, k = 1: TianGanName[2] with DiZhiName[odd[1]], index 4.
    const int* branches = g % 2 == 0 ? even : odd;
    for (int k = 0; k < 6; ++k) {
      QString item = qtext::ToQ(Fmt(kRiFmt, stem, DiZhiName[branches[k]]));
      CboRi1->addItem(item);
      CboRi2->addItem(item);
    }
    // The separator makes each block seven rows long and sits at row g * 7 + 6. The record keeps
    // the raw row number with separators counted, so dropping them would change what a stored ri1
    // or ri2 means.
    CboRi1->addItem(qtext::ToQ(kSeparator));
    CboRi2->addItem(qtext::ToQ(kSeparator));
  }
  OtherRecord = FrmMain ? &FrmMain->CurrentRecord : nullptr;
  if (!OtherRecord) return;
  const TRecordData& r = *OtherRecord;
  // Inverse of the fill order: value 1 gives row 0, value 0 gives row 11. Adding 11 instead of
  // subtracting 1 avoids going below zero.
  CboYueJiang1->setCurrentIndex((static_cast<unsigned>(r.yueJiang1) + 11) % 12);
  // A stored day beyond the 70 rows selects nothing, and BtnOkClick then asks for a choice.
  CboRi1->setCurrentIndex(r.ri1 < CboRi1->count() ? r.ri1 : -1);
  CboShi1->setCurrentIndex((static_cast<unsigned>(r.shi1) + 11) % 12);
  CboYueJiang2->setCurrentIndex((static_cast<unsigned>(r.yueJiang2) + 11) % 12);
  CboRi2->setCurrentIndex(r.ri2 < CboRi2->count() ? r.ri2 : -1);
  CboGanShen->setCurrentIndex((static_cast<unsigned>(r.ganShen2) + 11) % 12);
  PageSel->setCurrentIndex(r.keStyle == 2 ? 1 : 0);
}

void TFrmOtherQi::BtnOkClick() {
  if (!OtherRecord) return;
  TRecordData& r = *OtherRecord;
  const int page = PageSel->currentIndex();
  r.keStyle = static_cast<std::uint8_t>(page + 1);
  if (page == 1) {
    // Refuses an empty selection and the separators (rows 6, 13 and so on up to 69). The sign is
    // tested first because -1 % 7 is -1 and would pass the second test.
    int ri = CboRi2->currentIndex();
    if (ri >= 0 && ri % 7 != 6) {
      r.yueJiang2 = static_cast<std::uint8_t>((CboYueJiang2->currentIndex() + 1) % 12);
      r.ri2 = static_cast<std::uint8_t>(ri);
      r.ganShen2 = static_cast<std::uint8_t>((CboGanShen->currentIndex() + 1) % 12);
      accept();
      return;
    }
  } else {
    int ri = CboRi1->currentIndex();
    if (ri >= 0 && ri % 7 != 6) {
      r.yueJiang1 = static_cast<std::uint8_t>((CboYueJiang1->currentIndex() + 1) % 12);
      r.ri1 = static_cast<std::uint8_t>(ri);
      r.shi1 = static_cast<std::uint8_t>((CboShi1->currentIndex() + 1) % 12);
      accept();
      return;
    }
  }
  // Reached only when the current page has no usable day; without accept the dialog stays open for
  // another choice.
  dlg::ShowMessage(kChooseGanZhi);
}
