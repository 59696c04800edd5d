// The perpetual calendar window: the grid of a known month, leap months, the reform month,
// the ends of the year range, navigation, the pillars around 立春 and at 23 o'clock, the
// hand-over of the chart's moment from the main window, and closing.
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <set>

#include "ui/Uifont.h"

#include "UiTestSupport.h"
#include "platform/qt/GbkEdit.h"
#include "platform/qt/QtText.h"
#include "ui/UntWnl.h"

namespace {

std::string MemoU(const QPlainTextEdit* m) { return m->toPlainText().toStdString(); }

class WnlTest : public MainWindowTest {
 protected:
  ~WnlTest() override { delete wnl; }
  TFrmWnl* Make() {
    wnl = new TFrmWnl;
    return wnl;
  }
  void Show(int y, int mo, int d, int h = 12, int mi = 0) {
    if (!wnl) Make();
    wnl->SetDate(DateTimeRec{static_cast<std::int16_t>(y), static_cast<std::int16_t>(mo),
                             static_cast<std::int16_t>(d), static_cast<std::int16_t>(h),
                             static_cast<std::int16_t>(mi)});
  }
  const TWnlCell& Cell(int day) const {
    for (const TWnlCell& c : wnl->DrawnCells)
      if (c.day == day) return c;
    static TWnlCell none;
    ADD_FAILURE() << "no cell for day " << day;
    return none;
  }
  // A left or right press inside the cell of the j-th drawn day.
  void Press(int j, Qt::MouseButton b = Qt::LeftButton) {
    const int cw = wnl->Img->width() / 7, ch = wnl->Img->height() / 7;
    const int k = wnl->FirstColumn + j - 1;
    wnl->ImgMouseDown(b, (k % 7) * cw + 5, (k / 7 + 1) * ch + 5);
  }
  TFrmWnl* wnl = nullptr;
};

}  // namespace

TEST_F(WnlTest, February2024) {
  Show(2024, 2, 10, 12, 0);
  EXPECT_EQ(wnl->MonthDays, 29);
  EXPECT_EQ(wnl->FirstColumn, 3);  // a Thursday
  ASSERT_EQ(wnl->DrawnCells.size(), 29u);
  EXPECT_EQ(U(Cell(1).upper), "2月");
  EXPECT_EQ(U(Cell(4).upper), "4 立春");
  EXPECT_TRUE(Cell(4).term);
  EXPECT_EQ(U(Cell(19).upper), "19 雨水");
  EXPECT_EQ(U(Cell(10).upper), "10");
  EXPECT_FALSE(Cell(10).term);
  EXPECT_EQ(U(Cell(10).lower), "正月初一");
  EXPECT_EQ(U(Cell(9).lower), "十二月三十");
  EXPECT_EQ(U(Cell(24).lower), "正月十五");
  EXPECT_TRUE(Cell(10).framed);
  EXPECT_FALSE(Cell(9).framed);
  // Day 1 sits in the Thursday column of the first row, day 5 starts the second row.
  const int cw = wnl->Img->width() / 7, ch = wnl->Img->height() / 7;
  EXPECT_EQ(Cell(1).x, 3 * cw);
  EXPECT_EQ(Cell(1).y, ch);
  EXPECT_EQ(Cell(5).x, 0);
  EXPECT_EQ(Cell(5).y, 2 * ch);
  // Grid lines stay black under the red 六 and 日; the chosen day has a red frame.
  const QImage& pic = wnl->Picture();
  EXPECT_EQ(pic.pixelColor(6 * cw, 2), QColor(Qt::black));
  EXPECT_EQ(pic.pixelColor(cw / 2, ch + ch / 2), QColor(255, 255, 200));
  EXPECT_EQ(pic.pixelColor(Cell(10).x + 1, Cell(10).y + ch / 2), QColor(Qt::red));
  EXPECT_EQ(pic.pixelColor(Cell(9).x + 1, Cell(9).y + ch / 2), QColor(255, 255, 200));
  const std::string jie = MemoU(wnl->MeoJie);
  EXPECT_EQ(jie.rfind("立春:4日16时27分\n\n雨水:19日", 0), 0u) << jie;
  EXPECT_EQ(wnl->MonthJieQi[0].index, 2);
  EXPECT_EQ(wnl->MonthJieQi[1].index, 3);
  EXPECT_EQ(wnl->MonthJieQi[2].day, -100);
  EXPECT_EQ(wnl->LabShow->text().toStdString(), "2024年2月");
  EXPECT_EQ(MemoU(wnl->MeoTitle), U(WnlEra.GetNianHao(2024)) + "  【龙年】");
  EXPECT_EQ(MemoU(wnl->MeoGanZhi), "甲辰年\n丙寅月\n甲辰日\n庚午时");
}

TEST_F(WnlTest, LeapMonthsAreMarkedInEveryCell) {
  Show(2023, 4, 1);
  EXPECT_EQ(U(Cell(1).lower), "闰二月十一");
  EXPECT_EQ(U(Cell(19).lower), "闰二月廿九");
  EXPECT_EQ(U(Cell(20).lower), "三月初一");
  Show(2033, 12, 22);
  EXPECT_EQ(U(Cell(22).lower), "闰十一月初一");
  EXPECT_EQ(U(Cell(23).lower), "闰十一月初二");
}

TEST_F(WnlTest, ReformMonthOctober1582) {
  Show(1582, 10, 4);
  EXPECT_EQ(wnl->MonthDays, 21);
  ASSERT_EQ(wnl->DrawnCells.size(), 21u);
  EXPECT_EQ(wnl->FirstColumn, 0);  // Monday 1 October
  EXPECT_EQ(wnl->DrawnCells[3].day, 4);
  EXPECT_EQ(wnl->DrawnCells[4].day, 15);
  EXPECT_EQ(wnl->DrawnCells[4].x, 4 * (wnl->Img->width() / 7));  // a Friday
  EXPECT_EQ(wnl->DrawnCells.back().day, 31);
  Press(5);
  EXPECT_EQ(wnl->CboD->currentIndex(), 14);
  EXPECT_EQ(wnl->ShowDate.day, 15);
  script.Clear();
  wnl->CboD->setCurrentIndex(9);
  wnl->CboDChange();
  EXPECT_TRUE(script.Asked("不存在这个日期，请重新输入！"));
  EXPECT_EQ(wnl->MonthDays, 0);
  // The grid keeps the last month, and clicks on it do nothing until a valid date is drawn.
  EXPECT_EQ(wnl->DrawnCells.size(), 21u);
  Press(1);
  EXPECT_EQ(wnl->CboD->currentIndex(), 9);
}

TEST_F(WnlTest, RefusedDatesAndYears) {
  Show(2023, 2, 30);
  EXPECT_EQ(wnl->ShowDate.day, 15);
  EXPECT_EQ(wnl->CboD->currentIndex(), 14);

  Show(2023, 1, 31);
  script.Clear();
  wnl->CboM->setCurrentIndex(3);
  wnl->CboMChange();
  EXPECT_TRUE(script.Asked("不存在这个日期，请重新输入！"));
  EXPECT_EQ(wnl->LabShow->text().toStdString(), "2023年1月");  // not redrawn
  // The month buttons start the new month at day 1 instead.
  wnl->CboM->setCurrentIndex(0);
  wnl->CboD->setCurrentIndex(30);
  wnl->BitBtn1Click();
  EXPECT_EQ(wnl->ShowDate.month, 2);
  EXPECT_EQ(wnl->ShowDate.day, 1);

  for (const char* year : {"0", "-4714", "10000", "abc", ""}) {
    SCOPED_TRACE(year);
    script.Clear();
    wnl->EdtYear->SetText(year);
    wnl->DrawMonth();
    EXPECT_TRUE(script.Asked("年份在-4713 到 9999年之间，并且没有公元0年"));
    EXPECT_EQ(wnl->ShowDate.year, 2023);
    script.Clear();
    wnl->EdtYearKeyPress('\r');
    EXPECT_TRUE(script.Asked("年份在-4713 到 9999之间"));
  }
  script.Clear();
  wnl->EdtYear->SetText("1999");
  wnl->EdtYearKeyPress('a');  // only Enter acts
  EXPECT_TRUE(script.asked.empty());
  EXPECT_EQ(wnl->ShowDate.year, 2023);
  wnl->EdtYearKeyPress('\r');
  EXPECT_EQ(wnl->ShowDate.year, 1999);
  EXPECT_EQ(wnl->YearJieQi.front().year, 1999);
}

TEST_F(WnlTest, YearRangeEndsAndNoYearZero) {
  Show(-4713, 1, 1);
  EXPECT_EQ(wnl->ShowDate.year, -4712);
  EXPECT_EQ(wnl->UpYear->Position(), -4712);
  EXPECT_EQ(wnl->FirstColumn, 0);  // Julian day 0 is a Monday
  EXPECT_EQ(wnl->MonthDays, 31);
  EXPECT_EQ(wnl->LabShow->text().toStdString(), "-4713年1月");
  EXPECT_EQ(wnl->DrawnCells.size(), 31u);
  wnl->BitBtn2Click();
  EXPECT_EQ(wnl->ShowDate.month, 1);
  EXPECT_EQ(U(wnl->EdtYear->Text()), "-4713");
  // The spinner stops at its lowest position, which is the year -4713.
  wnl->UpYear->StepDown();
  EXPECT_EQ(wnl->UpYear->Position(), -4712);

  Show(9999, 12, 31, 23, 59);
  EXPECT_EQ(wnl->MonthDays, 31);
  EXPECT_GT(wnl->MeoJie->toPlainText().size(), 0);
  wnl->BitBtn1Click();
  EXPECT_EQ(wnl->ShowDate.year, 9999);
  EXPECT_EQ(wnl->ShowDate.month, 12);
  EXPECT_EQ(wnl->ShowDate.day, 31);

  Show(1, 1, 20);
  wnl->BitBtn2Click();
  EXPECT_EQ(U(wnl->EdtYear->Text()), "-1");
  EXPECT_EQ(wnl->ShowDate.year, 0);
  EXPECT_EQ(wnl->ShowDate.month, 12);
  EXPECT_EQ(wnl->ShowDate.day, 1);
  EXPECT_EQ(wnl->LabShow->text().toStdString(), "-1年12月");
  EXPECT_EQ(wnl->YearJieQi.front().year, 0);
  wnl->BitBtn1Click();
  EXPECT_EQ(U(wnl->EdtYear->Text()), "1");
  EXPECT_EQ(wnl->ShowDate.year, 1);
  EXPECT_EQ(wnl->ShowDate.month, 1);
  wnl->UpYear->StepDown();  // from 1 to the year before, shown -1
  EXPECT_EQ(U(wnl->EdtYear->Text()), "-1");
  EXPECT_EQ(wnl->ShowDate.year, 0);
}

TEST_F(WnlTest, NavigationAndTypedYears) {
  Show(2023, 12, 20);
  wnl->BitBtn1Click();
  EXPECT_EQ(wnl->ShowDate.year, 2024);
  EXPECT_EQ(wnl->ShowDate.month, 1);
  EXPECT_TRUE(Cell(1).framed);
  EXPECT_EQ(wnl->UpYear->Position(), 2024);

  // A year typed without Enter is drawn, with its own terms, at the next change of a list.
  wnl->EdtYear->SetText("2023");
  wnl->CboM->setCurrentIndex(5);
  wnl->CboMChange();
  EXPECT_EQ(wnl->ShowDate.year, 2023);
  EXPECT_EQ(wnl->YearJieQi.front().year, 2023);
  EXPECT_EQ(MemoU(wnl->MeoJie).rfind("芒种:6日", 0), 0u) << MemoU(wnl->MeoJie);

  // The spinner continues from the year last drawn, not from a year typed without Enter.
  wnl->EdtYear->SetText("1950");
  wnl->UpYear->StepUp();
  EXPECT_EQ(U(wnl->EdtYear->Text()), "2024");
  EXPECT_EQ(wnl->ShowDate.year, 2024);

  // The present moment, from the pinned clock.
  wnl->BtoNowClick();
  EXPECT_EQ(wnl->ShowDate.year, 2008);
  EXPECT_EQ(wnl->ShowDate.month, 5);
  EXPECT_EQ(wnl->ShowDate.day, 12);
  EXPECT_EQ(wnl->ShowDate.hour, 14);
  EXPECT_EQ(wnl->ShowDate.minute, 28);

  // A right click changes nothing, a left click picks the day.
  Press(20, Qt::RightButton);
  EXPECT_EQ(wnl->ShowDate.day, 12);
  Press(20);
  EXPECT_EQ(wnl->ShowDate.day, 20);
  // Below the last day and in the heading row nothing happens.
  wnl->ImgMouseDown(Qt::LeftButton, 5, 5);
  wnl->ImgMouseDown(Qt::LeftButton, wnl->Img->width() - 3, wnl->Img->height() - 3);
  EXPECT_EQ(wnl->ShowDate.day, 20);
}

TEST_F(WnlTest, CellsFollowTheImageSize) {
  Make();
  wnl->Img->resize(455, 330);
  Show(2024, 9, 1);  // a Sunday: 30 days fill rows 1 to 6
  std::set<int> xs, ys;
  for (const TWnlCell& c : wnl->DrawnCells) {
    xs.insert(c.x);
    ys.insert(c.y);
  }
  EXPECT_EQ(xs, (std::set<int>{0, 65, 130, 195, 260, 325, 390}));
  EXPECT_EQ(ys, (std::set<int>{47, 94, 141, 188, 235, 282}));
  EXPECT_EQ(wnl->DrawnCells.front().x, 390);
  wnl->ImgMouseDown(Qt::LeftButton, 130 + 64, 94 + 46);  // the Wednesday of row 2: day 4
  EXPECT_EQ(wnl->ShowDate.day, 4);
  wnl->ImgMouseDown(Qt::LeftButton, 130 + 65, 94 + 46);  // one pixel on: Thursday, day 5
  EXPECT_EQ(wnl->ShowDate.day, 5);
}

TEST_F(WnlTest, WindowTakesTheInterfaceScaling) {
  const int saved = UiFont.SizeStep;
  UiFont.SizeStep = 3;
  Make();
  UiFont.SizeStep = saved;
  EXPECT_EQ(UiFont.GetFontSize(wnl), 12);
  EXPECT_GT(wnl->Img->width(), 450);
  EXPECT_GT(wnl->width(), 542);
  Show(2024, 2, 10);
  EXPECT_EQ(wnl->Picture().width(), wnl->Img->width());
  EXPECT_EQ(wnl->DrawnCells[1].x - wnl->DrawnCells[0].x, wnl->Img->width() / 7);
}

TEST_F(WnlTest, PillarsAtLiChunAndAt23) {
  struct Case {
    const char* label;
    int y, mo, d, h, mi;
    const char* pillars;
    int eraYear;
    const char* zodiac;
  };
  const Case cases[] = {
      {"the minute before 立春", 2024, 2, 4, 16, 26, "癸卯年\n乙丑月\n戊戌日\n庚申时", 2023, "兔"},
      {"the minute of 立春", 2024, 2, 4, 16, 27, "甲辰年\n丙寅月\n戊戌日\n庚申时", 2024, "龙"},
      {"23 o'clock takes the next day", 2000, 1, 1, 23, 0, "己卯年\n丙子月\n己未日\n甲子时", 1999, "兔"},
      {"22 o'clock stays", 2000, 1, 1, 22, 59, "己卯年\n丙子月\n戊午日\n癸亥时", 1999, "兔"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Show(c.y, c.mo, c.d, c.h, c.mi);
    EXPECT_EQ(MemoU(wnl->MeoGanZhi), c.pillars);
    EXPECT_EQ(MemoU(wnl->MeoTitle), U(WnlEra.GetNianHao(c.eraYear)) + "  【" + c.zodiac + "年】");
  }
  // Shown -2500 is the astronomical year -2499.
  Show(-2500, 6, 1);
  EXPECT_EQ(MemoU(wnl->MeoTitle), U(WnlEra.GetNianHao(-2499)) + "  【蛇年】");
}

// 立春 is shown to the minute; when its exact moment lies inside that minute, the minute
// itself still belongs to the 丑 month, and the year pillar must stay with it.
TEST_F(WnlTest, InsideTheMinuteOfLiChunTheOldYearStaysWithTheOldMonth) {
  MYiDateEx cal;
  int found = 0;
  for (int y = 1900; y <= 2100 && !found; ++y) {
    DateTimeRec l{};
    cal.GetJieQiTime(static_cast<std::int16_t>(y), 2, true, l);
    std::int16_t terms[15];
    if (cal.GetMonthJieQi(l, terms) == 2) found = y;
  }
  ASSERT_NE(found, 0) << "no 立春 in 1900..2100 falls in the first half of its minute";
  DateTimeRec l{};
  cal.GetJieQiTime(static_cast<std::int16_t>(found), 2, true, l);
  auto lines = [&](const DateTimeRec& d) {
    Show(d.year, d.month, d.day, d.hour, d.minute);
    const std::string s = MemoU(wnl->MeoGanZhi);
    return std::pair{s.substr(0, s.find('\n', s.find('\n') + 1)), MemoU(wnl->MeoTitle)};
  };
  DateTimeRec before = l, after = l;
  before.minute = static_cast<std::int16_t>(l.minute - 1);  // whole minutes, no carry needed below
  after.minute = static_cast<std::int16_t>(l.minute + 1);
  ASSERT_TRUE(l.minute >= 1 && l.minute <= 58) << "pick another year";
  const auto b = lines(before), at = lines(l), a = lines(after);
  SCOPED_TRACE(found);
  EXPECT_EQ(at.first, b.first);    // year and month pillars of the old year
  EXPECT_EQ(at.second, b.second);  // its era names and animal
  EXPECT_NE(a.first, b.first);
  EXPECT_NE(a.second.substr(a.second.size() - 9), b.second.substr(b.second.size() - 9));
}

TEST_F(WnlTest, MenuHandsOverTheChartOrThePanel) {
  Open();
  ASSERT_EQ(FrmWnl, nullptr);
  // No chart: the panel's date (the pinned clock at start-up).
  w->mnuT_wnlClick();
  ASSERT_NE(FrmWnl, nullptr);
  EXPECT_TRUE(FrmWnl->isVisible());
  EXPECT_TRUE(FrmWnl->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(FrmWnl->ShowDate.year, 2008);
  EXPECT_EQ(FrmWnl->ShowDate.month, 5);
  EXPECT_EQ(FrmWnl->ShowDate.day, 12);
  EXPECT_EQ(FrmWnl->ShowDate.hour, 14);
  EXPECT_EQ(FrmWnl->ShowDate.minute, 28);

  // A lunar chart: the window gets the chart's solar moment, not the panel's numbers.
  w->EdtYear->SetText("2024");
  w->UpYear->SetPosition(124);
  w->CboM->setCurrentIndex(0);
  w->CboD->setCurrentIndex(0);
  w->CboH->setCurrentIndex(9);
  w->CboMinute->setCurrentIndex(5);
  w->RdoNong->setChecked(true);
  w->BtnPaiClick();
  ASSERT_TRUE(w->ChartValid);
  TFrmWnl* first = FrmWnl;
  first->showMinimized();
  w->mnuT_wnlClick();
  EXPECT_EQ(FrmWnl, first);  // the open window is reused and comes back
  EXPECT_FALSE(FrmWnl->windowState() & Qt::WindowMinimized);
  EXPECT_EQ(FrmWnl->ShowDate.year, 2024);
  EXPECT_EQ(FrmWnl->ShowDate.month, 2);
  EXPECT_EQ(FrmWnl->ShowDate.day, 10);
  EXPECT_EQ(FrmWnl->ShowDate.hour, 9);
  EXPECT_EQ(FrmWnl->ShowDate.minute, 5);

  // A failed cast leaves no chart: the panel's numbers again, taken as a solar date.
  w->EdtYear->SetText("1800");
  w->BtnPaiClick();
  ASSERT_FALSE(w->ChartValid);
  w->mnuT_wnlClick();
  EXPECT_EQ(FrmWnl->ShowDate.year, 2024);
  EXPECT_EQ(FrmWnl->ShowDate.month, 1);
  EXPECT_EQ(FrmWnl->ShowDate.day, 1);
}

TEST_F(WnlTest, ClosingClearsTheWindowAndTheNextCommandMakesANewOne) {
  Open();
  w->mnuT_wnlClick();
  QPointer<TFrmWnl> first = FrmWnl;
  ASSERT_FALSE(first.isNull());
  first->close();
  EXPECT_EQ(FrmWnl, nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(first.isNull());
  w->mnuT_wnl->trigger();  // the tools menu item
  ASSERT_NE(FrmWnl, nullptr);
  EXPECT_TRUE(FrmWnl->isVisible());
  EXPECT_EQ(FrmWnl->ShowDate.year, 2008);
  // The window goes with the main window.
  QPointer<TFrmWnl> second = FrmWnl;
  Free();
  EXPECT_TRUE(second.isNull());
  EXPECT_EQ(FrmWnl, nullptr);
}
