/*
 * Runs the dialog that edits the coordinates table dat/dili.ini, in which a section is a province,
 * a key is a place and a value reads degrees:minutes*degrees:minutes, longitude first. The
 * constructor builds the controls and ends in FormCreate, which opens the table and fills the
 * lists. Choosing a province fills the place list, and choosing a place fills the four number
 * fields. The buttons work the other way: they write through the same DiLiIni object and change
 * the list only after the write has succeeded.
 */
#include "ui/UntDiLi.h"

#include "platform/Convert.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>

#include "calendar/NameTables.h"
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

constexpr int kProvincesLookedUp = 34;  // the 35th, 未知地, has no section
// Stands in for a place whose key is not found: longitude 120 degrees 0 minutes, latitude 30
// degrees 0 minutes, in the same form as a stored value.
const char kMissingValue[] = "120:0*30:0";
const AnsiString kMsgLonRange = T("经度在-180到180之间，分数在0-60之间");
const AnsiString kMsgLatRange = T("纬度在-90到90之间，分数在0-60之间");
const AnsiString kTitleInputError = T("输入错误");
const AnsiString kTitleNotice = T("注意");
const AnsiString kAskDeleteHead = T("确定要删除");
const AnsiString kAskDeleteTail = T("吗？");
const AnsiString kAskOverwrite = T("已有这个地方的地理数据，要覆盖吗？");
const AnsiString kMsgDone = T("完成");
const AnsiString kMsgWriteFailed = T("无法写入文件：");


// "a:b" -> a, b; no ":" gives the whole text and an empty second piece.
void SplitAt(const std::string& s, char sep, std::string& before, std::string& after) {
  // Cuts at the first separator only. The string passed as before must not be s itself, since it
  // is overwritten while s is still needed for the second piece.
  const std::size_t p = s.find(sep);
  if (p == std::string::npos) {
    before = s;
    after.clear();
  } else {
    before = s.substr(0, p);
    after = s.substr(p + 1);
  }
}

TGbkEdit* NumberEdit(QWidget* parent, const char* name, int maxBytes) {
  auto* e = new TGbkEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->SetMaxLength(maxBytes);
  e->setFixedWidth(40);
  return e;
}

}  // namespace

TFrmDiLi::TFrmDiLi(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FrmDiLi"));
  setWindowTitle(Q("经纬度设置"));
  QFont f(Q("宋体"));
  // A pixel size leaves the font without a point size, so UiFont converts it: (14 * 72 + 48) / 96
  // = 11 points, the size its step is added to.
  f.setPixelSize(14);
  setFont(f);
  setFixedSize(320, 123);

  auto* hl = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  CboSheng = new QComboBox(this);
  CboSheng->setObjectName(QStringLiteral("CboSheng"));
  formplace::SetDropDownRows(CboSheng, 18);
  CboShi = new QComboBox(this);
  CboShi->setObjectName(QStringLiteral("CboShi"));
  formplace::SetDropDownRows(CboShi, 18);
  BtoDel = new QPushButton(Q("删除"), this);
  BtoDel->setObjectName(QStringLiteral("BtoDel"));
  left->addWidget(CboSheng);
  left->addWidget(CboShi);
  left->addWidget(BtoDel);
  hl->addLayout(left);

  auto* right = new QVBoxLayout;
  auto* rows = new QGridLayout;
  LedtJingDu = NumberEdit(this, "LedtJingDu", 3);
  // Stays visible only if the first province has no places; otherwise FormCreate replaces it with
  // the first place's value.
  LedtJingDu->SetText("120");
  LedtJingFen = NumberEdit(this, "LedtJingFen", 2);
  LedtWeiDu = NumberEdit(this, "LedtWeiDu", 2);
  LedtWeiFen = NumberEdit(this, "LedtWeiFen", 2);
  rows->addWidget(new QLabel(Q("经度"), this), 0, 0);
  rows->addWidget(LedtJingDu, 0, 1);
  rows->addWidget(new QLabel(Q("度"), this), 0, 2);
  rows->addWidget(LedtJingFen, 0, 3);
  rows->addWidget(new QLabel(Q("分"), this), 0, 4);
  rows->addWidget(new QLabel(Q("纬度"), this), 1, 0);
  rows->addWidget(LedtWeiDu, 1, 1);
  rows->addWidget(new QLabel(Q("度"), this), 1, 2);
  rows->addWidget(LedtWeiFen, 1, 3);
  rows->addWidget(new QLabel(Q("分"), this), 1, 4);
  BtoEdit = new QPushButton(Q("修改"), this);
  BtoEdit->setObjectName(QStringLiteral("BtoEdit"));
  rows->addWidget(BtoEdit, 0, 5, 2, 1);
  right->addLayout(rows);
  auto* bottom = new QHBoxLayout;
  auto* lblName = new QLabel(Q("新市或县名"), this);
  LedtShiName = new TGbkEdit(this);
  LedtShiName->setObjectName(QStringLiteral("LedtShiName"));
  // Ten bytes, which is five Chinese characters of two GBK bytes each.
  LedtShiName->SetMaxLength(10);
  LedtShiName->SetText(T("市县名"));
  LedtShiName->setMinimumWidth(78);  // five Chinese characters
  lblName->setBuddy(LedtShiName);
  BtoAdd = new QPushButton(Q("增加"), this);
  BtoAdd->setObjectName(QStringLiteral("BtoAdd"));
  BtoAdd->setFixedWidth(50);
  bottom->addWidget(lblName);
  bottom->addWidget(LedtShiName);
  bottom->addWidget(BtoAdd);
  right->addLayout(bottom);
  hl->addLayout(right);

  // Only the user's choice runs the handlers; the program's own changes of the lists
  // (filling, removing an item) do not.
  connect(CboSheng, &QComboBox::activated, this, [this] { CboShengClick(); });
  connect(CboShi, &QComboBox::activated, this, [this] { CboShiClick(); });
  // The editor has no default button: Enter in a field presses none of them.
  for (QPushButton* b : {BtoDel, BtoEdit, BtoAdd}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  connect(BtoDel, &QPushButton::clicked, this, [this] { BtoDelClick(); });
  connect(BtoEdit, &QPushButton::clicked, this, [this] { BtoEditClick(); });
  connect(BtoAdd, &QPushButton::clicked, this, [this] { BtoAddClick(); });

  // Must come last: it scales the finished controls and fills the lists and fields created above.
  FormCreate();
}

TFrmDiLi::~TFrmDiLi() = default;

std::string TFrmDiLi::TablePath() {
  return files::IncludeTrailingSlash(files::ProgramDir()) + "dat/dili.ini";
}

// Scaling comes first, because fitting and centring depend on the final size. The table has to be
// open before CboShengClick reads from it. That call is made by hand, since setting the index from
// code does not emit activated.
void TFrmDiLi::FormCreate() {
  UiFont.ChangeFormSize(this);
  formplace::FixToContents(this);
  formplace::CentreOnScreen(this);
  DiLiIni = std::make_unique<TIniFile>(TablePath());
  for (int i = 0; i < kProvincesLookedUp; ++i) CboSheng->addItem(qtext::ToQ(CommonNames::ProvinceName[i]));
  CboSheng->setCurrentIndex(0);
  CboShengClick();
}

// DiLiIni is null from here on and the handlers read through it, so none of them may run
// afterwards.
void TFrmDiLi::FormClose() { DiLiIni.reset(); }

// QDialog sends accept, reject and the closing of the window through done, so this one override
// releases the table on each of those ways out.
void TFrmDiLi::done(int r) {
  FormClose();
  QDialog::done(r);
}

std::string TFrmDiLi::Province() const { return qtext::ToGbk(CboSheng->currentText()); }

// Gives the key of the selected place, or an empty text when nothing is selected, as after a
// deletion.
std::string TFrmDiLi::Place() const {
  return CboShi->currentIndex() < 0 ? std::string() : qtext::ToGbk(CboShi->currentText());
}

// Rebuilds the place list from the keys of the province's section and shows the first place. For a
// province without places the list stays empty and the number fields keep their former contents; a
// place can still be added then.
void TFrmDiLi::CboShengClick() {
  if (CboSheng->currentIndex() < 0) return;
  CboShi->clear();
  for (const std::string& key : DiLiIni->ReadSection(Province())) CboShi->addItem(qtext::ToQ(key));
  if (CboShi->count() > 0) {
    CboShi->setCurrentIndex(0);
    CboShiClick();
  }
}

void TFrmDiLi::CboShiClick() {
  if (CboShi->currentIndex() < 0) return;
  // The value is split first at the star, then each half at its colon: "120:0*30:0" gives "120:0"
  // and "30:0", then 120, 0, 30 and 0. A value without a star goes wholly to the longitude and
  // empties both latitude fields. Nothing is range-checked here; CheckFields does that before a
  // write.
  const std::string value = DiLiIni->ReadString(Province(), Place(), kMissingValue);
  std::string lon, lat, lonDeg, lonMin, latDeg, latMin;
  SplitAt(value, '*', lon, lat);
  SplitAt(lon, ':', lonDeg, lonMin);
  SplitAt(lat, ':', latDeg, latMin);
  LedtJingDu->SetText(lonDeg);
  LedtJingFen->SetText(lonMin);
  LedtWeiDu->SetText(latDeg);
  LedtWeiFen->SetText(latMin);
}

// Reads the four fields and builds the text to be stored. On bad input it shows a message, returns
// false and leaves value untouched, so callers must stop there.
bool TFrmDiLi::CheckFields(std::string& value) {
  // The fallbacks -300 and -1 lie outside the accepted ranges, so empty or non-numeric text fails
  // the same test as a number out of range.
  const int lonDeg = StrToIntDef(LedtJingDu->Text(), -300);
  const int lonMin = StrToIntDef(LedtJingFen->Text(), -1);
  if (lonDeg < -179 || lonDeg > 179 || lonMin < 0 || lonMin > 59) {
    dlg::MessageBox(this, kMsgLonRange, kTitleInputError, dlg::btnOk, dlg::iconError);
    return false;
  }
  const int latDeg = StrToIntDef(LedtWeiDu->Text(), -300);
  const int latMin = StrToIntDef(LedtWeiFen->Text(), -1);
  if (latDeg < -89 || latDeg > 89 || latMin < 0 || latMin > 59) {
    dlg::MessageBox(this, kMsgLatRange, kTitleInputError, dlg::btnOk, dlg::iconError);
    return false;
  }
  char buf[64];
  // Must keep the form that CboShiClick splits: 116, 24, 39 and 55 become "116:24*39:55". The
  // longest result, "-179:59*-89:59", has 14 characters and fits the buffer easily.
  std::snprintf(buf, sizeof buf, "%d:%d*%d:%d", lonDeg, lonMin, latDeg, latMin);
  value = buf;
  return true;
}

void TFrmDiLi::ReportWriteFailure() { dlg::ShowMessage(kMsgWriteFailed + gbk::FromUtf8(DiLiIni->FileName())); }

// Overwrites the value of the selected place; the name field plays no part. The list needs no
// change, because the key stays the same.
void TFrmDiLi::BtoEditClick() {
  if (CboShi->currentIndex() < 0) return;
  std::string value;
  if (!CheckFields(value)) return;
  if (!DiLiIni->WriteString(Province(), Place(), value)) return ReportWriteFailure();
  dlg::ShowMessage(kMsgDone);
}

void TFrmDiLi::BtoDelClick() {
  const int i = CboShi->currentIndex();
  if (i < 0) return;
  // Both names are taken before the list changes, because Place() follows the current selection
  // and removeItem moves it.
  const std::string province = Province(), place = Place();
  const std::string ask = kAskDeleteHead + "\"" + province + place + "\"" + kAskDeleteTail;
  if (dlg::MessageBox(this, ask, kTitleNotice, dlg::btnYesNo, dlg::iconWarning) != dlg::idYes) return;
  // When the write fails the method ends here, and the list still shows the place.
  if (!DiLiIni->DeleteKey(province, place)) return ReportWriteFailure();
  CboShi->removeItem(i);
  // A hand-edited table may list a place twice. The file has lost every line of it, so
  // the list loses every entry that the file no longer holds.
  for (int k = CboShi->count() - 1; k >= 0; --k)
    if (!DiLiIni->ValueExists(province, qtext::ToGbk(CboShi->itemText(k)))) CboShi->removeItem(k);
  // Removing the current item makes the combo box select a neighbour, while the fields still show
  // the deleted place. With no selection, the edit and delete buttons do nothing until the user
  // picks a place.
  CboShi->setCurrentIndex(-1);
  dlg::ShowMessage(kMsgDone);
}

// Stores the number fields under the typed name in the current province. The overwrite question
// comes before the range check, so a refusal ends the action without an input error.
void TFrmDiLi::BtoAddClick() {
  const std::string name = LedtShiName->Text();
  if (name.empty()) return;
  const std::string province = Province();
  // Asked before the write and kept, since afterwards the key would be found in either case. An
  // overwritten place is already in the list and must not be added twice.
  const bool exists = DiLiIni->ValueExists(province, name);
  if (exists && dlg::MessageBox(this, kAskOverwrite, kTitleNotice, dlg::btnYesNo, dlg::iconWarning) != dlg::idYes)
    return;
  std::string value;
  if (!CheckFields(value)) return;
  if (!DiLiIni->WriteString(province, name, value)) return ReportWriteFailure();
  if (!exists) {
    // Adding to an empty list would select the new item; the selection stays as it was.
    const int selected = CboShi->currentIndex();
    CboShi->addItem(qtext::ToQ(name));
    CboShi->setCurrentIndex(selected);
  }
  dlg::ShowMessage(kMsgDone);
}
