// The month general, the voids, the heaven plate with its generals, the four lessons and
// the attributes of the three transmissions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

#include "support/TestSupport.h"
#include "chart/EngineNames.h"
#include "chart/Liurenex.h"

namespace {

const char* const kZhi[12] = {"亥", "子", "丑", "寅", "卯", "辰",
                              "巳", "午", "未", "申", "酉", "戌"};

int BranchOf(std::string_view u8) {
  for (int i = 0; i < 12; ++i) {
    if (u8 == kZhi[i]) return i;
  }
  ADD_FAILURE() << "no branch " << u8;
  return 0;
}

// Heaven branches over 亥 .. 戌 as one text.
std::string HeavenText(const MLiuRenEx& m) {
  std::string out;
  for (const TianPanCell& c : m.tianPan) out += kZhi[c.heaven];
  return out;
}

// Generals at 亥 .. 戌 as one text.
std::string GeneralsText(const MLiuRenEx& m) {
  std::string out;
  for (const TianPanCell& c : m.tianPan) out += U(EngineNames::TianJiang[c.general]);
  return out;
}

class TianPanTest : public ::testing::Test {
 protected:
  // Mode 1 (日时): chart day, hour branch and month general chosen by hand.
  void CastByHour(int day, int hour, int general, int guiStyle = 0, int gui157 = 0) {
    std::memset(&m.rec, 0, sizeof m.rec);
    m.rec.keStyle = 1;
    m.rec.ri1 = static_cast<std::uint8_t>(day);
    m.rec.shi1 = static_cast<std::uint8_t>(hour);
    m.rec.yueJiang1 = static_cast<std::uint8_t>(general);
    m.rec.guiStyle = static_cast<std::uint8_t>(guiStyle);
    m.gui157 = static_cast<std::uint8_t>(gui157);
    m.iSheHai = 0;
    m.SetJiangRiShi();
    m.CalcKongWang();
    m.CalcTianPan();
    m.CalcSiKe();
  }

  // Branch of the noble and the step from it to 蛇 (+1 forward, -1 backward).
  void Noble(int& branch, int& dir) const {
    for (int p = 0; p < 12; ++p) {
      if (m.tianPan[p].general == 0) {
        branch = m.tianPan[p].heaven;
        dir = m.tianPan[(p + 1) % 12].general == 1 ? 1 : -1;
        return;
      }
    }
    ADD_FAILURE() << "no noble";
  }

  MLiuRenEx m{nullptr};
};

}  // namespace

// 甲子, month general 亥 on 卯, noble by the hour: the whole chart down to the
// attributes of the transmissions 戌 午 寅.
TEST_F(TianPanTest, JiaZiWithGeneralHaiOnMao) {
  CastByHour(1, BranchOf("卯"), BranchOf("亥"));
  EXPECT_EQ(m.yueJiang, 0);
  EXPECT_EQ(m.chartDay, 1);
  EXPECT_EQ(m.hourZhi, 4);
  EXPECT_EQ(HeavenText(m), "未申酉戌亥子丑寅卯辰巳午");
  // 贵 on 巳, running backward: 蛇 辰, 雀 卯, 合 寅, 勾 丑, 龙 子, 空 亥, 虎 戌 ...
  EXPECT_EQ(GeneralsText(m), "空龙勾合雀蛇贵后阴玄常虎");

  const struct { int upper, lower; const char* general; } lessons[4] = {
      {BranchOf("戌"), 1, "合"},
      {BranchOf("午"), BranchOf("戌"), "虎"},
      {BranchOf("申"), BranchOf("子"), "龙"},
      {BranchOf("辰"), BranchOf("申"), "玄"}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(m.siKe[i].upper, lessons[i].upper);
    EXPECT_EQ(m.siKe[i].lower, lessons[i].lower);
    EXPECT_EQ(U(EngineNames::TianJiang[m.siKe[i].general]), lessons[i].general);
  }
  EXPECT_EQ(m.kong1, BranchOf("戌"));
  EXPECT_EQ(m.kong2, BranchOf("亥"));

  m.CalcSanChuan();
  // 初 甲戌 财 (void) 合; 中 庚午 子 虎 陷空 (午 stands over the void 戌); 末 丙寅 比 后.
  const struct { int ganZhi, kin; const char* kinName; const char* general; int xianKong; }
      expected[3] = {{11, 12, "财", "合", 0}, {7, 1, "子", "虎", 1}, {3, 0, "比", "后", 0}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(m.sanChuan[i].ganZhi, expected[i].ganZhi);
    EXPECT_EQ(m.sanChuan[i].kin, expected[i].kin);
    EXPECT_EQ(U(EngineNames::LiuQin[m.sanChuan[i].kin % 10]), expected[i].kinName);
    EXPECT_EQ(U(EngineNames::TianJiang[m.sanChuan[i].general]), expected[i].general);
    EXPECT_EQ(m.sanChuan[i].xianKong, expected[i].xianKong);
  }
}

// The two voids of every day of each ten-day week (癸亥 closes the 甲寅 week).
TEST_F(TianPanTest, VoidsByTenDayWeek) {
  const struct { int head; const char* k1; const char* k2; } weeks[6] = {
      {1, "戌", "亥"}, {11, "申", "酉"}, {21, "午", "未"},
      {31, "辰", "巳"}, {41, "寅", "卯"}, {51, "子", "丑"}};
  for (const auto& w : weeks) {
    for (int i = 0; i < 10; ++i) {
      m.chartDay = static_cast<std::uint8_t>((w.head + i) % 60);
      SCOPED_TRACE(static_cast<int>(m.chartDay));
      m.CalcKongWang();
      EXPECT_EQ(m.kong1, BranchOf(w.k1));
      EXPECT_EQ(m.kong2, BranchOf(w.k2));
    }
  }
}

// The void branches carry 甲 and 乙 of the following week as their hidden stems.
TEST_F(TianPanTest, HiddenStemsInTheWeekOfJiaWu) {
  // 甲午 (voids 辰 巳) in its own place: 伏吟 gives 寅 巳 申.
  CastByHour(31, BranchOf("子"), BranchOf("子"));
  m.CalcSanChuan();
  EXPECT_EQ(m.sanChuan[0].ganZhi, 39);  // 壬寅
  EXPECT_EQ(m.sanChuan[0].kin, 0);      // 比
  EXPECT_EQ(m.sanChuan[1].ganZhi, 42);  // 乙巳: the void 巳 takes 乙
  EXPECT_EQ(m.sanChuan[1].kin, 11);     // 子 of 甲, void
  EXPECT_EQ(m.sanChuan[2].ganZhi, 33);  // 丙申
  EXPECT_EQ(m.sanChuan[2].kin, 3);      // 官
  // In its own place every void branch stands over itself: 巳 is also 陷空.
  EXPECT_EQ(m.sanChuan[1].xianKong, 1);
  EXPECT_EQ(m.sanChuan[0].xianKong, 0);
}

TEST_F(TianPanTest, DayOrNightNoble) {
  const struct {
    const char* name;
    int day, guiStyle, hour, gui157;
    const char* noble;
  } cases[] = {
      {"by hour at 卯 is day", 1, 0, 4, 0, "丑"},
      {"by hour at 申 is day", 1, 0, 9, 0, "丑"},
      {"by hour at 寅 is night", 1, 0, 3, 0, "未"},
      {"by hour at 酉 is night", 1, 0, 10, 0, "未"},
      {"day noble at 子", 1, 1, 1, 0, "丑"},
      {"night noble at 午", 1, 2, 7, 0, "未"},
      {"unknown style is night", 1, 3, 7, 0, "未"},
      {"甲羊 by day", 1, 1, 7, 1, "未"},
      {"甲羊 by night", 1, 2, 7, 1, "丑"},
      {"戊 keeps 丑 by day", 5, 1, 7, 1, "丑"},
      {"庚 keeps 未 by night", 7, 2, 7, 1, "未"},
      {"辛 by day", 8, 1, 7, 0, "午"},
      {"辛 by night", 8, 2, 7, 0, "寅"},
      {"癸 by day", 10, 1, 7, 0, "巳"},
      {"壬 by night", 9, 2, 7, 0, "卯"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CastByHour(c.day, c.hour, 0, c.guiStyle, c.gui157);
    int branch = -1, dir = 0;
    Noble(branch, dir);
    EXPECT_EQ(branch, BranchOf(c.noble));
  }
}

// The noble on 亥 .. 辰 leads forward, on 巳 .. 戌 backward.
TEST_F(TianPanTest, GeneralsDirectionFromNoblePosition) {
  const char* const dirs = "++++++------";
  for (int p0 = 0; p0 < 12; ++p0) {
    SCOPED_TRACE(kZhi[p0]);
    // 甲 day by day: noble 丑; put 丑 over earth position p0 with the hour 卯.
    CastByHour(1, 4, ((4 + 2 - p0) % 12 + 12) % 12, 1);
    EXPECT_EQ(m.tianPan[p0].heaven, 2);
    int branch = -1, dir = 0;
    Noble(branch, dir);
    EXPECT_EQ(dir, dirs[p0] == '+' ? 1 : -1);
    for (int k = 0; k < 12; ++k) {
      EXPECT_EQ(m.tianPan[((p0 + dir * k) % 12 + 12) % 12].general, k);
    }
  }
}

TEST_F(TianPanTest, OwnPlaceAndOpposedPlate) {
  CastByHour(1, 5, 5);
  for (int p = 0; p < 12; ++p) EXPECT_EQ(m.tianPan[p].heaven, p);
  CastByHour(1, 5, 11);
  for (int p = 0; p < 12; ++p) EXPECT_EQ(m.tianPan[p].heaven, (p + 6) % 12);
  CastByHour(1, 11, 5);
  for (int p = 0; p < 12; ++p) EXPECT_EQ(m.tianPan[p].heaven, (p + 6) % 12);
}

// Mode 2 sets the chosen branch over the day stem's lodging branch; the hour only picks
// day or night, and 正时法 (0) and 亥 (12) both give 亥.
TEST_F(TianPanTest, BranchOverDayStemMode) {
  std::memset(&m.rec, 0, sizeof m.rec);
  m.rec.keStyle = 2;
  m.rec.ri2 = 44;  // 丁未, 丁 lodged at 未
  m.rec.ganShen2 = static_cast<std::uint8_t>(BranchOf("丑"));
  m.rec.yueJiang2 = static_cast<std::uint8_t>(BranchOf("卯"));
  for (int zhanShi : {0, 12}) {
    m.rec.zhanShi = static_cast<std::uint8_t>(zhanShi);
    m.SetJiangRiShi();
    EXPECT_EQ(m.hourZhi, 0);
    EXPECT_EQ(m.yueJiang, BranchOf("卯"));
    EXPECT_EQ(m.chartDay, 44);
  }
  m.CalcTianPan();
  EXPECT_EQ(m.tianPan[BranchOf("未")].heaven, BranchOf("丑"));
  int branch = -1, dir = 0;
  Noble(branch, dir);
  EXPECT_EQ(branch, BranchOf("酉"));  // 亥 is a night hour: 丁 by night is 酉
  m.rec.zhanShi = 7;                  // 午 is a day hour: 亥
  m.SetJiangRiShi();
  m.CalcTianPan();
  Noble(branch, dir);
  EXPECT_EQ(branch, BranchOf("亥"));
}

// Mode 0: the general follows the month branch of the pillar, one branch back before the
// month's 中气 unless the setting changes it at the 节.
TEST_F(TianPanTest, MonthGeneralByMoment) {
  const struct { const char* name; int yuejiang; double jdIn; const char* general; } cases[] = {
      {"a minute before 中气", 0, 100.0 - 1.0 / 1440.0, "子"},
      {"at 中气", 0, 100.0, "亥"},
      {"at the 节 with setting 1", 1, 90.0, "亥"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::memset(&m.rec, 0, sizeof m.rec);
    m.monthGZ = 3;  // 丙寅
    m.dayGZ = 25;
    m.hourGZ = 13;  // 丙子
    m.jdZhongQi = 100.0;
    m.jdIn = c.jdIn;
    m.yuejiang = static_cast<std::uint8_t>(c.yuejiang);
    m.SetJiangRiShi();
    EXPECT_EQ(m.yueJiang, BranchOf(c.general));
    EXPECT_EQ(m.chartDay, 25);
    EXPECT_EQ(m.hourZhi, 1);
  }
  m.rec.zhanShi = 12;  // 亥时 chosen by hand
  m.SetJiangRiShi();
  EXPECT_EQ(m.hourZhi, 0);
  m.rec.keStyle = 3;  // no such mode
  m.SetJiangRiShi();
  EXPECT_EQ(m.yueJiang, 0);
  EXPECT_EQ(m.chartDay, 0);
  EXPECT_EQ(m.hourZhi, 0);
}

TEST(EngineNamesTest, MonthGeneralsAndGbkNames) {
  for (int month = 0; month < 12; ++month) {
    EXPECT_EQ(EngineNames::YueJiangTab[month], (15 - month) % 12);
  }
  EXPECT_EQ(EngineNames::TianJiang[0], G("贵"));
  EXPECT_EQ(EngineNames::TianJiang[11], G("后"));
  EXPECT_EQ(EngineNames::LiuQin[4], G("父"));
  EXPECT_EQ(std::string(EngineNames::kRuleZeiKe) + EngineNames::kSubChongShen +
                EngineNames::kSubShiRu,
            G("贼克重审-始入"));
}
