/*
 * Gathers search conditions for cases, runs the search and keeps the hits in FoundIds. Criteria
 * must point to a valid object before the dialog is shown: FormShow loads the controls from it,
 * and ReadCriteria writes them back, checks the years and calls the store. Only a search with hits
 * closes the dialog through BtnSearchClick, with Tag set to 1; Tag is 0 after any other ending.
 * The two methods are inverses of each other, so list offsets and year shifts must be changed in
 * both.
 */
#include "ui/UntSearch.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QShowEvent>
#include <cstdio>
#include <cstring>

#include "calendar/NameTables.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/GbkEdit.h"
#include "platform/qt/QtText.h"
#include "store/Recordbase.h"
#include "ui/UntMain.h"
#include "platform/qt/FormPlace.h"
#include "ui/Uifont.h"

TFrmSearch* FrmSearch = nullptr;

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }
AnsiString T(const char* utf8) { return gbk::FromUtf8(utf8); }

const AnsiString kAllProvinces = T("全部省份");
const AnsiString kAskClear = T("这将清除所有输入的条件参数，确定吗？");
const AnsiString kHintTitle = T("提示");
const AnsiString kYearRange =
    T("年份必须在-850到2100年之间，并且没有公元0年\r\n注意：公元前用负数，比如公元前120年，就输入-120");
const AnsiString kYearOrder = T("结束年必须大于或等于起始年");
const AnsiString kYearTitle = T("年份错误");
const AnsiString kNoRecords = T("没有记录，无从查找。");
const AnsiString kNoHit = T("没有找到符合条件的案例。");
const AnsiString kInfoTitle = T("信息");

// Lies outside kFirstYear to kLastYear, so the range check in ReadCriteria also catches text that
// is no number.
constexpr int kNotAYear = -1000;
constexpr int kFirstYear = -850;
constexpr int kLastYear = 2100;

// A whole text of an optional sign and decimal digits; kNotAYear for anything else.
int YearOf(const AnsiString& s) {
  std::size_t i = 0;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  // Covers both an empty text and a lone sign.
  if (i == s.size()) return kNotAYear;
  long v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') return kNotAYear;
    v = v * 10 + (s[i] - '0');
    // Stops long before the multiplication could overflow; the bound is far above kLastYear, so no
    // usable year is lost.
    if (v > 1000000) return kNotAYear;
  }
  return static_cast<int>(neg ? -v : v);
}

// Copies text into a fixed member of size bytes (NUL included), cut to fit on a character
// boundary so that no half of a double-byte character is stored.
void CopyCut(char* dst, std::size_t size, const AnsiString& text) {
  // Needs a size of at least 1 for the terminator. With size 5 and three double-byte characters,
  // two are copied (4 bytes) and the NUL goes to dst[4]; the third would need 6 bytes.
  std::size_t n = 0;
  while (n < text.size()) {
    std::size_t len = gbk::CharLen(text, n);
    if (n + len > size - 1) break;
    n += len;
  }
  std::memcpy(dst, text.data(), n);
  dst[n] = '\0';
}

// The shown year of a stored astronomical one: no year 0, so 0 and below are one lower.
int ShownYear(int y) { return y <= 0 ? y - 1 : y; }

}  // namespace

// Strips spaces and control characters such as tabs and line ends from both ends; text of nothing
// else becomes empty. The unsigned casts matter: where char is signed, GBK bytes from 0x80 up
// would be negative and be stripped as blanks.
AnsiString TrimBlanks(const AnsiString& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
  return s.substr(a, b - a);
}

// Splits at spaces only, so a tab stays inside its word. Runs of spaces and spaces at the ends
// give no empty words: "a  b " yields "a" and "b". Looking at single bytes is enough because the
// second byte of a GBK character is never a space.
void SplitKeywords(const AnsiString& text, std::vector<AnsiString>& words) {
  words.clear();
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    std::size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    // After trailing spaces, start equals i at the end of the text and nothing is added.
    if (i > start) words.push_back(text.substr(start, i - start));
  }
}

TFrmSearch::TFrmSearch(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("FrmSearch"));
  setWindowTitle(Q("查找案例"));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  QFont f(Q("宋体"));
  f.setPixelSize(14);
  setFont(f);
  setFixedSize(290, 323);

  auto label = [this](const char* text, const char* name, int x, int y, int w) {
    auto* l = new QLabel(Q(text), this);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(x, y, w, 20);
    return l;
  };
  auto edit = [this](const char* name, int maxBytes, int x, int y, int w) {
    auto* e = new TGbkEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->SetMaxLength(maxBytes);
    e->setGeometry(x, y, w, 22);
    return e;
  };

  LblName = label("姓名", "LblName", 10, 12, 40);
  EdtName = edit("EdtName", 20, 50, 10, 150);
  ChkName = new QCheckBox(Q("全字匹配"), this);
  ChkName->setObjectName(QStringLiteral("ChkName"));
  ChkName->setGeometry(206, 11, 84, 20);

  Label2 = label("类别", "Label2", 10, 44, 40);
  CboClass = new QComboBox(this);
  CboClass->setObjectName(QStringLiteral("CboClass"));
  CboClass->setEditable(true);
  // Replaces the combo's own line edit so that typed categories are limited in the same way as the
  // other fields; the combo takes ownership of it.
  auto* classEdit = new TGbkEdit(CboClass);
  classEdit->SetMaxLength(20);
  CboClass->setLineEdit(classEdit);
  // Pressing Enter in the field must not add the typed text to the category list.
  CboClass->setInsertPolicy(QComboBox::NoInsert);
  formplace::SetDropDownRows(CboClass, 16);
  CboClass->setGeometry(50, 41, 150, 22);
  ChkClass = new QCheckBox(Q("全字匹配"), this);
  ChkClass->setObjectName(QStringLiteral("ChkClass"));
  ChkClass->setGeometry(206, 42, 84, 20);

  LblEvent = label("占问事宜", "LblEvent", 10, 70, 120);
  EdtEvent = edit("EdtEvent", 200, 10, 89, 270);
  LblComment = label("评语", "LblComment", 10, 115, 120);
  EdtComment = edit("EdtComment", 40, 10, 134, 270);

  RdoSex = new QGroupBox(Q("性别"), this);
  RdoSex->setObjectName(QStringLiteral("RdoSex"));
  RdoSex->setGeometry(10, 162, 270, 44);
  // Three columns below the caption, placed like every other control of the dialog so
  // that they scale with it: the frame of a layout would not shrink with the fonts.
  auto* sexGroup = new QButtonGroup(this);
  const char* sexes[3] = {"无", "男", "女"};
  for (int i = 0; i < 3; ++i) {
    RdoSexItems[i] = new QRadioButton(Q(sexes[i]), RdoSex);
    RdoSexItems[i]->setGeometry(8 + i * 86, 18, 80, 22);
    // The id equals the array index that SexIndex returns and SetSexIndex takes: 0 no condition, 1
    // male, 2 female.
    sexGroup->addButton(RdoSexItems[i], i);
  }

  LblY1 = label("起课年从", "LblY1", 10, 217, 62);
  // Four bytes are enough for the longest allowed entries, -850 and 2100.
  LedtY1 = edit("LedtY1", 4, 72, 214, 56);
  LblY2 = label("到", "LblY2", 134, 217, 18);
  LedtY2 = edit("LedtY2", 4, 154, 214, 56);
  Animate1 = new QProgressBar(this);
  Animate1->setObjectName(QStringLiteral("Animate1"));
  Animate1->setTextVisible(false);
  Animate1->setRange(0, 1);
  Animate1->setGeometry(222, 218, 58, 16);
  Animate1->hide();

  CboProv = new QComboBox(this);
  CboProv->setObjectName(QStringLiteral("CboProv"));
  formplace::SetDropDownRows(CboProv, 25);
  CboProv->setGeometry(10, 245, 270, 22);

  Bevel1 = new QFrame(this);
  Bevel1->setObjectName(QStringLiteral("Bevel1"));
  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setFrameShadow(QFrame::Sunken);
  Bevel1->setGeometry(10, 278, 270, 4);

  BtoAll = new QPushButton(Q("清空"), this);
  BtoAll->setObjectName(QStringLiteral("BtoAll"));
  // Without this the button would take over Enter from BtnSearch whenever it has the focus.
  BtoAll->setAutoDefault(false);
  BtoAll->setGeometry(10, 288, 80, 28);
  BtnSearch = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView), Q("查找"), this);
  BtnSearch->setObjectName(QStringLiteral("BtnSearch"));
  BtnSearch->setDefault(true);
  BtnSearch->setGeometry(105, 288, 80, 28);
  BtoCancel = new QPushButton(Q("关闭"), this);
  BtoCancel->setObjectName(QStringLiteral("BtoCancel"));
  BtoCancel->setAutoDefault(false);
  BtoCancel->setGeometry(200, 288, 80, 28);

  connect(BtoAll, &QPushButton::clicked, this, [this] { BtoAllClick(); });
  connect(BtnSearch, &QPushButton::clicked, this, [this] { BtnSearchClick(); });
  connect(BtoCancel, &QPushButton::clicked, this, [this] { BtoCancelClick(); });
  FrmSearch = this;
}

TFrmSearch::~TFrmSearch() {
  // A newer dialog may have replaced the global, and its entry must survive.
  if (FrmSearch == this) FrmSearch = nullptr;
}

void TFrmSearch::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only the program's own showing; the window system shows the window again when it
  // is restored, and that must not reload or rescale it.
  if (!e->spontaneous()) FormShow();
}

// Gives -1 when no button is checked, which ReadCriteria treats like 0, no condition.
int TFrmSearch::SexIndex() const {
  for (int i = 0; i < 3; ++i)
    if (RdoSexItems[i]->isChecked()) return i;
  return -1;
}

void TFrmSearch::SetSexIndex(int i) {
  if (i >= 0 && i < 3) RdoSexItems[i]->setChecked(true);
}

void TFrmSearch::FormShow() {
  std::vector<AnsiString> classes;
  CaseBase.GetClassNames(classes);
  // Both combos are emptied first, because FormShow runs on each showing and would otherwise
  // repeat the entries.
  CboClass->clear();
  for (const AnsiString& c : classes) CboClass->addItem(qtext::ToQ(c));
  CboProv->clear();
  // Takes row 0, so a province with table index p stands at row p + 1. Province -1 means all of
  // them.
  CboProv->addItem(qtext::ToQ(kAllProvinces));
  for (const char* p : ProvinceName) CboProv->addItem(qtext::ToQ(p));
  const SearchCriteria& c = *Criteria;
  CboProv->setCurrentIndex(c.Province == -1 ? 0 : c.Province + 1);
  SetSexIndex(c.SexOn == 0 ? 0 : (c.Male != 0 ? 1 : 2));
  if (c.YearOn != 0) {
    // Shows the years as the user types them: a stored -119 appears as -120 and a stored 0 as -1.
    LedtY1->SetText(std::to_string(ShownYear(c.YearFrom)));
    LedtY2->SetText(std::to_string(ShownYear(c.YearTo)));
  } else {
    LedtY1->SetText("");
    LedtY2->SetText("");
  }
  ChkName->setChecked(c.NameMode == 2);
  // The mode has to be checked as well as the text, because ReadCriteria switches an empty name
  // off without wiping the old c.Name.
  EdtName->SetText(c.Name[0] != '\0' && c.NameMode != 0 ? AnsiString(c.Name) : AnsiString());
  ChkClass->setChecked(c.CategoryMode == 2);
  // Must follow the filling of the list: the first item added to an empty combo becomes current
  // and puts its text into the field.
  CboClass->setEditText(c.Category[0] != '\0' && c.CategoryMode != 0 ? qtext::ToQ(c.Category) : QString());
  EdtComment->SetText(c.RemarkOn != 0 ? AnsiString(c.Remark) : AnsiString());
  EdtEvent->SetText(c.QuestionOn != 0 ? AnsiString(c.Question) : AnsiString());
  // Reset on every showing, so closing by the window frame, which does not pass through
  // BtoCancelClick, also leaves 0.
  Tag = 0;
  UiFont.ChangeFormSize(this, {});
  formplace::FixToContents(this);
  formplace::CentreOnScreen(this);
}

void TFrmSearch::BtoAllClick() {
  // Clears only the controls. Criteria keeps its values until the next search reads the fields, so
  // clearing and then closing brings the old conditions back at the next showing.
  if (dlg::MessageBox(this, kAskClear, kHintTitle, dlg::btnYesNo, dlg::iconInformation) != dlg::idYes) return;
  SetSexIndex(0);
  LedtY1->SetText("");
  LedtY2->SetText("");
  EdtName->SetText("");
  CboClass->setEditText(QString());
  EdtComment->SetText("");
  EdtEvent->SetText("");
  ChkName->setChecked(false);
  ChkClass->setChecked(false);
  CboProv->setCurrentIndex(0);
}

bool TFrmSearch::ReadCriteria() {
  SearchCriteria& c = *Criteria;
  // Undoes the row offset of FormShow: row 0 or no selection gives -1, and row 5 gives province 4.
  c.Province = static_cast<short>(CboProv->currentIndex() <= 0 ? -1 : CboProv->currentIndex() - 1);
  const int sex = SexIndex();
  if (sex <= 0) {
    c.SexOn = 0;
  } else {
    c.SexOn = 1;
    c.Male = sex == 1 ? 1 : 0;
  }
  const AnsiString t1 = LedtY1->Text(), t2 = LedtY2->Text();
  // The year condition is off only when both fields are empty. With one filled, the other parses
  // as kNotAYear and the range message appears.
  if (t1.empty() && t2.empty()) {
    c.YearOn = 0;
  } else {
    c.YearOn = 1;
    const int y1 = YearOf(t1), y2 = YearOf(t2);
    auto valid = [](int y) { return y >= kFirstYear && y <= kLastYear && y != 0; };
    if (!valid(y1) || !valid(y2)) {
      dlg::MessageBox(this, kYearRange, kYearTitle, dlg::btnOk, dlg::iconWarning);
      return false;
    }
    if (y2 < y1) {
      dlg::MessageBox(this, kYearOrder, kYearTitle, dlg::btnOk, dlg::iconWarning);
      return false;
    }
    // Converts to the astronomical count, which has a year 0: -1 becomes 0 and -120 becomes -119,
    // while years after Christ stay as they are. The order was compared before this, and the shift
    // does not alter it.
    c.YearFrom = static_cast<short>(y1 < 0 ? y1 + 1 : y1);
    c.YearTo = static_cast<short>(y2 < 0 ? y2 + 1 : y2);
  }
  const AnsiString name = TrimBlanks(EdtName->Text());
  if (!name.empty()) {
    // Mode 2 asks for a whole match and mode 1 is set when the box is unchecked; 0 switches the
    // condition off.
    c.NameMode = ChkName->isChecked() ? 2 : 1;
    CopyCut(c.Name, sizeof c.Name, name);
  } else {
    c.NameMode = 0;
  }
  const AnsiString category = TrimBlanks(qtext::ToGbk(CboClass->currentText()));
  if (!category.empty()) {
    c.CategoryMode = ChkClass->isChecked() ? 2 : 1;
    CopyCut(c.Category, sizeof c.Category, category);
  } else {
    c.CategoryMode = 0;
  }
  const AnsiString remark = TrimBlanks(EdtComment->Text());
  // Unlike name and category, remark and question are copied even when empty, so their old text is
  // wiped along with the flag.
  CopyCut(c.Remark, sizeof c.Remark, remark);
  c.RemarkOn = remark.empty() ? 0 : 1;
  const AnsiString question = TrimBlanks(EdtEvent->Text());
  CopyCut(c.Question, sizeof c.Question, question);
  c.QuestionOn = question.empty() ? 0 : 1;

  // An id of 0 is taken to mean that the store has no cases. The check comes after the fields are
  // read, so Criteria already holds the new input when it fails.
  if (CaseBase.GetPrimaryId() == 0) {
    dlg::ShowMessage(kNoRecords);
    return false;
  }
  // No return lies between here and the enabling lines below, so the buttons come back whether or
  // not anything is found.
  BtoAll->setEnabled(false);
  BtnSearch->setEnabled(false);
  BtoCancel->setEnabled(false);
  Animate1->setRange(0, 0);  // indeterminate: the bar runs while the store searches
  Animate1->show();
  // Lets the bar and the greyed buttons be painted before SearchCases occupies this thread. User
  // input is excluded, so no click or key can re-enter the dialog here.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  FoundIds.clear();
  CaseBase.SearchCases(c, FoundIds);
  // A range of 0 to 1 ends the indeterminate state set above.
  Animate1->setRange(0, 1);
  Animate1->hide();
  BtoAll->setEnabled(true);
  BtnSearch->setEnabled(true);
  BtoCancel->setEnabled(true);
  // Returning false keeps the dialog open with its input, so the conditions can be loosened and
  // tried again.
  if (FoundIds.empty()) {
    dlg::MessageBox(this, kNoHit, kInfoTitle, dlg::btnOk, dlg::iconInformation);
    return false;
  }
  return true;
}

void TFrmSearch::BtnSearchClick() {
  if (ReadCriteria()) {
    // Set before accept so that the caller finds it once the dialog has closed. When ReadCriteria
    // fails, Tag keeps the 0 from FormShow.
    Tag = 1;
    accept();
  }
}

void TFrmSearch::BtoCancelClick() {
  Tag = 0;
  reject();
}
