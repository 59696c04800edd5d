/*
 * Shows a month calendar painted into an image, with the lunar date and solar terms in the day
 * cells and the four pillars of the chosen moment beside it. The year edit and the four lists hold
 * the input: handlers change them and then call DrawMonth, which reads them into ShowDate, checks
 * the date, paints the cells and ends with ShowGanZhi. CalcYearJieQi must follow a change of the
 * year text, because it reads that text and fills the term list DrawMonth uses. The edit holds
 * years in the shown numbering, which has no year 0, while ShowDate and UpYear hold converted
 * ones.
 */
#include "ui/UntWnl.h"

#include "platform/Convert.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "calendar/NameTables.h"
#include "chart/SiZhu.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/GbkEdit.h"
#include "platform/qt/QtText.h"
#include "platform/qt/FormPlace.h"
#include "ui/Uifont.h"
#include "ui/UntMain.h"

using namespace CommonNames;

MYiDateEx WnlCalendar;
obb_class WnlEra;
TFrmWnl* FrmWnl = nullptr;

namespace {

AnsiString T(const char* utf8) { return gbk::FromUtf8(utf8); }
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr int kFirstYear = -4713;  // shown numbering
constexpr int kLastYear = 9999;
constexpr int kDefaultYear = 1900;
// Marks an unused slot of MonthJieQi; no day of a month can equal it, so the search in DrawMonth
// passes over it.
constexpr int kNoTermDay = -100;
constexpr int kClientWidth = 542;  // pixels at design size
constexpr int kClientHeight = 408;
const QColor kBack(255, 255, 200);
const QColor kGreen(0, 128, 0);
const QColor kBlue(0, 0, 255);

const AnsiString kYearBad = T("年份在-4713 到 9999年之间，并且没有公元0年");
const AnsiString kYearBadTitle = T("年份不对");
const AnsiString kYearBadEnter = T("年份在-4713 到 9999之间");
const AnsiString kYearBadEnterTitle = T("错误");
const AnsiString kDateBad = T("不存在这个日期，请重新输入！");
const AnsiString kDateBadTitle = T("日期不对");

const AnsiString kMonthItem = T("%d月");
const AnsiString kDayItem = T("%d日");
const AnsiString kHourItem = T("%d时");
const AnsiString kMinuteItem = T("%d分");
const AnsiString kHeading = T("%d年%d月");
const AnsiString kJieLine = T("%s:%d日%d时%d分\r\n\r\n");
const AnsiString kZodiacFmt = T("  【%s年】");
const AnsiString kYearPillar = T("%s%s年\r\n");
const AnsiString kMonthPillar = T("%s%s月\r\n");
const AnsiString kDayPillar = T("%s%s日\r\n");
const AnsiString kHourPillar = T("%s%s时");
const AnsiString kWeekPrefix = T("星期");
const AnsiString kLeap = T("闰");
const AnsiString kFirstMonth = T("正月");
const AnsiString kMonthSuffix = T("月");
const AnsiString kEarly = T("初");

const AnsiString kWeekNames[7] = {T("一"), T("二"), T("三"), T("四"), T("五"), T("六"), T("日")};
// Indexed by the year's cycle number modulo 12. The cycle counts from 1, so 1 gives 鼠 and the
// multiples of 12 give index 0, which is why 猪 stands first.
const AnsiString kZodiac[12] = {T("猪"), T("鼠"), T("牛"), T("虎"), T("兔"), T("龙"),
                                T("蛇"), T("马"), T("羊"), T("猴"), T("鸡"), T("狗")};

AnsiString FormatInt(const AnsiString& fmt, int n) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt.c_str(), n);
  return buf;
}

AnsiString Format2(const AnsiString& fmt, const char* a, const char* b) {
  char buf[256];
  std::snprintf(buf, sizeof buf, fmt.c_str(), a, b);
  return buf;
}


// The edit controls show line breaks as "\n".
QString MemoText(const AnsiString& gbk) {
  QString s = qtext::ToQ(gbk);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return s;
}

// The days dropped when the calendar changed: 4 October 1582 was followed by 15 October.
bool InReformGap(const DateTimeRec& d) {
  return d.year == 1582 && d.month == 10 && d.day >= 5 && d.day <= 14;
}

bool IsReformMonth(int year, int month) { return year == 1582 && month == 10; }

QFont SongTi(int pixels, bool bold = false) {
  QFont f(Q("宋体"));
  f.setPixelSize(pixels);
  f.setBold(bold);
  return f;
}

QPlainTextEdit* Memo(QWidget* parent, const char* name) {
  auto* m = new QPlainTextEdit(parent);
  m->setObjectName(QString::fromLatin1(name));
  m->setReadOnly(true);
  return m;
}

}  // namespace

// ---- picture ----

TWnlImage::TWnlImage(QWidget* parent) : QLabel(parent) {
  setCursor(Qt::PointingHandCursor);
  // With the picture at the top left, a press position in the label is also a position in the
  // picture, as ImgMouseDown assumes.
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TWnlImage::mousePressEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  emit Pressed(e->button(), p.x(), p.y());
  QLabel::mousePressEvent(e);
}

// ---- construction ----

TFrmWnl::TFrmWnl(QWidget* owner) : QWidget(owner, Qt::Window), picture_(new QImage) {
  setObjectName(QStringLiteral("FrmWnl"));
  // Closing the window also deletes it, so the global pointer must not outlive it.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setWindowTitle(Q("Quemby万年历"));
  setFont(SongTi(12));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, kBack);
  setPalette(pal);
  resize(kClientWidth, kClientHeight);

  MeoTitle = Memo(this, "MeoTitle");
  MeoTitle->setFont(SongTi(16, true));
  {
    QPalette p = MeoTitle->palette();
    p.setColor(QPalette::Base, QColor(192, 192, 192));
    p.setColor(QPalette::Text, kBlue);
    MeoTitle->setPalette(p);
  }
  MeoTitle->setGeometry(0, 0, kClientWidth, 44);

  LabShow = new QLabel(this);
  LabShow->setObjectName(QStringLiteral("LabShow"));
  LabShow->setFont(SongTi(16, true));
  LabShow->setGeometry(6, 50, 130, 20);

  auto button = [this](const char* name, const char* hint, int x) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(Q(hint));
    b->setGeometry(x, 47, 26, 24);
    return b;
  };
  BitBtn2 = button("BitBtn2", "上一月", 140);
  BitBtn2->setArrowType(Qt::LeftArrow);
  BitBtn1 = button("BitBtn1", "下一月", 168);
  BitBtn1->setArrowType(Qt::RightArrow);
  BtoNow = button("BtoNow", "当前时间", 198);
  BtoNow->setAutoRaise(true);
  BtoNow->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));

  EdtYear = new TGbkEdit(this);
  EdtYear->setObjectName(QStringLiteral("EdtYear"));
  EdtYear->setFont(SongTi(13, true));
  EdtYear->SetMaxLength(5);
  EdtYear->SetText("1900");
  EdtYear->setGeometry(232, 48, 60, 22);

  UpYear = new TUpDown(this);
  UpYear->setObjectName(QStringLiteral("UpYear"));
  // The spin control works on converted years, where the step from -1 to 1 leaves no hole;
  // UpYearClick converts back for the edit.
  UpYear->Min = ShownToAstro(kFirstYear);
  UpYear->Max = kLastYear;
  UpYear->SetPosition(kDefaultYear);
  UpYear->setGeometry(293, 48, 16, 22);

  Img = new TWnlImage(this);
  Img->setObjectName(QStringLiteral("Img"));
  // At this size a cell is 450 / 7 = 64 by 330 / 7 = 47 pixels. Seven rows hold the header and six
  // weeks, which is enough even for 31 days starting in the last column (6 + 31 = 37).
  Img->setGeometry(4, 74, 450, 330);

  auto list = [this](const char* name, int y, int visible) {
    auto* c = new QComboBox(this);
    c->setObjectName(QString::fromLatin1(name));
    c->setFont(SongTi(13, true));
    formplace::SetDropDownRows(c, visible);
    c->setGeometry(460, y, 78, 22);
    return c;
  };
  CboM = list("CboM", 74, 12);
  CboD = list("CboD", 99, 31);
  CboH = list("CboH", 124, 24);
  CboMinute = list("CboMinute", 149, 31);

  MeoJie = Memo(this, "MeoJie");
  MeoJie->setFont(SongTi(12));
  {
    QPalette p = MeoJie->palette();
    p.setColor(QPalette::Text, Qt::red);
    MeoJie->setPalette(p);
  }
  MeoJie->setGeometry(460, 176, 78, 130);

  MeoGanZhi = Memo(this, "MeoGanZhi");
  MeoGanZhi->setFont(SongTi(15));
  {
    QPalette p = MeoGanZhi->palette();
    p.setColor(QPalette::Text, kBlue);
    MeoGanZhi->setPalette(p);
  }
  MeoGanZhi->setGeometry(460, 310, 78, 94);

  // Only the user's choices redraw: a selection set by the program triggers nothing.
  connect(CboM, &QComboBox::activated, this, [this] { CboMChange(); });
  connect(CboD, &QComboBox::activated, this, [this] { CboDChange(); });
  connect(CboH, &QComboBox::activated, this, [this] { CboHChange(); });
  connect(CboMinute, &QComboBox::activated, this, [this] { CboMinuteChange(); });
  connect(BitBtn2, &QToolButton::clicked, this, [this] { BitBtn2Click(); });
  connect(BitBtn1, &QToolButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BtoNow, &QToolButton::clicked, this, [this] { BtoNowClick(); });
  connect(UpYear, &TUpDown::Clicked, this, [this] { UpYearClick(); });
  connect(EdtYear, &QLineEdit::returnPressed, this, [this] { EdtYearKeyPress('\r'); });
  connect(Img, &TWnlImage::Pressed, this, [this](Qt::MouseButton b, int x, int y) { ImgMouseDown(b, x, y); });

  // Scales the finished controls first; the next line then freezes whatever size came out.
  FormCreate();
  setFixedSize(size());
  formplace::CentreOnScreen(this);
}

TFrmWnl::~TFrmWnl() {
  // The comparison keeps a closing window from clearing the pointer when it already refers to
  // another one.
  if (FrmWnl == this) FrmWnl = nullptr;
  delete picture_;
}

const QImage& TFrmWnl::Picture() const { return *picture_; }

void TFrmWnl::FormCreate() { UiFont.ChangeFormSize(this); }

void TFrmWnl::FormClose() {
  // Clears the pointer at once, because Qt deletes a closed window only later, when control is
  // back in the event loop.
  if (FrmWnl == this) FrmWnl = nullptr;
}

void TFrmWnl::closeEvent(QCloseEvent* e) {
  FormClose();
  e->accept();
}

// ---- boxes ----

int TFrmWnl::YearBoxValue(int def) const {
  // The fallback decides how unreadable text is treated: callers passing 0 get a year that does
  // not exist and refuse it, callers passing kDefaultYear carry on with 1900.
  int v = 0;
  return TryStrToInt(EdtYear->Text(), v) ? v : def;
}

// Months and days start at 1, so their index is the value minus one; for hours and minutes the
// index is the value itself. Clearing loses the selections, so ShowInBoxes has to follow.
void TFrmWnl::FillLists() {
  CboM->clear();
  CboD->clear();
  CboH->clear();
  CboMinute->clear();
  for (int i = 1; i <= 12; ++i) CboM->addItem(qtext::ToQ(FormatInt(kMonthItem, i)));
  for (int i = 1; i <= 31; ++i) CboD->addItem(qtext::ToQ(FormatInt(kDayItem, i)));
  for (int i = 0; i < 24; ++i) CboH->addItem(qtext::ToQ(FormatInt(kHourItem, i)));
  for (int i = 0; i < 60; ++i) CboMinute->addItem(qtext::ToQ(FormatInt(kMinuteItem, i)));
}

// Expects a converted year and filled lists, since an index set on an empty list selects nothing.
void TFrmWnl::ShowInBoxes(const DateTimeRec& date) {
  EdtYear->SetText(std::to_string(AstroToShown(date.year)));
  UpYear->SetPosition(date.year);
  CboM->setCurrentIndex(date.month - 1);
  CboD->setCurrentIndex(date.day - 1);
  CboH->setCurrentIndex(date.hour);
  CboMinute->setCurrentIndex(date.minute);
}

// Takes the year in the shown numbering, unlike ShowInBoxes, and converts it before anything else
// uses it.
void TFrmWnl::SetDate(const DateTimeRec& date) {
  FillLists();
  DateTimeRec d = date;
  d.year = static_cast<std::int16_t>(ShownToAstro(date.year));
  // 30 February or 10 October 1582 becomes the 15th, a day that exists in any month, including the
  // shortened one.
  if (DaysInMonth(d) == 0) d.day = 15;
  ShowInBoxes(d);
  // Needs the year text that ShowInBoxes has just written.
  CalcYearJieQi();
  DrawMonth();
}

void TFrmWnl::CalcYearJieQi() {
  const int y = ShownToAstro(YearBoxValue(kDefaultYear));
  // Remembers which year the list belongs to, even when that year is out of range, so that
  // DrawMonth can tell whether the list fits.
  jieQiYear_ = y;
  // The solver covers the window's years only; any other year is refused when drawn.
  if (y < ShownToAstro(kFirstYear) || y > kLastYear) {
    // A lone end record makes the list read as empty.
    YearJieQi.assign(1, JieQiRec{JieQiEndYear, 0, 0, 0, 0, 0, 0});
    return;
  }
  WnlCalendar.GetYearJieQi(y, YearJieQi);
}

// Gives the number of days in the month, or 0 when the date's own day does not exist, so one call
// both checks and counts. For 29 February 2023 the count is 28, less than 29, and the result is 0.
std::int16_t TFrmWnl::DaysInMonth(const DateTimeRec& date) {
  if (InReformGap(date)) return 0;
  int d = date.day;
  // Turns the day number into its place in the shortened month: 31 October 1582 is the 21st day,
  // which just fits the month's 21 days.
  if (IsReformMonth(date.year, date.month) && d > 14) d -= 10;
  DateTimeRec first{date.year, date.month, 1, 12, 1};
  DateTimeRec next = first;
  if (date.month >= 12) {
    next.year = static_cast<std::int16_t>(date.year + 1);
    next.month = 1;
  } else {
    next.month = static_cast<std::int16_t>(date.month + 1);
  }
  // Both moments are at the same time of day; rounding keeps a difference of 30.999.. at 31.
  const long n = std::lround(WnlCalendar.DateToJd(next) - WnlCalendar.DateToJd(first));
  return static_cast<std::int16_t>(n >= d ? n : 0);
}

// ---- drawing ----

void TFrmWnl::DrawMonth() {
  // Unreadable text becomes 0 and is refused with the other bad years, before ShowDate is touched.
  const int shownYear = YearBoxValue(0);
  if (shownYear == 0 || shownYear < kFirstYear || shownYear > kLastYear) {
    dlg::MessageBox(this, kYearBad, kYearBadTitle, dlg::btnOk, dlg::iconError);
    return;
  }
  ShowDate = DateTimeRec{static_cast<std::int16_t>(ShownToAstro(shownYear)),
                         static_cast<std::int16_t>(CboM->currentIndex() + 1),
                         static_cast<std::int16_t>(CboD->currentIndex() + 1),
                         static_cast<std::int16_t>(CboH->currentIndex()),
                         static_cast<std::int16_t>(CboMinute->currentIndex())};
  MonthDays = DaysInMonth(ShowDate);
  // MonthDays stays 0 after this return, so ImgMouseDown finds no cell to select until a later
  // draw succeeds.
  if (MonthDays == 0) {
    dlg::MessageBox(this, kDateBad, kDateBadTitle, dlg::btnOk, dlg::iconInformation);
    return;
  }
  // A year typed without Enter still gets its own solar terms.
  if (jieQiYear_ != ShowDate.year) CalcYearJieQi();
  // Lets the next click on the arrows step from a year that was typed in.
  UpYear->SetPosition(ShowDate.year);

  const int base = UiFont.GetFontSize(this);
  const int W = Img->width();
  const int H = Img->height();
  // ImgMouseDown repeats these two divisions to find the pressed cell, so both places must change
  // together.
  const int cw = W / 7;
  const int ch = H / 7;
  *picture_ = QImage(W > 0 ? W : 1, H > 0 ? H : 1, QImage::Format_RGB32);
  QPainter pt(picture_);
  // As on a canvas: the pen draws lines and outlines, the font has a colour of its own.
  QFont font(Q("宋体"));
  QColor fontColor = Qt::black;
  QPen pen(Qt::black, 1);
  pt.setPen(pen);
  auto setFont = [&](int size, const QColor& color) {
    font.setPointSize(size);
    pt.setFont(font);
    fontColor = color;
  };
  // Measured against the image, because point sizes turn into pixels by the resolution of the
  // device painted on.
  auto textWidth = [&](const QString& s) { return QFontMetrics(font, picture_).horizontalAdvance(s); };
  auto textHeight = [&](const QString&) { return QFontMetrics(font, picture_).height(); };
  auto textOut = [&](int x, int y, const QString& s) {
    // Borrows the pen for the text colour and puts the line pen back, so that grid lines and
    // frames keep their own colour.
    pt.setPen(fontColor);
    pt.drawText(QRect(x, y, 4 * W, 4 * H), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, s);
    pt.setPen(pen);
  };
  // Rectangle(x1, y1, x2, y2): the outline runs inside x1..x2-1, y1..y2-1.
  auto rectangle = [&](int x1, int y1, int x2, int y2) { pt.drawRect(x1, y1, x2 - x1 - 1, y2 - y1 - 1); };

  pt.setBrush(kBack);
  rectangle(0, 0, W, H);
  pen.setColor(Qt::black);
  pt.setPen(pen);

  // Header: the week-day names, Saturday and Sunday in red.
  setFont(base + 3, kGreen);
  for (int i = 1; i <= 7; ++i) {
    if (i >= 6) fontColor = Qt::red;
    // Six lines each way are enough, as the outer rectangle closes the seventh row and column.
    if (i < 7) {
      pt.drawLine(0, i * ch, W, i * ch);
      pt.drawLine(i * cw, 0, i * cw, H);
    }
    const QString text = qtext::ToQ(kWeekPrefix + kWeekNames[i - 1]);
    textOut((i - 1) * cw + (cw - textWidth(text)) / 2, (ch - textHeight(qtext::ToQ(kWeekNames[i - 1]))) / 2,
            text);
  }

  // The month's solar terms.
  AnsiString jie;
  int used = 0;
  for (int i = 0; i < static_cast<int>(YearJieQi.size()) && i < 30; ++i) {
    const JieQiRec& r = YearJieQi[i];
    if (r.year == JieQiEndYear) break;
    // Only the month is compared, so the list must already belong to the shown year. At most three
    // terms are kept, matching the slots filled below.
    if (r.month != ShowDate.month || used >= 3) continue;
    MonthJieQi[used++] = r;
    char buf[128];
    std::snprintf(buf, sizeof buf, kJieLine.c_str(), JieQiName[r.index % 24], r.day, r.hour, r.minute);
    jie += buf;
  }
  // Overwrites the remaining slots, which would otherwise still hold terms of the month drawn
  // before.
  for (int i = used; i < 3; ++i) {
    MonthJieQi[i] = JieQiRec{};
    MonthJieQi[i].day = kNoTermDay;
  }
  MeoJie->setPlainText(MemoText(jie));

  const DateTimeRec first{ShowDate.year, ShowDate.month, 1, 12, 1};
  // Makes Monday column 0 to match the header: a week day of 1 gives (1 + 6) % 7 = 0, and 0 for
  // Sunday gives column 6.
  FirstColumn = static_cast<std::int16_t>((WnlCalendar.WeekDay(first) + 6) % 7);
  int x0 = FirstColumn * cw;
  int y0 = ch;
  const bool reform = IsReformMonth(ShowDate.year, ShowDate.month);
  DrawnCells.clear();
  for (int j = 1; j <= MonthDays; ++j) {
    TWnlCell cell;
    cell.x = x0;
    cell.y = y0;
    // j counts cells and d is the date shown. In October 1582 the fifth cell is the 15th and the
    // 21st cell the 31st, with no blank cells between.
    const int d = (reform && j >= 5) ? j + 10 : j;
    cell.day = d;
    AnsiString upper = d == 1 ? FormatInt(kMonthItem, ShowDate.month) : std::to_string(d);
    int term = -1;
    for (int k = 0; k < 3; ++k)
      if (MonthJieQi[k].day == d) {
        term = k;
        break;
      }
    // A term's name follows the number, so the cell takes a smaller font than a plain day.
    if (term >= 0) {
      setFont(base + 1, Qt::red);
      upper += " ";
      upper += JieQiName[MonthJieQi[term].index % 24];
      cell.term = true;
    } else {
      setFont(base + 5, kBlue);
    }
    QString q = qtext::ToQ(upper);
    textOut(x0 + (cw - textWidth(q)) / 2, y0 + (ch / 2 - textHeight(q)) / 2, q);
    font.setPointSize(base);
    pt.setFont(font);

    const DateTimeRec solar{ShowDate.year, ShowDate.month, static_cast<std::int16_t>(d), ShowDate.hour,
                            ShowDate.minute};
    // The result tells whether the lunar month is a leap month, and ShowLunar receives the date
    // itself. The chosen hour and minute go along with each day.
    const bool leap = WnlCalendar.SolarToLunar(solar, ShowLunar);
    AnsiString lower = leap ? kLeap : AnsiString();
    lower += ShowLunar.month == 1 ? kFirstMonth : WnlCalendar.NumToChinese(ShowLunar.month) + kMonthSuffix;
    if (ShowLunar.day >= 1 && ShowLunar.day <= 10) lower += kEarly;
    lower += WnlCalendar.NumToChinese(ShowLunar.day);
    // The length is in GBK bytes, so more than five Chinese characters get the small font. The
    // next cell sets its own size again through setFont.
    if (lower.size() > 10) {
      font.setPointSize(8);
      pt.setFont(font);
    }
    q = qtext::ToQ(lower);
    textOut(x0 + (cw - textWidth(q)) / 2, y0 + ch / 2 + (ch / 2 - textHeight(q)) / 2, q);

    if (d == ShowDate.day) {
      pen = QPen(Qt::red, 3);
      pt.setPen(pen);
      // Without this the rectangle would be filled with the background colour and cover the two
      // texts just drawn.
      pt.setBrush(Qt::NoBrush);
      rectangle(x0, y0, x0 + cw, y0 + ch);
      pen.setColor(Qt::black);
      pen.setWidth(1);
      pt.setPen(pen);
      pt.setBrush(kBack);
      cell.framed = true;
    }
    cell.upper = upper;
    cell.lower = lower;
    DrawnCells.push_back(cell);

    x0 += cw;
    // Compares with 7 * cw and not with the image width, which can be a few pixels more: at 450
    // pixels the cells end at 448.
    if (x0 >= 7 * cw) {
      x0 = 0;
      y0 += ch;
    }
  }
  // The painter has to finish before its image is copied into the label.
  pt.end();
  Img->setPixmap(QPixmap::fromImage(*picture_));
  ShowGanZhi();
}

void TFrmWnl::ShowGanZhi() {
  char buf[256];
  std::snprintf(buf, sizeof buf, kHeading.c_str(), AstroToShown(ShowDate.year), ShowDate.month);
  LabShow->setText(qtext::ToQ(buf));

  // One moment serves as both the entered and the corrected time: Beijing time, uncorrected.
  const TSiZhu p = CalcSiZhuOf(WnlCalendar, ShowDate, WnlCalendar.DateToJd(ShowDate), ShowDate);
  AnsiString title = WnlEra.GetNianHao(p.year);
  // Cycle number 41 gives 41 % 12 = 5, which is 龙.
  std::snprintf(buf, sizeof buf, kZodiacFmt.c_str(), kZodiac[p.yearGZ % 12].c_str());
  title += buf;
  MeoTitle->setPlainText(qtext::ToQ(title));

  AnsiString gz;
  // The cycle number modulo 10 picks the stem and modulo 12 the branch; the other three pillars
  // work the same way.
  gz += Format2(kYearPillar, TianGanName[p.yearGZ % 10], DiZhiName[p.yearGZ % 12]);
  gz += Format2(kMonthPillar, TianGanName[p.monthGZ % 10], DiZhiName[p.monthGZ % 12]);
  gz += Format2(kDayPillar, TianGanName[p.dayGZ % 10], DiZhiName[p.dayGZ % 12]);
  gz += Format2(kHourPillar, TianGanName[p.hourGZ % 10], DiZhiName[p.hourGZ % 12]);
  MeoGanZhi->setPlainText(MemoText(gz));
}

// ---- navigation ----

void TFrmWnl::UpYearClick() {
  // The text comes first, because both calls below take the year from the edit and not from
  // UpYear.
  EdtYear->SetText(std::to_string(AstroToShown(UpYear->Position())));
  CalcYearJieQi();
  DrawMonth();
}

// Goes back one month and stops at January of the first year. From January it moves to December of
// the year before, and since there is no year 0, January of 1 leads to December of -1.
void TFrmWnl::BitBtn2Click() {
  int y = YearBoxValue(kDefaultYear);
  const int m = CboM->currentIndex();
  if (y == kFirstYear && m == 0) return;
  if (m == 0) {
    y = y == 1 ? -1 : y - 1;
    EdtYear->SetText(std::to_string(y));
    UpYear->SetPosition(ShownToAstro(y));
    CalcYearJieQi();
    CboM->setCurrentIndex(11);
  } else {
    CboM->setCurrentIndex(m - 1);
  }
  // Day 1 exists in any month, whereas keeping the 31st could make DrawMonth refuse the new date.
  CboD->setCurrentIndex(0);
  DrawMonth();
}

// The mirror of BitBtn2Click: stops at December 9999, and December of -1 leads to January of 1.
void TFrmWnl::BitBtn1Click() {
  int y = YearBoxValue(kDefaultYear);
  const int m = CboM->currentIndex();
  if (y == kLastYear && m == 11) return;
  if (m == 11) {
    y = y == -1 ? 1 : y + 1;
    EdtYear->SetText(std::to_string(y));
    UpYear->SetPosition(ShownToAstro(y));
    CalcYearJieQi();
    CboM->setCurrentIndex(0);
  } else {
    CboM->setCurrentIndex(m + 1);
  }
  CboD->setCurrentIndex(0);
  DrawMonth();
}

void TFrmWnl::BtoNowClick() {
  // Relies on the lists having been filled by SetDate, as it only selects entries in them.
  ShowInBoxes(LocalNow());
  CalcYearJieQi();
  DrawMonth();
}

void TFrmWnl::EdtYearKeyPress(char key) {
  if (key != '\r') return;
  const int y = YearBoxValue(0);
  // Checked here so that a bad year gets its message and the focus returns to the edit without a
  // draw being tried.
  if (y != 0 && y >= kFirstYear && y <= kLastYear) {
    CalcYearJieQi();
    DrawMonth();
  } else {
    dlg::MessageBox(this, kYearBadEnter, kYearBadEnterTitle, dlg::btnOk, dlg::iconError);
    EdtYear->setFocus();
  }
}

void TFrmWnl::ImgMouseDown(Qt::MouseButton button, int x, int y) {
  if (button != Qt::LeftButton) return;
  const int cw = Img->width() / 7;
  const int ch = Img->height() / 7;
  // Keeps the divisions below from dividing by zero when the picture is smaller than seven pixels
  // either way.
  if (cw <= 0 || ch <= 0) return;
  // Counts cells from the first one under the header. With cells of 64 by 47, a press at (200,
  // 100) is row 2, column 3, so k = 14 + 3 - 7 = 10; if the month starts in column 2, that is
  // index 8, the 9th. A press on a week-day name gives a negative k and is ignored.
  const int k = (y / ch) * 7 + (x / cw) - 7;
  if (k < FirstColumn || k >= FirstColumn + MonthDays) return;
  int i = k - FirstColumn;
  // Undoes the jump made while drawing: the fifth cell, i = 4, becomes index 14, the list entry
  // for the 15th.
  if (IsReformMonth(ShowDate.year, ShowDate.month) && i >= 4) i += 10;
  // The choice goes through the day list because DrawMonth takes the date from there.
  CboD->setCurrentIndex(i);
  DrawMonth();
}
