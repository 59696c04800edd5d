#pragma once
// The perpetual calendar window (万年历): one solar month as a grid of seven columns,
// Monday first, each day with its lunar date and the solar terms that fall on it, the
// month's terms with their times, the four pillars of the chosen moment, and the era names
// with the zodiac animal of the year. Modeless and above the other windows; the calendar
// arithmetic is the calendar object's, the pillars the chart engine's rule.
//
// Years in the year box and the heading have no year 0 (-1 is 1 BC); ShowDate, the spinner
// and every calendar call use astronomical years (0 is 1 BC).
#include <QLabel>
#include <QWidget>
#include <cstdint>
#include <vector>

#include "calendar/DateTimeRec.h"
#include "calendar/Eras.h"
#include "calendar/Yidateex.h"
#include "platform/Gbk.h"

class QComboBox;
class QImage;
class QPlainTextEdit;
class QToolButton;
class TGbkEdit;
class TUpDown;

// The month grid's picture; reports presses with the button and the position.
class TWnlImage : public QLabel {
  Q_OBJECT
 public:
  explicit TWnlImage(QWidget* parent = nullptr);
 signals:
  void Pressed(Qt::MouseButton button, int x, int y);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
};

// One day cell as last drawn: its top-left corner, the two texts (GBK) and the marks.
struct TWnlCell {
  int x = 0, y = 0;
  int day = 0;          // day of the month
  AnsiString upper;     // day number, "%d月" on the first, and a term's name
  AnsiString lower;     // lunar month and day
  bool term = false;    // a solar term falls on the day (red)
  bool framed = false;  // the chosen day
};

class TFrmWnl : public QWidget {
  Q_OBJECT
 public:
  explicit TFrmWnl(QWidget* owner = nullptr);
  ~TFrmWnl() override;

  DateTimeRec ShowDate{};   // the chosen moment, astronomical year, Beijing time, solar
  DateTimeRec ShowLunar{};  // scratch: lunar date of the day last converted while drawing
  std::int16_t MonthDays = 0;    // day cells of the shown month; 0 after a refused date
  std::int16_t FirstColumn = 0;  // column of the month's first day, Monday 0 .. Sunday 6
  JieQiRec MonthJieQi[3]{};      // the month's terms in time order; unused slots day -100
  std::vector<JieQiRec> YearJieQi;  // the year's terms, ended by year JieQiEndYear

  QPlainTextEdit* MeoTitle;
  QLabel* LabShow;
  QToolButton* BitBtn2;  // 上一月
  QToolButton* BitBtn1;  // 下一月
  QToolButton* BtoNow;   // 当前时间
  TGbkEdit* EdtYear;
  TUpDown* UpYear;
  TWnlImage* Img;
  QComboBox *CboM, *CboD, *CboH, *CboMinute;
  QPlainTextEdit* MeoJie;
  QPlainTextEdit* MeoGanZhi;

  // The cells of the grid last drawn, in day order.
  std::vector<TWnlCell> DrawnCells;
  // The picture last drawn.
  const QImage& Picture() const;

  // date: year in shown numbering (no year 0).
  void SetDate(const DateTimeRec& date);
  void CalcYearJieQi();
  // Day cells of the date's month (astronomical year), 0 when the date does not exist.
  std::int16_t DaysInMonth(const DateTimeRec& date);
  void DrawMonth();
  void ShowGanZhi();

  void FormCreate();
  void FormClose();
  void UpYearClick();
  void BitBtn2Click();
  void BitBtn1Click();
  void BtoNowClick();
  void EdtYearKeyPress(char key);
  void CboMChange() { DrawMonth(); }
  void CboDChange() { DrawMonth(); }
  void CboHChange() { DrawMonth(); }
  void CboMinuteChange() { DrawMonth(); }
  void ImgMouseDown(Qt::MouseButton button, int x, int y);

  // Year numbering of the window: shown (no year 0) and astronomical.
  static int ShownToAstro(int shown) { return shown < 0 ? shown + 1 : shown; }
  static int AstroToShown(int astro) { return astro <= 0 ? astro - 1 : astro; }

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void FillLists();
  // Puts a date (astronomical year) into the year box, the spinner and the four lists.
  void ShowInBoxes(const DateTimeRec& date);
  int YearBoxValue(int def) const;

  QImage* picture_;
  int jieQiYear_ = 1 << 30;  // astronomical year YearJieQi belongs to
};

// ---- globals of the unit ----
extern MYiDateEx WnlCalendar;
extern obb_class WnlEra;
extern TFrmWnl* FrmWnl;  // the open calendar window, null while none is open
