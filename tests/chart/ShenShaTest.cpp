// The sixty-one common spirits: their rules for given pillars and the block of a worked
// chart.
#include <gtest/gtest.h>

#include "ChartFixture.h"
#include "calendar/NameTables.h"
#include "chart/ShenShaTables.h"

namespace {

// The name (UTF-8) that the spirit whose format starts with `label` gives for the inputs.
std::string Spirit(const char* label, const ShenSha::Inputs& in) {
  for (const ShenSha::Rule& r : ShenSha::Rules) {
    const std::string format = r.format;
    if (format.rfind(std::string(label) + ":", 0) != 0) continue;
    if (r.by == ShenSha::By::kRule) return U(DiZhiName[r.rule(in)]);
    const std::string names = G(r.names);
    std::string s = U(names.substr(2 * ShenSha::IndexOf(r.by, in), 2));
    if (r.names2) s += U(G(r.names2).substr(2 * ShenSha::IndexOf(r.by, in), 2));
    return s;
  }
  ADD_FAILURE() << "no spirit " << label;
  return std::string();
}

}  // namespace

TEST(ShenShaRules, MonthNumberAndSeason) {
  struct Case {
    int monthGZ;  // only its branch counts
    int m, q;
    const char* yueYan;
  };
  const Case cases[] = {{3, 1, 0, "戌"}, {2, 12, 3, "亥"}, {12, 10, 3, "丑"}, {1, 11, 3, "子"}, {4, 2, 0, "酉"},
                        {7, 5, 1, "午"}};
  for (const Case& c : cases) {
    const ShenSha::Inputs in = ShenSha::MakeInputs(1, c.monthGZ, 1, 1);
    EXPECT_EQ(in.m, c.m) << c.monthGZ;
    EXPECT_EQ(in.q, c.q) << c.monthGZ;
    EXPECT_EQ(Spirit("月厌", in), c.yueYan) << c.monthGZ;
  }
}

// Year pillar 甲子, month branch 寅, chart day and day pillar 甲子.
TEST(ShenShaRules, JiaZiYearMonthAndDay) {
  const ShenSha::Inputs in = ShenSha::MakeInputs(1, 3, 1, 1);
  const std::pair<const char*, const char*> expected[] = {
      {"日德", "寅"}, {"支德", "巳"}, {"日禄", "寅"}, {"日马", "寅"}, {"丁神", "卯"}, {"旬奇", "亥"},
      {"旬仪", "子"}, {"劫煞", "巳"}, {"灾煞", "午"}, {"岁煞", "未"}, {"岁德", "甲"}, {"岁德合", "己"},
      {"天赦", "戊寅"}, {"月德", "丙"}, {"天德", "丁"}};
  for (auto [name, value] : expected) EXPECT_EQ(Spirit(name, in), value) << name;
}

TEST(ShenShaRules, WeekOfTheDayPillar) {
  struct Case {
    int dayGZ;
    int x;
    const char* dingShen;
    const char* xunYi;
  };
  // 甲子 week: 丁神 卯, 旬仪 子; 甲寅 week (癸亥 = 0 is its last day): 丁神 巳, 旬仪 寅.
  const Case cases[] = {{1, 0, "卯", "子"}, {10, 0, "卯", "子"}, {11, 1, "丑", "戌"}, {51, 5, "巳", "寅"},
                        {0, 5, "巳", "寅"}};
  for (const Case& c : cases) {
    const ShenSha::Inputs in = ShenSha::MakeInputs(1, 3, 1, c.dayGZ);
    EXPECT_EQ(in.x, c.x) << c.dayGZ;
    EXPECT_EQ(Spirit("丁神", in), c.dingShen) << c.dayGZ;
    EXPECT_EQ(Spirit("旬仪", in), c.xunYi) << c.dayGZ;
  }
}

// Every table rule gives one name for each of its index values.
TEST(ShenShaRules, TablesCoverTheirInputs) {
  auto size = [](ShenSha::By by) {
    switch (by) {
      case ShenSha::By::kMonthNo:
      case ShenSha::By::kMonthBranch:
      case ShenSha::By::kDayBranch:
      case ShenSha::By::kYearBranch: return 12;
      case ShenSha::By::kDayStem:
      case ShenSha::By::kYearStem: return 10;
      case ShenSha::By::kWeek: return 6;
      case ShenSha::By::kSeason: return 4;
      case ShenSha::By::kRule: break;
    }
    return 0;
  };
  for (const ShenSha::Rule& r : ShenSha::Rules) {
    if (r.by == ShenSha::By::kRule) {
      EXPECT_EQ(r.names, nullptr) << r.format;
      EXPECT_NE(r.rule, nullptr) << r.format;
      continue;
    }
    EXPECT_EQ(gbk::CharCount(G(r.names)), static_cast<std::size_t>(size(r.by))) << r.format;
  }
}

class ShenShaChartTest : public ChartFixture {
 protected:
  std::vector<std::string> Block() {
    const std::vector<std::string> lines = Lines();
    const int at = FindLine("常用神煞：");
    EXPECT_GT(at, 0);
    return std::vector<std::string>(lines.begin() + at, lines.begin() + at + 20);
  }
};

// The block of the 甲子 chart (year 甲辰, month 丙寅, day 甲子): sixteen lines with an empty
// line after the sixth and the twelfth, the last item without a line break.
TEST_F(ShenShaChartTest, BlockOfAWorkedChart) {
  ASSERT_TRUE(chart.PaiPan(JiaZiRecord()));
  const std::vector<std::string> expected = {
      "常用神煞：",
      "天德:丁　　月德:丙　　日德:寅　　支德:巳",
      "日禄:寅　　日马:寅　　丁神:卯　　阳刃:卯",
      "游都:丑　　鲁都:未　　直符:巳　　日医:卯",
      "日解:亥　　五合:未　　华盖:辰　　破碎:巳",
      "桃花:酉　　雷电:辰　　雨师:申　　晴朗:午",
      "将军:子　　旬奇:亥　　旬仪:子　　",
      "",
      "皇诏:寅　　天喜:戌　　丧车:酉　　天赦:戊寅",
      "生气:子　　天马:午　　天医:戌　　死气:午",
      "血支:丑　　血忌:丑　　岁墓:未　　月厌:戌",
      "月合:亥　　天财:辰　　解神:申　　月破:申",
      "月刑:巳　　咸池:卯　　火烛:巳　　飞廉:戌",
      "天鬼:酉　　飞魂:亥　　地医:子　　天恩:未",
      "",
      "岁合:酉　　岁破:戌　　岁刑:辰　　劫煞:巳",
      "灾煞:午　　丧门:午　　吊客:寅　　病符:卯",
      "官符:申　　岁煞:未　　大煞:子　　岁德:甲",
      "天廷:丑　　岁德合:己",
      "",
  };
  EXPECT_EQ(Block(), expected);
  const int at = FindLine("常用神煞：");
  for (int i = at; i < at + 19; ++i)
    for (const TRichRun& r : doc.Paragraphs()[i].runs) {
      EXPECT_EQ(r.attr.Color, 0xFF0000u);
      EXPECT_EQ(r.attr.Style, static_cast<unsigned>(fsBold));
      EXPECT_EQ(r.attr.Size, 13);
    }
}

// With a chosen day the day spirits follow that day, while 丁神, 旬奇 and 旬仪 keep the
// week of the day pillar (甲子 here).
TEST_F(ShenShaChartTest, ChosenDayAndDayPillar) {
  TRecordData r = JiaZiRecord();
  r.keStyle = 1;
  r.ri1 = 68;  // 癸亥
  r.shi1 = 4;
  r.yueJiang1 = 0;
  ASSERT_TRUE(chart.PaiPan(r)) << U(chart.errText);
  ASSERT_EQ(chart.chartDay, 0);
  const std::vector<std::string> b = Block();
  EXPECT_EQ(b[1], "天德:丁　　月德:丙　　日德:巳　　支德:辰");
  EXPECT_EQ(b[2], "日禄:子　　日马:巳　　丁神:卯　　阳刃:丑");
  EXPECT_EQ(b[6], "将军:卯　　旬奇:亥　　旬仪:子　　");
}
