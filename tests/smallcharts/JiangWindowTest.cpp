// The first small method's window and the number entry: combo boxes, casting from the
// controls, the refusals and their messages, random draws and the help text.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <deque>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/GbkEdit.h"
#include "platform/qt/QtText.h"
#include "smallcharts/UntInNumber.h"
#include "smallcharts/UntJiangLiuRen.h"
#include "support/TestSupport.h"

namespace {

// Pins the clock and the random source for one test.
class SmallSeams {
 public:
  // Both lambdas capture this, so the object must outlive everything that asks for the time or a
  // draw. They read now_ when called, which is why it can be set after them. Declare it before a
  // window, whose constructor already reads the clock.
  explicit SmallSeams(DateTimeRec now) {
    smallcharts::SetLocalClock([this] { return now_; });
    smallcharts::SetRandomSource([this] {
      // With nothing queued a draw is 0. Queued values are handed out raw, and reducing them to a
      // range is left to the code under test.
      if (draws.empty()) return 0;
      int v = draws.front();
      draws.pop_front();
      return v;
    });
    now_ = now;
  }
  ~SmallSeams() {
    // Replaces the lambdas that point into this object before it goes away.
    smallcharts::SetLocalClock({});
    smallcharts::SetRandomSource({});
  }
  std::deque<int> draws;

 private:
  DateTimeRec now_{};
};

// Takes the text through GBK and back, so it compares with the UTF-8 literals of this file.
std::string ItemText(QComboBox* c, int i) { return U(qtext::ToGbk(c->itemText(i))); }

// The default -1 marks a refusal. Blanks are dropped at the ends but not inside, hex forms are
// refused, and both ends of the 64-bit range parse while one step beyond gives the default.
TEST(InNumber, StrToInt64Def) {
  struct Case {
    const char* text;
    std::int64_t want;
  };
  const std::vector<Case> cases = {
      {"42", 42},   {" 42 ", 42}, {"\t12\r\n", 12}, {"+7", 7}, {"-3", -3}, {"0", 0},
      {"4.2", -1},  {"abc", -1},  {"", -1},         {"  ", -1}, {"-", -1}, {"1 2", -1},
      {"0x10", -1}, {"$10", -1},  {"999999999999999999", 999999999999999999LL},
      {"9223372036854775807", INT64_MAX}, {"9223372036854775808", -1},
      {"-9223372036854775808", INT64_MIN}, {"-9223372036854775809", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(smallcharts::StrToInt64Def(c.text, -1), c.want) << "'" << c.text << "'";
}

// Stricter than StrToInt64Def: "-3" parses there as -3 but is refused here. Zero passes the dialog
// and is turned away later, by the window that asked (see NumberLesson).
TEST(InNumber, OkRefusesAnythingButAWholeNumber) {
  struct Case {
    const char* text;
    bool accepted;
  };
  for (const Case& c : std::vector<Case>{{" 42 ", true}, {"0", true}, {"4.2", false}, {"abc", false},
                                         {"-3", false}, {"", false}}) {
    SCOPED_TRACE(c.text);
    // A fresh script for each case, in place before the click, so asked holds only this case's
    // messages.
    dlg::TDialogScript script;
    TFrmInNumber d;
    d.EdtNum->SetText(c.text);
    d.BitBtn1Click();
    EXPECT_EQ(d.result() == QDialog::Accepted, c.accepted);
    if (c.accepted) {
      EXPECT_TRUE(script.asked.empty());
    } else {
      ASSERT_EQ(script.asked.size(), 1u);
      EXPECT_EQ(script.asked[0].kind, dlg::Kind::ShowMessage);
      EXPECT_EQ(script.asked[0].text, G("必须输入整数！"));
      EXPECT_EQ(d.EdtNum->selectedText(), d.EdtNum->text()) << "the whole text is selected";
    }
  }
}

TEST(InNumber, DefaultsAndTheRandomButton) {
  SmallSeams seams(DateTimeRec{2024, 2, 10, 10, 0});
  TFrmInNumber d;
  EXPECT_EQ(U(qtext::ToGbk(d.windowTitle())), "数字课盘");
  // The longest entry, eighteen nines, still fits in 64 bits, so a full field cannot overflow.
  EXPECT_EQ(d.EdtNum->MaxLength(), 18);
  // A draw is reduced by the size of the range and added to Min: 150 % 99 + 1 = 52 and 98 % 99 + 1
  // = 99, which is Max itself.
  seams.draws = {150, 98, 5, 7};
  d.Min = 1;
  d.Max = 99;
  d.Button1Click();
  EXPECT_EQ(d.Text(), "52");
  d.Button1Click();
  EXPECT_EQ(d.Text(), "99");
  d.Min = 1000;
  d.Max = 9999;
  // The range has 9000 values: 5 % 9000 + 1000 = 1005.
  d.Button1Click();
  EXPECT_EQ(d.Text(), "1005");
  // The size is 4 - 5 + 1 = 0, and a remainder by zero is undefined in C++, so this case must not
  // reach the division.
  d.Min = 5;
  d.Max = 4;  // an empty range counts the remainder as 0
  d.Button1Click();
  EXPECT_EQ(d.Text(), "5");
}

TEST(JiangWindow, CombosAndTheCurrentLunarDate) {
  SmallSeams seams(DateTimeRec{2024, 2, 10, 10, 30});  // lunar 2024-01-01
  TFrmJiangLiuRen w;
  EXPECT_EQ(U(qtext::ToGbk(w.windowTitle())), "小六壬一");
  // 1900 to 2100 with both ends counted, so the index is the year minus 1900.
  ASSERT_EQ(w.CboY->count(), 201);
  EXPECT_EQ(ItemText(w.CboY, 0), "1900年");
  EXPECT_EQ(ItemText(w.CboY, 200), "2100年");
  // Indexes 0 to 11 are the plain months, 12 to 23 the same months as leap months.
  ASSERT_EQ(w.CboM->count(), 24);
  EXPECT_EQ(ItemText(w.CboM, 0), "正月");
  EXPECT_EQ(ItemText(w.CboM, 11), "十二月");
  EXPECT_EQ(ItemText(w.CboM, 12), "闰正月");
  EXPECT_EQ(ItemText(w.CboM, 23), "闰十二月");
  ASSERT_EQ(w.CboD->count(), 30);
  EXPECT_EQ(ItemText(w.CboD, 0), "初一日");
  EXPECT_EQ(ItemText(w.CboD, 29), "三十日");
  ASSERT_EQ(w.CboH->count(), 24);
  // The list goes by clock hour, and a branch covers two of them: its place counted from 子 is
  // (hour + 1) / 2 % 12. Hours 1 and 2 both give 丑, and 23 wraps round to 子.
  const char* hours[] = {"0时子", "1时丑", "2时丑", "3时寅", "11时午", "12时午", "21时亥", "22时亥", "23时子"};
  const int idx[] = {0, 1, 2, 3, 11, 12, 21, 22, 23};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(ItemText(w.CboH, idx[i]), hours[i]);
  ASSERT_EQ(w.CboAge->count(), 100);
  EXPECT_EQ(ItemText(w.CboAge, 99), "100岁");
  ASSERT_EQ(w.CboLiuYue->count(), 12);
  EXPECT_EQ(ItemText(w.CboLiuYue, 11), "十二月");
  EXPECT_EQ(w.CboAge->currentIndex(), 0);
  EXPECT_EQ(w.CboLiuYue->currentIndex(), 0);

  // The constructor has already set these from the clock: 2024 - 1900 = 124, and 10:30 counts as
  // hour 10. It casts nothing.
  EXPECT_EQ(w.CboY->currentIndex(), 124);
  EXPECT_EQ(w.CboM->currentIndex(), 0);
  EXPECT_EQ(w.CboD->currentIndex(), 0);
  EXPECT_EQ(w.CboH->currentIndex(), 10);
  EXPECT_FALSE(w.ChartReady);
}

TEST(JiangWindow, NowButtonWithLeapMonthAndYearOutOfRange) {
  SmallSeams seams(DateTimeRec{2023, 3, 22, 15, 0});  // lunar 2023 闰二月 初一
  TFrmJiangLiuRen w;
  EXPECT_EQ(w.CboY->currentIndex(), 123);
  // Leap month n sits at 12 + n - 1, so 闰二月 is 13.
  EXPECT_EQ(w.CboM->currentIndex(), 13);
  EXPECT_EQ(w.CboD->currentIndex(), 0);
  EXPECT_EQ(w.CboH->currentIndex(), 15);

  // Takes the place of the clock set by seams, whose destructor still clears it.
  smallcharts::SetLocalClock([] { return DateTimeRec{2150, 5, 20, 7, 0}; });
  w.SbtoNowClick();
  EXPECT_EQ(w.CboY->currentIndex(), 100) << "a year outside the list shows 2000";
  DateTimeRec lunar{};
  MYiDateEx cal;
  // The expected day comes from the calendar class, as only the year falls back; day and hour
  // still follow the clock.
  cal.SolarToLunar(DateTimeRec{2150, 5, 20, 7, 0}, lunar);
  EXPECT_EQ(w.CboD->currentIndex(), lunar.day - 1);
  EXPECT_EQ(w.CboH->currentIndex(), 7);
}

// Year, day and hour are given as their real values, the year within 1900 to 2100. The month is a
// raw list index, so that leap months can be chosen too.
void SetDate(TFrmJiangLiuRen& w, int year, int monthIndex, int day, int hour) {
  w.CboY->setCurrentIndex(year - 1900);
  w.CboM->setCurrentIndex(monthIndex);
  w.CboD->setCurrentIndex(day - 1);
  w.CboH->setCurrentIndex(hour);
}

TEST(JiangWindow, CastsFromTheControls) {
  TempProgramDir dir;  // no analysis texts: the memo holds the fixed 天空 line alone
  SmallSeams seams(DateTimeRec{2024, 2, 10, 10, 30});
  TFrmJiangLiuRen w;
  SetDate(w, 2024, 2, 5, 10);
  w.ChkColorJiang->setChecked(true);
  w.BtnJiangClick();
  ASSERT_TRUE(w.ChartReady);
  EXPECT_EQ(w.Engine.Input.Mode, JiangTimeKe);
  EXPECT_TRUE(w.Engine.Input.WuXingColor);
  // Branches count from 子 = 1, so 巳, the branch of hour 10, is 6.
  EXPECT_EQ(w.Engine.Cells[2].Zhi, 6) << "the worked lesson: 赤口 巳";
  EXPECT_EQ(w.Engine.Input.Selected, 2);
  std::string memo = TQtJiangMemo::TextOf(w.MeoJiang);
  EXPECT_EQ(U(memo), "★天空临自身：看自身临喜神还是凶神，临喜神为好事成空，临凶神为凶事化无不凶。\n");
  EXPECT_NE(w.Picture.pixel(0, 0), 0u);

  // The second cast reuses the window, so every input must be read afresh. The age is the index
  // plus one: 24 gives 25.
  w.RdoWoman->setChecked(true);
  w.CboAge->setCurrentIndex(24);
  w.CboLiuYue->setCurrentIndex(10);
  SetDate(w, 2024, 2, 10, 14);
  w.BitBtn5Click();
  ASSERT_TRUE(w.ChartReady);
  EXPECT_EQ(w.Engine.Input.Mode, JiangLiuYue);
  EXPECT_EQ(w.Engine.Input.Sex, 0);
  EXPECT_EQ(w.Engine.Input.Age, 25);
  EXPECT_EQ(w.Engine.Input.LiuYue, 11);
  // TaiJi follows the chosen 流月 here, not the hour: 14 o'clock is 未, which would be 8.
  EXPECT_EQ(w.Engine.TaiJi, 1) << "十一月: 子";
  for (auto [button, mode] : std::vector<std::pair<void (TFrmJiangLiuRen::*)(), int>>{
           {&TFrmJiangLiuRen::BitBtn1Click, 0}, {&TFrmJiangLiuRen::BitBtn3Click, 1},
           {&TFrmJiangLiuRen::BitBtn4Click, 2}}) {
    (w.*button)();
    EXPECT_EQ(w.Engine.Input.Mode, mode);
    EXPECT_TRUE(w.ChartReady);
  }
}

TEST(JiangWindow, RandomLessonTakesTwoDraws) {
  SmallSeams seams(DateTimeRec{2024, 2, 10, 10, 30});
  TFrmJiangLiuRen w;
  // The order matters: 9 % 6 + 1 = 4 comes first, then 23 % 12 + 1 = 12. Swapped, the draws would
  // give 6 and 10. TaiJi keeps the branch modulo 12, so 12 becomes 0.
  seams.draws = {9, 23};
  w.BitBtn6Click();
  ASSERT_TRUE(w.ChartReady);
  EXPECT_EQ(w.Engine.Input.Rand6, 4);
  EXPECT_EQ(w.Engine.Input.Rand12, 12);
  EXPECT_EQ(w.Engine.TaiJi, 0);
}

TEST(JiangWindow, MissingLeapMonthShowsTheCalendarMessage) {
  SmallSeams seams(DateTimeRec{2024, 2, 10, 10, 30});
  TFrmJiangLiuRen w;
  // A good cast first, so that the cleared ChartReady below can only come from the failed one.
  w.BtnJiangClick();
  ASSERT_TRUE(w.ChartReady);
  dlg::TDialogScript script;
  SetDate(w, 2024, 12 + 2, 5, 10);  // 闰三月: 2024 has none
  w.BtnJiangClick();
  EXPECT_FALSE(w.ChartReady);
  ASSERT_EQ(script.asked.size(), 1u);
  EXPECT_EQ(script.asked[0].text, G("不存在这个农历日期，无法转换到公历！"));
  w.ImgJiangMouseDown(Qt::LeftButton, 300, 300);
  EXPECT_EQ(w.Engine.Input.Selected, -1) << "clicks are ignored after a failed cast";
}

TEST(JiangWindow, CheckBoxesBeforeAChartAreRefused) {
  SmallSeams seams(DateTimeRec{2024, 2, 10, 10, 30});
  TFrmJiangLiuRen w;
  dlg::TDialogScript script;
  // In Qt setChecked does not emit clicked, so the handler is called by hand. That makes exactly
  // one message for each box.
  w.ChkColorJiang->setChecked(true);
  w.ChkColorJiangClick();
  w.ChkTaiJi->setChecked(true);
  w.ChkTaiJiClick();
  ASSERT_EQ(script.asked.size(), 2u);
  EXPECT_EQ(script.asked[0].text, G("请先起课！"));
  EXPECT_EQ(script.asked[1].text, G("请先起课！"));
  EXPECT_TRUE(w.ChkColorJiang->isChecked()) << "the box keeps its state";
  SetDate(w, 2024, 2, 5, 10);
  // The refused clicks are not lost: the cast reads both boxes as they stand.
  w.BtnJiangClick();
  EXPECT_TRUE(w.Engine.Input.WuXingColor);
  EXPECT_TRUE(w.Engine.Input.ClickTaiJi);
}

TEST(JiangWindow, ClicksAndTheTaiJiBox) {
  SmallSeams seams(DateTimeRec{2024, 2, 10, 10, 30});
  TFrmJiangLiuRen w;
  SetDate(w, 2024, 2, 5, 10);
  w.BtnJiangClick();
  MJiangLiuRen& e = w.Engine;
  // The grid's measures are read after the cast instead of being fixed here. Cells run 0 to 2
  // along the top row and 3 to 5 along the bottom.
  int x = e.Left + e.CellW / 2, y = e.Top + e.CellH + e.CellH / 2;  // bottom left: 大安 亥
  // The right button selects nothing, so the cell chosen by the cast stays.
  w.ImgJiangMouseDown(Qt::RightButton, x, y);
  EXPECT_EQ(e.Input.Selected, 2);
  w.ImgJiangMouseDown(Qt::LeftButton, x, y);
  EXPECT_EQ(e.Input.Selected, 3);
  // With the box clear a click moves only the selection; TaiJi stays at the hour's branch, 巳 = 6.
  EXPECT_EQ(e.TaiJi, 6);
  w.ChkTaiJi->setChecked(true);
  w.ChkTaiJiClick();
  // 亥 is the twelfth branch, and 12 % 12 = 0.
  EXPECT_EQ(e.TaiJi, 0) << "the selected palace's branch becomes the 太极";
  w.ChkTaiJi->setChecked(false);
  w.ChkTaiJiClick();
  // Clearing the box brings back the hour's branch and also the cell chosen by the cast, dropping
  // the clicked one.
  EXPECT_EQ(e.TaiJi, 6);
  EXPECT_EQ(e.Input.Selected, 2);
  w.ChkColorJiang->setChecked(true);
  w.ChkColorJiangClick();
  EXPECT_TRUE(e.Input.WuXingColor);
}

// Answers the number dialog with a text and a result; records what was asked.
struct NumberAnswer {
  explicit NumberAnswer(std::string t, int r = dlg::idOk) : text(std::move(t)), result(r) {}
  std::string text;
  int result;
  std::vector<dlg::Request> asked;
  std::string label;
};

// The handler keeps a reference to the answer, so it must be removed before the answer leaves its
// scope. It types the text but never presses the dialog's OK button; the dialog's own check is
// skipped and the window has to judge the text itself.
void Install(NumberAnswer& a) {
  dlg::SetHandler([&a](const dlg::Request& r) {
    a.asked.push_back(r);
    dlg::Answer ans;
    if (r.kind == dlg::Kind::Modal) {
      auto* d = dynamic_cast<TFrmInNumber*>(r.dialog);
      if (d) {
        d->EdtNum->SetText(a.text);
        a.label = d->EdtNumLabel->text().toStdString();
        // The window sets the range for the random button before it opens the dialog.
        EXPECT_EQ(d->Min, 1);
        EXPECT_EQ(d->Max, 99);
      }
      ans.result = a.result;
    }
    return ans;
  });
}

TEST(JiangWindow, NumberLesson) {
  SmallSeams seams(DateTimeRec{2024, 2, 10, 10, 30});
  TFrmJiangLiuRen w;
  {
    NumberAnswer a(" 12 ");
    Install(a);
    w.BtnJiangRanClick();
    // Removed ahead of the assertions, because a failing ASSERT leaves the test at once.
    dlg::SetHandler({});
    ASSERT_EQ(a.asked.size(), 1u);
    EXPECT_EQ(a.asked[0].title, G("数字课盘"));
    EXPECT_EQ(a.label, "输入1-18位数 ");
    ASSERT_TRUE(w.ChartReady);
    EXPECT_EQ(w.Engine.Input.Mode, JiangNumberKe);
    EXPECT_EQ(w.Engine.Input.Number, 12);
    EXPECT_EQ(w.Engine.Cells[w.Engine.RiCell].DiShen, 5);
  }
  {
    NumberAnswer a("0");
    Install(a);
    w.BtnJiangRanClick();
    dlg::SetHandler({});
    // Two requests: the number dialog, then the refusal.
    ASSERT_EQ(a.asked.size(), 2u);
    EXPECT_EQ(a.asked[1].kind, dlg::Kind::ShowMessage);
    EXPECT_EQ(a.asked[1].text, G("数字必须大于0！"));
    EXPECT_TRUE(w.ChartReady) << "nothing cast: the previous chart stays";
    EXPECT_EQ(w.Engine.Input.Number, 12);
  }
  {
    // The text would be valid, so only the cancel keeps 7 from being cast.
    NumberAnswer a("7", dlg::idCancel);
    Install(a);
    w.BtnJiangRanClick();
    dlg::SetHandler({});
    EXPECT_EQ(a.asked.size(), 1u);
    EXPECT_EQ(w.Engine.Input.Number, 12);
  }
}

TEST(JiangWindow, HelpTextReplacesTheMemo) {
  TempProgramDir dir;
  SmallSeams seams(DateTimeRec{2024, 2, 10, 10, 30});
  ASSERT_TRUE(files::ForceDirectories(dir.file("resources")));
  // Written in GBK with CRLF line ends; the memo gives the lines back with plain \n.
  ASSERT_TRUE(files::WriteFile(dir.file("resources/JiangRenTxt.txt"), G("一、五行\r\n木火土金水\r\n")));
  TFrmJiangLiuRen w;
  // rfind from position 0 can match only at the start, so this checks how the opening text begins.
  EXPECT_EQ(U(TQtJiangMemo::TextOf(w.MeoJiang)).rfind("1：排时间、数字、随机三种测事课盘。\n\n2：", 0), 0u);
  w.BitBtn2Click();
  EXPECT_EQ(U(TQtJiangMemo::TextOf(w.MeoJiang)), "一、五行\n木火土金水\n");
}

TEST(JiangWindow, ClickOnAPalaceShowsItsAnalysis) {
  TempProgramDir dir;
  std::string texts;
  // Found relative to this source file, so the source tree must be present when the test runs.
  ASSERT_TRUE(files::ReadFile(files::ExtractFilePath(__FILE__) + "../../resources/program/resources/JiangRen.txt", texts));
  ASSERT_TRUE(files::ForceDirectories(dir.file("resources")));
  ASSERT_TRUE(files::WriteFile(dir.file("resources/JiangRen.txt"), texts));
  SmallSeams seams(DateTimeRec{2024, 2, 10, 10, 30});
  TFrmJiangLiuRen w;
  SetDate(w, 2024, 2, 5, 10);
  w.BtnJiangClick();
  MJiangLiuRen& e = w.Engine;
  w.ImgJiangMouseDown(Qt::LeftButton, e.Left + e.CellW / 2, e.Top + e.CellH / 2);  // top left: 留连 丑
  ASSERT_EQ(e.Input.Selected, 0);
  // The added line break lets the first block match the same "line start" search as the others.
  const std::string memo = "\n" + U(TQtJiangMemo::TextOf(w.MeoJiang));  // each block on a line of its own
  for (const char* opening : {"★小吉日加赤口时：小吉加赤口，", "★留连属火", "★勾陈:", "★勾陈临留连",
                              "★勾陈临子孙", "★子孙临留连", "★金星属金", "★天空临自身"})
    EXPECT_NE(memo.find(std::string("\n") + opening), std::string::npos) << opening << "\n" << memo;
}

TEST(JiangWindow, OpensModallyThroughTheSeam) {
  SmallSeams seams(DateTimeRec{2024, 2, 10, 10, 30});
  dlg::TDialogScript script;
  // The answer is queued before the window opens, since ShowJiangLiuRen asks for it during the
  // call.
  script.PushResult(dlg::idCancel);
  ShowJiangLiuRen(nullptr);
  ASSERT_EQ(script.asked.size(), 1u);
  EXPECT_EQ(script.asked[0].kind, dlg::Kind::Modal);
  EXPECT_EQ(script.asked[0].title, G("小六壬一"));
}

}  // namespace
