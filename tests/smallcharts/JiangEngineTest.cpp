// The first small method's engine: lessons, personal charts, kin, clicks and the 太极
// switch, worked out by hand from the counting rules; the memo texts and the shipped
// analysis file read against the engine's tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendar/NameTables.h"
#include "platform/Files.h"
#include "smallcharts/Jiangliuren.h"
#include "support/TestSupport.h"

namespace {

using namespace JiangNames;

// Branch, palace, star, spirit and kin indexes by their names, to keep the tables readable.
int Zhi(const char* n) {
  // Branch indexes start at 亥 = 0, so 子 is 1, 巳 is 6 and 戌 is 11; a count of 12 taken % 12
  // therefore lands on 亥. A name that is not in the table gives -1.
  for (int i = 0; i < 12; ++i)
    if (G(n) == CommonNames::DiZhiName[i]) return i;
  return -1;
}
// The name is converted with G before it is compared, because the engine's tables hold GBK bytes
// while the literals here are UTF-8. The first match wins, and -1 means no match.
int Find(const std::vector<AnsiString>& t, const char* n) {
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i] == G(n)) return static_cast<int>(i);
  return -1;
}
// Palace numbers follow the counting order, not the grid: 大安 0, 留连 1, 速喜 2, 赤口 3, 小吉 4, 空亡 5.
// DiShenToCell turns such a number into a grid cell, so 大安 sits in cell 3 and 空亡 in cell 4.
int Gong(const char* n) { return Find(DiShenName(), n); }
// Stars run 木星 0, 火星 1, 土星 2, 金星 3, 水星 4, 天空 5. A check for FiveStar == 0 below therefore finds
// the palace where the laying of the stars began.
int Star(const char* n) { return Find(FiveStarName(), n); }
int Shen(const char* n) { return Find(LiuShenName(), n); }
// 自身 has index 0, so a text row numbered kin * 6 + palace falls in the first six rows for the cell
// of the 太极.
int Qin(const char* n) { return Find(QinName(), n); }

// Month, day and hour are lunar values, and the minute stays 0. Fields not set here (Sex, Age,
// LiuYue, Number, the two draws) keep the struct's defaults, so a test that depends on one sets it
// on the returned copy.
JiangLiuRenInput Request(int mode, int y, int m, int d, int h) {
  JiangLiuRenInput in;
  in.Mode = static_cast<std::uint8_t>(mode);
  in.LunarDate = DateTimeRec{static_cast<std::int16_t>(y), static_cast<std::int16_t>(m),
                             static_cast<std::int16_t>(d), static_cast<std::int16_t>(h), 0};
  return in;
}

// One expected cell, written by names so that a wrong table index shows up as a mismatch instead
// of being copied into the expectation.
struct CellWant {
  const char* gong;
  const char* zhi;
  const char* star;
  const char* shen;
  const char* qin;
};

// The wanted cells are in grid order: top row left to right, then bottom row. The list must hold
// six entries, since the loop indexes it without checking its size.
void ExpectPlate(const MJiangLiuRen& e, const std::vector<CellWant>& want) {
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE("cell " + std::to_string(i));
    const JiangPalace& c = e.Cells[i];
    EXPECT_EQ(c.DiShen, Gong(want[i].gong));
    EXPECT_EQ(c.Zhi, Zhi(want[i].zhi));
    EXPECT_EQ(c.FiveStar, Star(want[i].star));
    EXPECT_EQ(c.LiuShen, Shen(want[i].shen));
    EXPECT_EQ(c.Qin, Qin(want[i].qin));
  }
}

// The invariant of every successful cast.
void ExpectWellFormed(const MJiangLiuRen& e) {
  // Two masks collect one bit per palace and per star. Six different values from 0 to 5 set all
  // six bits, 1+2+4+8+16+32 = 63, so a repeated value leaves a gap and fails the comparison at the
  // end.
  int palaces = 0, stars = 0, taiji = 0;
  for (int i = 0; i < 6; ++i) {
    const JiangPalace& c = e.Cells[i];
    palaces |= 1 << c.DiShen;
    stars |= 1 << c.FiveStar;
    // The grid layout is fixed: whatever the chart, a palace is always found in the cell that
    // DiShenToCell names for it.
    EXPECT_EQ(DiShenToCell[c.DiShen], i);
    // Going one palace on in counting order (空亡 wraps to 大安) moves the branch on by two. The six
    // branches are thus all different and all odd or all even in index, which is why exactly one
    // cell can hold the 太极.
    const JiangPalace& next = e.Cells[DiShenToCell[(c.DiShen + 1) % 6]];
    EXPECT_EQ(next.Zhi, (c.Zhi + 2) % 12);
    if (c.Zhi == e.TaiJi) ++taiji;
  }
  EXPECT_EQ(palaces, 63);
  EXPECT_EQ(stars, 63);
  EXPECT_EQ(taiji, 1);
}

// The worked lesson: 时间课 on lunar day 5 at hour 10.
TEST(JiangEngine, TimeLessonWorkedExample) {
  // The day count starts at 大安: day 5 gives (5-1) % 6 = 4, 小吉. Hour 10 is 巳, the sixth hour,
  // counted from the day palace: (4+6-1) % 6 = 3, 赤口. That palace takes 巳 and the others follow in
  // steps of two branches, while the stars start with 木星 on the day palace.
  MJiangLiuRen e;
  ASSERT_TRUE(e.Cast(Request(JiangTimeKe, 2024, 3, 5, 10))) << e.ErrorText;
  EXPECT_EQ(e.ShiZhi, Zhi("巳"));
  EXPECT_EQ(e.TaiJi, Zhi("巳"));
  ExpectPlate(e, {{"留连", "丑", "金星", "勾陈", "子孙"},
                  {"速喜", "卯", "水星", "青龙", "父母"},
                  {"赤口", "巳", "天空", "朱雀", "自身"},
                  {"大安", "亥", "土星", "玄武", "官鬼"},
                  {"空亡", "酉", "火星", "白虎", "妻财"},
                  {"小吉", "未", "木星", "螣蛇", "兄弟"}});
  EXPECT_EQ(e.RiCell, 5);   // 小吉
  EXPECT_EQ(e.ShiCell, 2);  // 赤口
  EXPECT_EQ(e.Cells[5].MarkCount, 1);
  EXPECT_EQ(e.Cells[5].Marks[0], 0);  // 日
  EXPECT_EQ(e.Cells[2].MarkCount, 1);
  EXPECT_EQ(e.Cells[2].Marks[0], 1);  // 时
  for (int i : {0, 1, 3, 4}) EXPECT_EQ(e.Cells[i].MarkCount, 0);
  // A lesson selects the 时 cell, which is also the one holding the 太极.
  EXPECT_EQ(e.Input.Selected, 2);
  EXPECT_EQ(e.Cells[0].WordByStar[0], 0) << "lessons carry no relation words";
  ExpectWellFormed(e);
}

TEST(JiangEngine, NatalWorkedExampleAndItsDaYun) {
  // Month 3 gives palace 2, day 10 counted from there gives (2+10-1) % 6 = 5, 空亡, and hour 未 (the
  // eighth) gives (5+8-1) % 6 = 0, 大安. Stars start at 空亡, branches at 大安 with 未, and the cell of
  // the hour, number 3, is selected.
  MJiangLiuRen e;
  ASSERT_TRUE(e.Cast(Request(JiangBenMing, 2024, 3, 10, 14)));
  EXPECT_EQ(e.TaiJi, Zhi("未"));
  ExpectPlate(e, {{"留连", "酉", "土星", "白虎", "子孙"},
                  {"速喜", "亥", "金星", "玄武", "妻财"},
                  {"赤口", "丑", "水星", "勾陈", "兄弟"},
                  {"大安", "未", "火星", "螣蛇", "自身"},
                  {"空亡", "巳", "木星", "朱雀", "父母"},
                  {"小吉", "卯", "天空", "青龙", "官鬼"}});
  EXPECT_EQ(std::string(e.Cells[3].WordByStar), G("父亲"));
  EXPECT_EQ(std::string(e.Cells[3].WordByZhi), G("自身"));
  EXPECT_EQ(std::string(e.Cells[3].WordByGong), G("正职"));
  EXPECT_EQ(e.Cells[5].WordByStar[0], 0) << "天空 has no word";
  EXPECT_EQ(e.Cells[4].WordByGong[0], 0) << "空亡 has no word";
  EXPECT_EQ(e.Input.Selected, 3);
  // The 日 and 时 marks belong to the lessons; a personal chart leaves every cell without them.
  for (const auto& c : e.Cells) EXPECT_EQ(c.MarkCount, 0);
  ExpectWellFormed(e);

  // The same engine object is cast again, so values left over from the natal chart would show
  // here. Age 25 moves two palaces on from 大安, one for each full ten years.
  JiangLiuRenInput in = Request(JiangDaYun, 2024, 3, 10, 14);
  in.Age = 25;
  ASSERT_TRUE(e.Cast(in));
  EXPECT_EQ(e.TaiJi, Zhi("亥"));  // two palaces on, to 速喜
  EXPECT_EQ(e.Cells[3].Zhi, Zhi("未")) << "the branches stay";
  EXPECT_EQ(e.Cells[3].FiveStar, Star("木星")) << "stars again from the palace of the hour";
  EXPECT_EQ(e.Cells[0].FiveStar, Star("火星"));
  EXPECT_EQ(e.Cells[1].Qin, Qin("自身"));
  EXPECT_EQ(e.Cells[3].Qin, Qin("官鬼"));  // 未 against 亥
  // The value to restore later is the one of this chart, 亥, and not the natal 未.
  EXPECT_EQ(e.InitTaiJi, e.TaiJi);
  ExpectWellFormed(e);
}

TEST(JiangEngine, WordsOfBranchDependOnSex) {
  // Only the words for 妻财 and 官鬼 are compared for both sexes: 妻财 reads 妻妾 for Sex 1 and 小人 for Sex
  // 0, while 官鬼 reads 小人 for Sex 1 and 夫君 for Sex 0.
  MJiangLiuRen e;
  JiangLiuRenInput in = Request(JiangBenMing, 2024, 3, 10, 14);  // 太极 未 (土)
  in.Sex = 1;
  ASSERT_TRUE(e.Cast(in));
  // 亥 (水) is overcome by 土: relation 妻财.
  EXPECT_EQ(std::string(e.Cells[1].WordByZhi), G("妻妾"));
  EXPECT_EQ(std::string(e.Cells[5].WordByZhi), G("小人"));  // 卯 官鬼
  EXPECT_EQ(std::string(e.Cells[2].WordByZhi), G("朋友"));  // 丑 兄弟, not the 太极
  EXPECT_EQ(std::string(e.Cells[0].WordByZhi), G("疾病"));  // 酉 子孙
  EXPECT_EQ(std::string(e.Cells[4].WordByZhi), G("贵人"));  // 巳 父母
  in.Sex = 0;
  ASSERT_TRUE(e.Cast(in));
  EXPECT_EQ(std::string(e.Cells[1].WordByZhi), G("小人"));
  EXPECT_EQ(std::string(e.Cells[5].WordByZhi), G("夫君"));
}

TEST(JiangEngine, HourTwentyThreeCountsOnTheNextDay) {
  MJiangLiuRen e;
  ASSERT_TRUE(e.Cast(Request(JiangTimeKe, 2024, 3, 5, 23)));
  // The engine keeps two dates: its own LunarDate, moved to the next day for counting, and the
  // request in Input, which must stay as entered.
  EXPECT_EQ(e.LunarDate.day, 6);
  EXPECT_EQ(e.Input.LunarDate.day, 5);
  EXPECT_EQ(e.ShiZhi, Zhi("子"));
  EXPECT_EQ(e.SolarDate.day, 13) << "the solar moment itself is not shifted";  // 2024-04-13
  EXPECT_EQ(e.SolarDate.hour, 23);
  // day count 6 -> 日 空亡; hour count 1 -> 时 on the same palace.
  EXPECT_EQ(e.RiCell, DiShenToCell[5]);
  EXPECT_EQ(e.ShiCell, e.RiCell);

  // The natal palaces use the next day too: month 3, day 6 (instead of 5), hour 子.
  ASSERT_TRUE(e.Cast(Request(JiangBenMing, 2024, 3, 5, 23)));
  // Adding 59 is the same as subtracting 1 modulo 6 without going below zero. Here r = (6+2+59) %
  // 6 = 1 and s = (1+1+59) % 6 = 1, so both counts end on 留连; with the unshifted day 5, r would be
  // 0.
  int y = 2, r = (6 + y + 59) % 6, s = (1 + r + 59) % 6;
  EXPECT_EQ(e.Cells[DiShenToCell[s]].Zhi, Zhi("子"));
  EXPECT_EQ(e.Cells[DiShenToCell[r]].FiveStar, 0);
}

TEST(JiangEngine, LiChunDecidesTheYearOfLiuNian) {
  // 立春 2024 falls on 2024-02-04 16:27, lunar 2023-12-25.
  struct Case {
    int hour;
    int liChunYear;
    const char* ganZhi;
  };
  // The two hours lie on either side of the solar term on the same lunar day, so only the hour can
  // change the result. At 16:00 the year is still 癸卯, at 17:00 it is 甲辰.
  for (const Case& c : std::vector<Case>{{16, 2023, "癸卯"}, {17, 2024, "甲辰"}}) {
    SCOPED_TRACE(c.hour);
    MJiangLiuRen e;
    JiangLiuRenInput in = Request(JiangLiuNian, 2023, 12, 25, c.hour);
    // Age 1 is the year of birth itself, so the 流年 must carry the name of LiChunYear with nothing
    // added.
    in.Age = 1;
    ASSERT_TRUE(e.Cast(in));
    EXPECT_EQ(e.SolarDate.year, 2024);
    EXPECT_EQ(e.LiChunYear, c.liChunYear);
    // LiuNian is a number in the cycle of sixty: its remainder by 10 picks the stem and its
    // remainder by 12 the branch, and that branch is also the 太极 of the chart.
    std::string gz = std::string(CommonNames::TianGanName[e.LiuNian % 10]) + CommonNames::DiZhiName[e.LiuNian % 12];
    EXPECT_EQ(gz, G(c.ganZhi));
    EXPECT_EQ(e.TaiJi, e.LiuNian % 12);
  }
}

TEST(JiangEngine, NumberLessonDayPalace) {
  struct Case {
    long long number;
    const char* gong;
  };
  // The palace is (number - 1) % 6, so multiples of six give 空亡. The eighteen nines leave
  // remainder 3 and give 速喜; they do not fit in 32 bits, so the number has to be reduced in its
  // full width.
  for (const Case& c : std::vector<Case>{{1, "大安"}, {7, "大安"}, {6, "空亡"}, {12, "空亡"},
                                         {600, "空亡"}, {3, "速喜"}, {999999999999999999LL, "速喜"}}) {
    SCOPED_TRACE(c.number);
    MJiangLiuRen e;
    JiangLiuRenInput in = Request(JiangNumberKe, 2024, 3, 5, 10);
    in.Number = c.number;
    ASSERT_TRUE(e.Cast(in));
    EXPECT_EQ(e.Cells[e.RiCell].DiShen, Gong(c.gong));
    EXPECT_EQ(e.Cells[e.RiCell].Marks[0], 0);
    ExpectWellFormed(e);
  }
}

TEST(JiangEngine, RandomLessonUsesTheDraws) {
  // All 72 pairs of draws are tried. The first draw is the day palace counted from 1; the second
  // is both the hour count from that palace and the branch of the 太极.
  for (int r6 = 1; r6 <= 6; ++r6)
    for (int r12 = 1; r12 <= 12; ++r12) {
      SCOPED_TRACE(std::to_string(r6) + "-" + std::to_string(r12));
      MJiangLiuRen e;
      JiangLiuRenInput in = Request(JiangRandomKe, 2024, 3, 5, 10);
      in.Rand6 = static_cast<std::int16_t>(r6);
      in.Rand12 = static_cast<std::int16_t>(r12);
      ASSERT_TRUE(e.Cast(in));
      int d = r6 - 1;
      EXPECT_EQ(e.Cells[e.RiCell].DiShen, d);
      // The hour count starts on the day palace itself, hence the - 1 hidden in + 59. With r6 = 2
      // and r12 = 3, d is 1 and the 时 palace is (3+1+59) % 6 = 3.
      EXPECT_EQ(e.Cells[e.ShiCell].DiShen, (r12 + d + 59) % 6);
      EXPECT_EQ(e.TaiJi, r12 % 12);
      EXPECT_EQ(e.Cells[e.ShiCell].Zhi, r12 % 12) << "branches start with the 太极 on the 时 palace";
      ExpectWellFormed(e);
      if (r12 == 12) {
        EXPECT_EQ(e.Cells[e.ShiCell].DiShen, (d + 5) % 6) << "亥: the palace before 日";
      }
    }
}

TEST(JiangEngine, CoincidingPalacesCarryBothMarkersDayFirst) {
  // An hour count of 1 moves no palace and a count of 7 moves six, a full round, so both end on
  // the day palace. Hours 11 and 12 are the two halves of the same 午 hour.
  for (int hour : {0, 11, 12}) {  // 子, 午, 午: hour counts 1 and 7
    SCOPED_TRACE(hour);
    MJiangLiuRen e;
    ASSERT_TRUE(e.Cast(Request(JiangTimeKe, 2024, 3, 5, hour)));
    EXPECT_EQ(e.RiCell, e.ShiCell);
    const JiangPalace& c = e.Cells[e.RiCell];
    ASSERT_EQ(c.MarkCount, 2);
    EXPECT_EQ(c.Marks[0], 0);
    EXPECT_EQ(c.Marks[1], 1);
  }
}

TEST(JiangEngine, KinOfEarthBranches) {
  struct Case {
    const char* taiji;
    const char* zhi;
    const char* qin;
  };
  // For a 太极 that is not earth, the table names one earth branch that counts as 兄弟 (亥 with 丑, 子
  // with 辰), while the other earth branches listed follow the plain relation of the elements. For
  // an earth 太极, other earth branches are 兄弟 and only its own branch is 自身.
  const std::vector<Case> cases = {
      {"亥", "丑", "兄弟"}, {"亥", "辰", "官鬼"}, {"亥", "未", "官鬼"}, {"亥", "戌", "官鬼"},
      {"子", "辰", "兄弟"}, {"子", "丑", "官鬼"}, {"寅", "辰", "兄弟"}, {"寅", "戌", "妻财"},
      {"卯", "未", "兄弟"}, {"卯", "丑", "妻财"}, {"巳", "未", "兄弟"}, {"巳", "辰", "子孙"},
      {"午", "戌", "兄弟"}, {"午", "丑", "子孙"}, {"申", "戌", "兄弟"}, {"申", "辰", "父母"},
      {"酉", "丑", "兄弟"}, {"酉", "未", "父母"}, {"辰", "丑", "兄弟"}, {"辰", "未", "兄弟"},
      {"辰", "戌", "兄弟"}, {"辰", "子", "妻财"}, {"辰", "辰", "自身"}, {"辰", "寅", "官鬼"},
      {"辰", "申", "子孙"}, {"辰", "午", "父母"}, {"子", "亥", "兄弟"}, {"子", "寅", "子孙"},
      {"子", "午", "妻财"}, {"子", "申", "父母"}, {"子", "巳", "妻财"}, {"午", "子", "官鬼"},
  };
  MJiangLiuRen e;
  for (const Case& c : cases) {
    // GetQin needs nothing but TaiJi and the branch passed in, so the field is set directly and no
    // cast is made.
    e.TaiJi = static_cast<std::int16_t>(Zhi(c.taiji));
    EXPECT_EQ(e.GetQin(Zhi(c.zhi)), Qin(c.qin)) << c.taiji << " " << c.zhi;
  }
}

TEST(JiangEngine, DaYunAndLiuNianOffsets) {
  const JiangLiuRenInput natal = Request(JiangBenMing, 2024, 3, 10, 14);
  MJiangLiuRen base;
  ASSERT_TRUE(base.Cast(natal));
  const int natalPalace = base.Cells[base.Input.Selected].DiShen;  // 大安
  struct Case {
    int age;
    int dayunMove;
    int liunianOffset;
  };
  // Each ten full years move the 大运 by one palace. The 流年 offset is the age's last digit, except
  // below ten, where counting starts at age 1: age 9 gives 8. Age 25 goes from 大安 to palace 2 and
  // then to (2+5) % 6 = 1, 留连; age 100 moves ten palaces, which is four after a full round.
  for (const Case& c : std::vector<Case>{{1, 0, 0}, {9, 0, 8}, {10, 1, 0}, {19, 1, 9}, {25, 2, 5}, {100, 10, 0}}) {
    SCOPED_TRACE(c.age);
    MJiangLiuRen e;
    JiangLiuRenInput in = natal;
    in.Mode = JiangDaYun;
    in.Age = static_cast<std::int16_t>(c.age);
    ASSERT_TRUE(e.Cast(in));
    int dayunPalace = (natalPalace + c.dayunMove) % 6;
    EXPECT_EQ(e.Cells[e.Input.Selected].DiShen, dayunPalace);

    in.Mode = JiangLiuNian;
    ASSERT_TRUE(e.Cast(in));
    // The selected cell is where the 太极 was placed, so it tells the palace of the 流年 without
    // repeating the engine's count.
    EXPECT_EQ(e.TaiJi, e.LiuNian % 12);
    EXPECT_EQ(e.Cells[e.Input.Selected].DiShen, (dayunPalace + c.liunianOffset) % 6);
    EXPECT_EQ(e.Cells[DiShenToCell[dayunPalace]].FiveStar, 0) << "stars from the 大运 palace";
    ExpectWellFormed(e);

    in.Mode = JiangLiuYue;
    in.LiuYue = 1;  // 正月: 寅
    // Read before the next cast, which overwrites the chart. The 流月 is counted from this palace:
    // the first month is one palace on, and the stars start on the 流年 palace itself.
    int liunianPalace = e.Cells[e.Input.Selected].DiShen;
    ASSERT_TRUE(e.Cast(in));
    EXPECT_EQ(e.TaiJi, Zhi("寅"));
    EXPECT_EQ(e.Cells[e.Input.Selected].DiShen, (liunianPalace + 1) % 6);
    EXPECT_EQ(e.Cells[DiShenToCell[liunianPalace]].FiveStar, 0);
    ExpectWellFormed(e);
  }
}

TEST(JiangEngine, EveryModeWellFormedOverAYear) {
  // Days stop at 29 because every lunar month has at least that many, so no cast may fail here.
  // The ages run from 4 to 99 and the numbers stay above zero.
  for (int m = 1; m <= 12; ++m)
    for (int d = 1; d <= 29; d += 4)
      for (int h = 0; h < 24; h += 5)
        for (int mode : {0, 1, 2, 3, 11, 12}) {
          MJiangLiuRen e;
          JiangLiuRenInput in = Request(mode, 2025, m, d, h);
          in.Age = static_cast<std::int16_t>(d * 3 + m);
          in.LiuYue = static_cast<std::int16_t>(m);
          in.Number = d * 7 + h;
          ASSERT_TRUE(e.Cast(in)) << m << "/" << d;
          ExpectWellFormed(e);
        }
}

TEST(JiangEngine, MissingLunarDateFailsAndClears) {
  MJiangLiuRen e;
  // The first cast fills the cells, so that the zeros checked after the failing one show that the
  // old chart was cleared and not that the engine was still empty.
  ASSERT_TRUE(e.Cast(Request(JiangTimeKe, 2024, 3, 5, 10)));
  JiangLiuRenInput in = Request(JiangTimeKe, 2024, 3, 5, 10);
  in.Leap = 1;  // 2024 has no leap month
  EXPECT_FALSE(e.Cast(in));
  EXPECT_EQ(e.ErrorText, kLunarDateMissing);
  EXPECT_EQ(e.ErrorText, G("不存在这个农历日期，无法转换到公历！"));
  for (const auto& c : e.Cells) EXPECT_EQ(c.Zhi + c.DiShen + c.MarkCount, 0);
  // 2024's twelfth month has 29 days.
  EXPECT_FALSE(e.Cast(Request(JiangBenMing, 2024, 12, 30, 10)));
  // A good cast after a failed one must also clear the message, or the old error would stay with a
  // valid chart.
  ASSERT_TRUE(e.Cast(Request(JiangBenMing, 2024, 12, 29, 10)));
  EXPECT_TRUE(e.ErrorText.empty());
}

// Clicks need the grid bounds a drawing leaves; set them as a 3 x 2 grid of 100 x 100.
void SetGrid(MJiangLiuRen& e) {
  // Cells are numbered row * 3 + column. With these bounds x = 150 is column 1 and y = 200 is row
  // 1, which makes cell 4.
  e.Left = 10;
  e.Top = 50;
  e.Right = 310;
  e.Bottom = 250;
  e.CellW = 100;
  e.CellH = 100;
}

TEST(JiangEngine, ClicksSelectAndDeselect) {
  MJiangLiuRen e;
  ASSERT_TRUE(e.Cast(Request(JiangTimeKe, 2024, 3, 5, 10)));
  SetGrid(e);
  ASSERT_EQ(e.Input.Selected, 2);
  e.Click(10, 100);  // on the frame line: ignored
  EXPECT_EQ(e.Input.Selected, 2);
  // The y value equals Bottom, so this point is on the lower frame line and is ignored like the
  // one on the left line.
  e.Click(150, 250);
  EXPECT_EQ(e.Input.Selected, 2);
  e.Click(150, 200);  // bottom middle
  EXPECT_EQ(e.Input.Selected, 4);
  e.Click(160, 210);  // again: deselects
  EXPECT_EQ(e.Input.Selected, -1);
  // One pixel inside the top left corner already counts as cell 0.
  e.Click(11, 51);
  EXPECT_EQ(e.Input.Selected, 0);
  EXPECT_EQ(e.TaiJi, Zhi("巳")) << "without 点击转太极 the 太极 stays";
}

TEST(JiangEngine, ClickTaiJiMovesAndRestores) {
  MJiangLiuRen e;
  ASSERT_TRUE(e.Cast(Request(JiangTimeKe, 2024, 3, 5, 10)));
  SetGrid(e);
  e.SetTaiJi(true);  // the selected cell already holds the 太极: nothing changes
  EXPECT_EQ(e.TaiJi, Zhi("巳"));
  e.Click(250, 100);  // the cell of the 太极 again: deselects only
  EXPECT_EQ(e.Input.Selected, -1);
  EXPECT_EQ(e.TaiJi, Zhi("巳"));
  // With the switch on, a click on a new cell both selects it and makes its branch the 太极. All kin
  // are then worked out again against 亥, while the branches, stars and spirits of the lesson stay
  // where the cast put them.
  e.Click(50, 200);  // 大安 亥
  EXPECT_EQ(e.Input.Selected, 3);
  EXPECT_EQ(e.TaiJi, Zhi("亥"));
  EXPECT_EQ(e.Cells[3].Qin, Qin("自身"));
  EXPECT_EQ(e.Cells[0].Qin, Qin("兄弟"));  // 丑 against 亥
  EXPECT_EQ(e.Cells[2].Qin, Qin("妻财"));  // 巳 火 overcome by 水
  EXPECT_EQ(e.Cells[0].LiuShen, Shen("勾陈")) << "lessons keep their spirits";
  EXPECT_EQ(e.Cells[5].FiveStar, Star("木星"));

  e.Click(50, 200);  // deselect; the 太极 stays
  EXPECT_EQ(e.Input.Selected, -1);
  // Nothing is selected at this point, so the cell cannot come from the current selection; it is
  // found from the 太极 of the cast, 巳 in cell 2.
  e.SetTaiJi(false);  // restores the cast's 太极 and selects its cell
  EXPECT_EQ(e.TaiJi, Zhi("巳"));
  EXPECT_EQ(e.Input.Selected, 2);
  EXPECT_EQ(e.Cells[2].Qin, Qin("自身"));
  EXPECT_EQ(e.Cells[3].Qin, Qin("官鬼"));
}

TEST(JiangEngine, ClickTaiJiInPersonalChartRecomputesWords) {
  MJiangLiuRen e;
  ASSERT_TRUE(e.Cast(Request(JiangBenMing, 2024, 3, 10, 14)));
  SetGrid(e);
  // The flag is set directly instead of through SetTaiJi, so the first 太极 to change is the one
  // moved by the click.
  e.Input.ClickTaiJi = true;
  e.Click(150, 100);  // 速喜 亥
  EXPECT_EQ(e.TaiJi, Zhi("亥"));
  EXPECT_EQ(std::string(e.Cells[1].WordByZhi), G("自身"));
  EXPECT_EQ(std::string(e.Cells[3].WordByZhi), G("小人")) << "未 is 官鬼 of 亥 for a man";
  EXPECT_EQ(e.Cells[3].Qin, Qin("官鬼"));
  // InitTaiJi keeps the value of the cast through the click; without it there would be nothing to
  // go back to.
  EXPECT_EQ(e.InitTaiJi, Zhi("未"));
}

// ---- texts ----

// A resource of numbered rows ("<section> <index>"), enough to see which row each block took.
std::string NumberedResource() {
  struct Sec {
    const char* name;
    int rows;
  };
  const Sec secs[] = {{"DiShen_Def", 6},    {"DiShen_RiShi", 36}, {"LiuShenDef", 6},    {"LiuShen_Di", 36},
                      {"LiuShen_Qin", 36},  {"FiveStar_Def", 6},  {"Qin_DiShen", 36},   {"M_Qin_DiShen", 36},
                      {"M_Shen_Qin", 36},   {"M_Shen_DiShen", 36}};
  // The line before the first header must not turn up in any block. Every row carries its section
  // name and index, so a block taken from the wrong section or row can be recognised by its text.
  std::string s = "text outside every section\r\n";
  for (const Sec& sec : secs) {
    s += std::string("[") + sec.name + "]\r\n";
    for (int i = 0; i < sec.rows; ++i) s += std::string(sec.name) + " " + std::to_string(i) + "\r\n";
    s += "[end]\r\n\r\n";
  }
  return s;
}

// Records each block as one entry. Clear empties the list, so after a click it holds the new text
// alone and tests can compare the whole memo, including its order.
struct TMemoLines : MJiangMemo {
  std::vector<std::string> blocks;
  void Clear() override { blocks.clear(); }
  void Add(const std::string& t) override { blocks.push_back(t); }
};

// The body is already GBK and must not go through G again; only the star is converted here.
std::string Block(const std::string& gbkBody) { return G("★") + gbkBody + "\r\n"; }

TEST(JiangTexts, LessonMemoOfTheWorkedExample) {
  MJiangLiuRen e;
  TMemoLines memo;
  // Both the memo and the texts have to be in place before the cast, since the cast itself writes
  // the blocks.
  e.Memo = &memo;
  e.LoadLines(NumberedResource());
  ASSERT_TRUE(e.Cast(Request(JiangTimeKe, 2024, 3, 5, 10)));
  // Row numbers are first * 6 + second: 小吉 with 赤口 is 4*6+3 = 27, 朱雀 on 赤口 is 2*6+3 = 15, 朱雀 on 自身
  // is 2*6+0 = 12 and 自身 on 赤口 is 0*6+3 = 3.
  std::vector<std::string> want = {
      G("★小吉日加赤口时：") + "DiShen_RiShi 27\r\n",
      Block("DiShen_Def 3"),
      Block("LiuShenDef 2"),
      Block("LiuShen_Di 15"),
      Block("LiuShen_Qin 12"),
      Block("Qin_DiShen 3"),
      Block("FiveStar_Def 5"),
      Block(G("天空临自身：看自身临喜神还是凶神，临喜神为好事成空，临凶神为凶事化无不凶。")),
  };
  EXPECT_EQ(memo.blocks, want);

  SetGrid(e);
  e.Click(250, 100);  // deselect: the cell blocks go
  // The day-hour line and the 天空 line describe the whole chart, so they remain when no cell is
  // selected.
  EXPECT_EQ(memo.blocks, (std::vector<std::string>{want.front(), want.back()}));
}

TEST(JiangTexts, LessonWithCoincidingPalacesHasNoDayHourLine) {
  MJiangLiuRen e;
  TMemoLines memo;
  e.Memo = &memo;
  e.LoadLines(NumberedResource());
  ASSERT_TRUE(e.Cast(Request(JiangTimeKe, 2024, 3, 5, 0)));
  ASSERT_FALSE(memo.blocks.empty());
  EXPECT_EQ(memo.blocks[0].rfind(G("★DiShen_Def"), 0), 0u) << U(memo.blocks[0]);
  // One block fewer than the eight of the worked example.
  EXPECT_EQ(memo.blocks.size(), 7u);
}

TEST(JiangTexts, PersonalMemoWithShouKe) {
  MJiangLiuRen e;
  TMemoLines memo;
  e.Memo = &memo;
  e.LoadLines(NumberedResource());
  JiangLiuRenInput in = Request(JiangDaYun, 2024, 3, 10, 14);
  in.Age = 25;  // 太极 亥 on 速喜; stars from 大安
  ASSERT_TRUE(e.Cast(in));
  const JiangPalace& sel = e.Cells[e.Input.Selected];
  ASSERT_EQ(e.Input.Selected, 1);
  // The three 受克 sentences are joined into one string because the engine adds them as a single
  // block. The last three blocks belong to the selected cell and take their row numbers from its
  // kin, spirit and palace.
  std::vector<std::string> want = {
      Block(PersonalitySentence()[Gong("速喜")]),
      // In grid order: 留连 火星 over 酉 (父母), 速喜 土星 over 亥 (自身), 大安 木星 over 未 (官鬼).
      Block(G("父母受克主父母无能力，不能得祖业家产。无贵人，或贵人无能力帮你。")) +
          Block(G("自身受克主自己不吉，求借无望，谋事不顺，诸事不顺利。")) +
          Block(G("官鬼受克主求官求职不利，多是非，官讼之事败诉，女子求婚不顺利。")),
      Block(TianKongSentence()[e.Cells[DiShenToCell[5]].Qin]),
      Block("M_Qin_DiShen " + std::to_string(sel.Qin * 6 + sel.DiShen)),
      Block("M_Shen_Qin " + std::to_string(sel.LiuShen * 6 + sel.Qin)),
      Block("M_Shen_DiShen " + std::to_string(sel.LiuShen * 6 + sel.DiShen)),
  };
  // The stars start with 木星 on 大安, so the sixth, 天空, falls on 空亡; the 天空 sentence above is chosen
  // by the kin of that cell.
  EXPECT_EQ(e.Cells[DiShenToCell[5]].FiveStar, Star("天空"));
  EXPECT_EQ(memo.blocks, want);
}

TEST(JiangTexts, NatalMemoWithoutShouKe) {
  MJiangLiuRen e;
  TMemoLines memo;
  e.Memo = &memo;
  ASSERT_TRUE(e.Cast(Request(JiangBenMing, 2024, 3, 10, 14)));
  // No analysis texts loaded: only the fixed sentences; no star overcomes its branch here.
  std::vector<std::string> want = {
      Block(G("大安为人安稳，做事稳当，不毛草，为人精明，比较固执。")),
      Block(G("天空临官鬼：主事业空，无官职。")),
  };
  EXPECT_EQ(memo.blocks, want);
}

TEST(JiangTexts, ReadSectionFindsNamesLooselyAndStopsAtEnd) {
  MJiangLiuRen e;
  // The input mixes the cases to be tolerated: case and outer blanks in a header, CRLF, LF and
  // lone CR as line ends, and empty lines between rows. Only a line that is exactly [end] after
  // trimming, in either case, closes a section; the inner blanks make [ End ] an ordinary row.
  e.LoadLines(std::string("[a]\r\nfirst\r\n[END]\r\n  [dishen_def] \t\r\n  one  \r\n\r\ntwo\n[ End ]\r\nx\r\n[end]\r\n") +
              "[DiShen_Def]\r\nsecond\r\n[end]\r\n[Qin_DiShen]\r\nrow\r\n[empty]\r\n[end]\r\n[open]\rlast\r");
  std::vector<AnsiString> rows;
  ASSERT_TRUE(e.ReadSection("[DiShen_Def]", rows));
  EXPECT_EQ(rows, (std::vector<AnsiString>{"one", "two", "[ End ]", "x"})) << "the first section of a name wins";
  ASSERT_TRUE(e.ReadSection("[open]", rows));
  EXPECT_EQ(rows, (std::vector<AnsiString>{"last"})) << "without [end] a section runs to the end";
  // A failed search must also empty the caller's list, which still holds the row of the previous
  // section. A section that is found but has no rows counts as a failure too.
  EXPECT_FALSE(e.ReadSection("[missing]", rows));
  EXPECT_TRUE(rows.empty());
  EXPECT_FALSE(e.ReadSection("[empty]", rows));
  // Chinese bytes compare exactly: a trail byte that looks like a letter keeps its case.
  e.LoadLines(G("[大安]") + "\r\nrow\r\n[end]\r\n");
  EXPECT_TRUE(e.ReadSection(G("[大安]"), rows));
}

TEST(JiangTexts, ShortSectionsLeaveOutTheirBlocks) {
  MJiangLiuRen e;
  TMemoLines memo;
  e.Memo = &memo;
  // The lesson asks for row 27 of the first section, which has one row, and for row 3 of the
  // second, which has just enough. A block whose row is out of range is dropped, and the sentence
  // built into the engine follows as usual.
  e.LoadLines("[DiShen_RiShi]\r\nonly\r\n[end]\r\n[DiShen_Def]\r\nd0\r\nd1\r\nd2\r\nd3\r\n[end]\r\n");
  ASSERT_TRUE(e.Cast(Request(JiangTimeKe, 2024, 3, 5, 10)));
  std::vector<std::string> want = {Block("d3"), Block(TianKongSentence()[0])};
  EXPECT_EQ(memo.blocks, want);
}

TEST(JiangTexts, MissingTextFileLeavesOnlyTheTianKongLine) {
  TempProgramDir dir;
  MJiangLiuRen e;
  TMemoLines memo;
  // Init reports the missing file but still attaches the memo; otherwise the cast below could not
  // add its one block.
  EXPECT_FALSE(e.Init(nullptr, &memo)) << "no file in a fresh folder";
  EXPECT_TRUE(e.Lines.empty());
  ASSERT_TRUE(e.Cast(Request(JiangTimeKe, 2024, 3, 5, 10)));
  EXPECT_EQ(memo.blocks.size(), 1u) << "the 天空 line alone";
}

// ---- the shipped analysis texts ----

std::string ShippedTexts() {
  // The path is built from the location of this source file, so the source tree must be in place
  // when the test runs.
  std::string here = __FILE__;  // .../tests/smallcharts/JiangEngineTest.cpp
  std::string data;
  files::ReadFile(files::ExtractFilePath(here) + "../../resources/program/resources/JiangRen.txt", data);
  return data;
}

// The engine's rows of one section of the shipped file.
std::vector<AnsiString> ShippedRows(const char* section) {
  // Rows are read through the engine's own parser, so they match what it would show. A missing
  // section gives an empty list, which is why callers check the size before they index.
  MJiangLiuRen e;
  e.LoadLines(ShippedTexts());
  std::vector<AnsiString> rows;
  e.ReadSection(std::string("[") + section + "]", rows);
  return rows;
}

// Searching backwards from position 0 can match only at the start of the string, so the rest of a
// long row is not scanned.
bool StartsWith(const std::string& s, const std::string& head) { return s.rfind(head, 0) == 0; }
bool HasAny(const std::string& s, const std::vector<const char*>& utf8Words) {
  for (const char* w : utf8Words)
    if (s.find(G(w)) != std::string::npos) return true;
  return false;
}

TEST(JiangTexts, ShippedTextsHoldTheTenSectionsInOrder) {
  const std::string data = ShippedTexts();
  ASSERT_FALSE(data.empty());
  // The assertion ends the test at the first line feed without a carriage return before it,
  // instead of reporting every line of the file.
  for (std::size_t i = 0; i < data.size(); ++i)
    if (data[i] == '\n') ASSERT_TRUE(i > 0 && data[i - 1] == '\r') << "bare LF at byte " << i;
  // The three bytes are the UTF-8 form of U+FFFD, the character put in place of bytes that cannot
  // be converted.
  EXPECT_EQ(U(data).find("\xEF\xBF\xBD"), std::string::npos) << "not valid GBK";

  struct Sec {
    const char* name;
    std::size_t rows;
  };
  const std::vector<Sec> secs = {{"DiShen_Def", 6},   {"DiShen_RiShi", 36}, {"LiuShenDef", 6},   {"LiuShen_Di", 36},
                                 {"LiuShen_Qin", 36}, {"FiveStar_Def", 6},  {"Qin_DiShen", 36},  {"M_Qin_DiShen", 36},
                                 {"M_Shen_Qin", 36},  {"M_Shen_DiShen", 36}};
  MJiangLiuRen e;
  e.LoadLines(data);
  std::vector<std::string> order;
  // A header is taken to be any bracketed line except [end]. Comparing the whole list finds
  // missing, extra, repeated and misplaced sections at once.
  for (const auto& line : e.Lines)
    if (line.size() > 2 && line.front() == '[' && line.back() == ']' && line != "[end]") order.push_back(line);
  std::vector<std::string> want;
  for (const Sec& s : secs) want.push_back(std::string("[") + s.name + "]");
  EXPECT_EQ(order, want);
  for (const Sec& s : secs) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(ShippedRows(s.name).size(), s.rows);
  }

  const auto riShi = ShippedRows("DiShen_RiShi"), shenDef = ShippedRows("LiuShenDef"), shenDi = ShippedRows("LiuShen_Di");
  ASSERT_EQ(riShi.size(), 36u);
  ASSERT_EQ(shenDi.size(), 36u);
  ASSERT_EQ(shenDef.size(), 6u);
  for (int d = 0; d < 6; ++d)
    for (int s = 0; s < 6; ++s) {
      const std::string head = DiShenName()[d] + G("加") + DiShenName()[s];
      const std::string& row = riShi[d * 6 + s];
      SCOPED_TRACE(U(row));
      EXPECT_TRUE(StartsWith(row, head));
      // A lesson whose day and hour fall on one palace shows no day-hour line, so these six rows
      // carry no sentence.
      if (d == s)
        EXPECT_EQ(row, head) << "equal palaces hold only the two names";
      else
        EXPECT_GT(row.size(), head.size() + 20);
    }
  for (int sp = 0; sp < 6; ++sp) {
    EXPECT_TRUE(StartsWith(shenDef[sp], LiuShenName()[sp] + ":")) << U(shenDef[sp]);
    for (int p = 0; p < 6; ++p)
      EXPECT_TRUE(StartsWith(shenDi[sp * 6 + p], LiuShenName()[sp] + G("临") + DiShenName()[p])) << U(shenDi[sp * 6 + p]);
  }
}

// The rows read against the engine's own tables: a row taken from the wrong place (a
// shifted section, a swapped index rule) names the wrong element or subject.
TEST(JiangTexts, ShippedTextsAgreeWithTheEngineTables) {
  using CommonNames::WuXingName;
  const auto gongDef = ShippedRows("DiShen_Def"), shenDef = ShippedRows("LiuShenDef"),
             starDef = ShippedRows("FiveStar_Def");
  ASSERT_EQ(gongDef.size(), 6u);
  ASSERT_EQ(shenDef.size(), 6u);
  ASSERT_EQ(starDef.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(StartsWith(gongDef[i], DiShenName()[i] + G("属") + WuXingName[DiShenWuXing[i]])) << U(gongDef[i]);
    EXPECT_TRUE(StartsWith(shenDef[i], LiuShenName()[i] + ":" + G("属") + WuXingName[LiuShenWuXing[i]])) << U(shenDef[i]);
    // A value of 5 or more in FiveStarWuXing stands for no element. It is tested first so that it
    // is never used as an index into the element names.
    const std::string star = FiveStarWuXing[i] < 5 ? G("属") + WuXingName[FiveStarWuXing[i]] : G("不属五行");
    EXPECT_TRUE(StartsWith(starDef[i], FiveStarName()[i] + star)) << U(starDef[i]);
  }

  // Sections by what their row index is made of.
  enum Index { SpiritPalace, SpiritKin, KinPalace };
  struct Sec {
    const char* name;
    Index index;
  };
  const std::vector<Sec> secs = {{"LiuShen_Di", SpiritPalace}, {"LiuShen_Qin", SpiritKin}, {"Qin_DiShen", KinPalace},
                                 {"M_Qin_DiShen", KinPalace},  {"M_Shen_Qin", SpiritKin},  {"M_Shen_DiShen", SpiritPalace}};
  const std::vector<const char*> warnings = {"防", "小心", "当心", "留意", "谨慎", "注意"};
  const std::vector<const char*> slow = {"慢", "迟", "拖", "缓"};
  const int baiHu = Shen("白虎"), xuanWu = Shen("玄武"), suXi = Gong("速喜");
  for (const Sec& sec : secs) {
    const auto rows = ShippedRows(sec.name);
    ASSERT_EQ(rows.size(), 36u) << sec.name;
    for (int i = 0; i < 36; ++i) {
      const std::string& row = rows[i];
      SCOPED_TRACE(std::string(sec.name) + " " + U(row));
      const int first = i / 6, second = i % 6;
      // The index kind decides which name table each half of the row number refers to. Row 15 of a
      // spirit and palace section is spirit 2 on palace 3, 朱雀 on 赤口.
      const std::string firstName = sec.index == KinPalace ? QinName()[first] : LiuShenName()[first];
      const std::string secondName = sec.index == SpiritKin ? QinName()[second] : DiShenName()[second];
      EXPECT_TRUE(StartsWith(row, firstName + G("临") + secondName));
      if (sec.index != KinPalace && (first == baiHu || first == xuanWu)) EXPECT_TRUE(HasAny(row, warnings));
      if (sec.index != SpiritKin && second == suXi) EXPECT_FALSE(HasAny(row, slow)) << "速喜 is never slow";
      // Each row is compared with all earlier ones of its section, so a sentence pasted twice is
      // reported with both row numbers.
      for (int j = 0; j < i; ++j) EXPECT_NE(rows[j], row) << "rows " << j << " and " << i << " repeat";
    }
  }

  // A lesson row's last sentence weighs the spirit's force by the two elements: a palace of
  // the spirit's own element or one that generates it, or a palace the spirit overcomes,
  // strengthens its nature; the other two relations weaken it. A force that grows is never
  // called steady, so it cannot undo the row's warning that the matter grows.
  const auto shenDi = ShippedRows("LiuShen_Di");
  ASSERT_EQ(shenDi.size(), 36u);
  const std::vector<const char*> stronger = {"更强", "更加", "上风"}, weaker = {"稍弱", "折扣", "平稳"};
  for (int sp = 0; sp < 6; ++sp)
    for (int p = 0; p < 6; ++p) {
      const std::string& row = shenDi[sp * 6 + p];
      SCOPED_TRACE(U(row));
      // The final full stop is cut off first; otherwise the search for the last one would find it
      // and leave an empty sentence.
      const std::string body = row.substr(0, row.size() - G("。").size());
      const std::string force = body.substr(body.rfind(G("。")) + G("。").size());
      const int se = LiuShenWuXing[sp], pe = DiShenWuXing[p];
      // Elements are numbered so that each generates the next and overcomes the one after that.
      // For a spirit of element 0, palaces of element 0 (same), 4 (generates it) and 2 (overcome
      // by it) strengthen; 1 and 3 weaken.
      const bool grows = se == pe || (pe + 1) % 5 == se || (se + 2) % 5 == pe;
      // Both word groups are checked for each row, so a sentence that uses words of both groups,
      // or of neither, fails.
      EXPECT_EQ(HasAny(force, stronger), grows) << U(force);
      EXPECT_EQ(HasAny(force, weaker), !grows) << U(force);
    }
}

// The shipped file installed in a fresh program folder, as the window's engine reads it.
void InitWithShippedTexts(const TempProgramDir& dir, MJiangLiuRen& e, TMemoLines& memo) {
  // The folder must exist before the file is written, and the file before Init reads it. A failed
  // assertion here leaves only this helper; the calling test goes on and fails in its own checks.
  ASSERT_TRUE(files::ForceDirectories(dir.file("resources")));
  ASSERT_TRUE(files::WriteFile(dir.file("resources/JiangRen.txt"), ShippedTexts()));
  ASSERT_TRUE(e.Init(nullptr, &memo));
}

TEST(JiangTexts, WorkedLessonMemoShowsTheShippedSentences) {
  TempProgramDir dir;
  MJiangLiuRen e;
  TMemoLines memo;
  InitWithShippedTexts(dir, e, memo);
  ASSERT_TRUE(e.Cast(Request(JiangTimeKe, 2024, 3, 5, 10)));
  // The same blocks as with the numbered resource, now with the real sentences; the row numbers
  // are written out here so that the engine's own index rule is not used to check itself.
  const std::vector<std::string> want = {
      G("★小吉日加赤口时：") + ShippedRows("DiShen_RiShi")[27] + "\r\n",
      Block(ShippedRows("DiShen_Def")[3]),
      Block(ShippedRows("LiuShenDef")[2]),
      Block(ShippedRows("LiuShen_Di")[15]),
      Block(ShippedRows("LiuShen_Qin")[12]),
      Block(ShippedRows("Qin_DiShen")[3]),
      Block(ShippedRows("FiveStar_Def")[5]),
      Block(TianKongSentence()[Qin("自身")]),
  };
  EXPECT_EQ(memo.blocks, want);
  // The blocks speak of the selected 赤口 cell: 朱雀, 自身, 天空.
  ASSERT_EQ(memo.blocks.size(), want.size());
  const std::vector<const char*> openings = {"★小吉日加赤口时：小吉加赤口", "★赤口", "★朱雀:", "★朱雀临赤口",
                                             "★朱雀临自身", "★自身临赤口", "★天空"};
  // Fixed openings are compared as well, because the list above would still match if the file and
  // the row numbers were wrong in the same way.
  for (std::size_t i = 0; i < openings.size(); ++i)
    EXPECT_TRUE(StartsWith(memo.blocks[i], G(openings[i]))) << U(memo.blocks[i]);
}

TEST(JiangTexts, PersonalMemoCarriesTheThreeBlocksOfTheSelectedCell) {
  TempProgramDir dir;
  MJiangLiuRen e;
  TMemoLines memo;
  InitWithShippedTexts(dir, e, memo);
  ASSERT_TRUE(e.Cast(Request(JiangBenMing, 2024, 3, 10, 14)));  // 太极 未 on 大安
  SetGrid(e);
  struct Case {
    const char* what;
    int clickCell;  // -1: the cell selected by the cast
    const char* qinGong;
    const char* shenQin;
    const char* shenGong;
  };
  // The cases share one engine and run in order, each clicking a cell other than the selected one,
  // since a second click on the same cell would deselect it. The 太极 switch is not turned on, so
  // the kin stay those of the natal chart.
  const std::vector<Case> cases = {
      {"after the cast", -1, "★自身临大安", "★螣蛇临自身", "★螣蛇临大安"},
      {"留连 clicked", 0, "★子孙临留连", "★白虎临子孙", "★白虎临留连"},
      {"小吉 clicked", 5, "★官鬼临小吉", "★青龙临官鬼", "★青龙临小吉"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Aims at the middle of the cell: cell 5 is column 2 and row 1, which gives x = 10+250 and y =
    // 50+150.
    if (c.clickCell >= 0) e.Click(e.Left + (c.clickCell % 3) * 100 + 50, e.Top + (c.clickCell / 3) * 100 + 50);
    ASSERT_GE(e.Input.Selected, 0);
    const JiangPalace& p = e.Cells[e.Input.Selected];
    ASSERT_GE(memo.blocks.size(), 3u);
    // The blocks before these depend on the whole chart and may vary in number, so the three of
    // the cell are counted from the end.
    const std::vector<std::string> last(memo.blocks.end() - 3, memo.blocks.end());
    const std::vector<std::string> want = {Block(ShippedRows("M_Qin_DiShen")[p.Qin * 6 + p.DiShen]),
                                           Block(ShippedRows("M_Shen_Qin")[p.LiuShen * 6 + p.Qin]),
                                           Block(ShippedRows("M_Shen_DiShen")[p.LiuShen * 6 + p.DiShen])};
    EXPECT_EQ(last, want);
    EXPECT_TRUE(StartsWith(last[0], G(c.qinGong))) << U(last[0]);
    EXPECT_TRUE(StartsWith(last[1], G(c.shenQin))) << U(last[1]);
    EXPECT_TRUE(StartsWith(last[2], G(c.shenGong))) << U(last[2]);
  }
}

}  // namespace
