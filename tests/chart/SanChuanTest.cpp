// The rule chain of the three transmissions, cast the way the 干上神 mode casts: a chart
// day and the branch over the day stem. The sweep covers every such lesson (60 days x 12
// branches) in both 涉害 settings; the table pins one chart for each rule and sub-type.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "support/TestSupport.h"
#include "chart/EngineNames.h"
#include "chart/Liurenex.h"

namespace {

const char* const kZhi[12] = {"亥", "子", "丑", "寅", "卯", "辰",
                              "巳", "午", "未", "申", "酉", "戌"};
const char* const kGan[10] = {"癸", "甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬"};

int BranchOf(std::string_view u8) {
  for (int i = 0; i < 12; ++i) {
    if (u8 == kZhi[i]) return i;
  }
  ADD_FAILURE() << "no branch " << u8;
  return 0;
}

// GanZhi number of a two-character name such as "甲子".
int GanZhiOf(std::string_view u8) {
  int s = -1;
  for (int i = 0; i < 10; ++i) {
    if (u8.substr(0, 3) == kGan[i]) s = i;
  }
  const int b = BranchOf(u8.substr(3));
  for (int g = 0; g < 60; ++g) {
    if (g % 10 == s && g % 12 == b) return g;
  }
  ADD_FAILURE() << "no GanZhi " << u8;
  return 0;
}

// Casts the plate and lessons for a chart day with `ganShang` over the day stem.
void CastLesson(MLiuRenEx& m, int day, int ganShang, int sheHai) {
  std::memset(&m.rec, 0, sizeof m.rec);
  m.rec.keStyle = 2;
  m.rec.ri2 = static_cast<std::uint8_t>(day);
  m.rec.ganShen2 = static_cast<std::uint8_t>(ganShang);
  m.rec.yueJiang2 = static_cast<std::uint8_t>(ganShang);
  m.gui157 = 0;
  m.iSheHai = static_cast<std::uint8_t>(sheHai);
  m.SetJiangRiShi();
  m.CalcKongWang();
  m.CalcTianPan();
  m.CalcSiKe();
}

std::string LessonsText(const MLiuRenEx& m) {
  std::string out;
  for (int i = 0; i < 4; ++i) {
    if (i > 0) out += " ";
    out += kZhi[m.siKe[i].upper];
    out += "/";
    out += i == 0 ? kGan[m.siKe[0].lower] : kZhi[m.siKe[i].lower];
  }
  return out;
}

// "rule sub-type" per result, joined by ", "; an empty sub-type shows the rule alone.
std::string ResultsText(const std::vector<TSanChuanItem>& list) {
  std::string out;
  for (const TSanChuanItem& item : list) {
    if (!out.empty()) out += ", ";
    out += U(item.rule);
    if (!item.subType.empty()) out += " " + U(item.subType);
  }
  return out;
}

std::string BranchesText(const TSanChuanItem& item) {
  return std::string(kZhi[item.chu]) + " " + kZhi[item.zhong] + " " + kZhi[item.mo];
}

struct RuleCase {
  const char* day;
  const char* ganShang;
  int sheHai;
  const char* lessons;
  const char* results;
  const char* transmissions;
};

const RuleCase kRuleCases[] = {
    {"甲子", "戌", 0, "戌/甲 午/戌 申/子 辰/申", "贼克 重审-始入", "戌 午 寅"},
    {"癸亥", "子", 0, "子/癸 亥/子 戌/亥 酉/戌", "贼克 元首", "戌 酉 申"},
    {"癸亥", "申", 0, "申/癸 卯/申 午/亥 丑/午", "比用 比用", "卯 戌 巳"},
    {"癸亥", "戌", 0, "戌/癸 未/戌 申/亥 巳/申", "比用 知一", "巳 寅 亥"},
    {"丁卯", "亥", 0, "亥/丁 卯/亥 未/卯 亥/未", "涉害", "未 亥 卯"},
    // By depth 未 crosses two, 亥 three.
    {"丁卯", "亥", 1, "亥/丁 卯/亥 未/卯 亥/未", "涉害", "亥 卯 未"},
    // Two 克 lessons, both of the day's yang-ness: 午 stands over a 孟 position, but by
    // depth 寅 meets six of what it overcomes on its way home and 午 four.
    {"庚午", "午", 0, "午/庚 辰/午 辰/午 寅/辰", "涉害", "午 辰 寅"},
    {"庚午", "午", 1, "午/庚 辰/午 辰/午 寅/辰", "涉害", "寅 子 戌"},
    {"癸亥", "亥", 0, "亥/癸 酉/亥 酉/亥 未/酉", "遥克 蒿矢", "未 巳 卯"},
    {"戊辰", "申", 0, "申/戊 亥/申 未/辰 戌/未", "遥克 弹射", "亥 寅 巳"},
    {"庚午", "酉", 0, "酉/庚 戌/酉 未/午 申/未", "昴星 虎视转篷", "戌 未 酉"},
    {"己巳", "申", 0, "申/己 酉/申 午/巳 未/午", "昴星 冬蛇掩目", "申 申 午"},
    {"戊辰", "午", 0, "午/戊 未/午 巳/辰 午/巳", "别责", "寅 午 午"},
    {"己未", "酉", 0, "酉/己 亥/酉 酉/未 亥/酉", "别责, 八专 独足", "酉 酉 酉"},
    {"甲子", "寅", 0, "寅/甲 寅/寅 子/子 子/子", "别责, 伏吟 自任", "寅 巳 申"},
    {"癸亥", "丑", 0, "丑/癸 丑/丑 亥/亥 亥/亥", "贼克 元首, 伏吟 不虞", "丑 戌 未"},
    {"乙丑", "辰", 0, "辰/乙 辰/辰 丑/丑 丑/丑", "贼克 重审-始入, 伏吟", "辰 丑 戌"},
    {"辛未", "辰", 0, "辰/辛 戌/辰 丑/未 未/丑", "昴星 冬蛇掩目, 返吟 无亲", "巳 丑 辰"},
    {"丁未", "丑", 0, "丑/丁 未/丑 丑/未 未/丑", "别责, 八专, 返吟", "巳 丑 丑"},
    {"戊辰", "亥", 0, "亥/戊 巳/亥 戌/辰 辰/戌", "涉害, 返吟 无依", "巳 亥 巳"},
    // Two 贼 lessons share the upper 辰 of the day's yang-ness: no 比用, 涉害 decides.
    {"甲子", "辰", 0, "辰/甲 午/辰 寅/子 辰/寅", "涉害", "辰 午 申"},
    // Both 遥克 candidates are 申 of the day's yang-ness: no 遥克, 八专 decides.
    {"甲寅", "亥", 0, "亥/甲 申/亥 亥/寅 申/亥", "别责, 八专", "丑 亥 亥"},
};

}  // namespace

TEST(SanChuanRules, EachRuleAndSubType) {
  MLiuRenEx m(nullptr);
  for (const RuleCase& c : kRuleCases) {
    SCOPED_TRACE(std::string(c.day) + " " + c.ganShang + " iSheHai " +
                 std::to_string(c.sheHai));
    CastLesson(m, GanZhiOf(c.day), BranchOf(c.ganShang), c.sheHai);
    EXPECT_EQ(LessonsText(m), c.lessons);
    std::vector<TSanChuanItem> all;
    const TSanChuanItem last = m.GetSanChuan(&all);
    EXPECT_EQ(ResultsText(all), c.results);
    EXPECT_EQ(BranchesText(last), c.transmissions);
  }
}

// Every chart day with every branch over the day stem, in both 涉害 settings.
TEST(SanChuanRules, AllSevenHundredTwentyLessons) {
  const std::map<std::string, int> expected = {
      {"贼克", 308}, {"涉害", 115}, {"比用", 71}, {"遥克", 65}, {"伏吟", 60},
      {"返吟", 60},  {"昴星", 16},  {"八专", 16}, {"别责", 9}};
  MLiuRenEx m(nullptr);
  std::map<std::string, int> counts[2];
  int changed = 0;
  for (int day = 0; day < 60; ++day) {
    for (int g = 0; g < 12; ++g) {
      TSanChuanItem last[2];
      for (int sheHai = 0; sheHai < 2; ++sheHai) {
        CastLesson(m, day, g, sheHai);
        ASSERT_EQ(m.siKe[0].upper, g);
        std::vector<TSanChuanItem> all;
        last[sheHai] = m.GetSanChuan(&all);
        ASSERT_FALSE(all.empty()) << kGan[day % 10] << kZhi[day % 12] << " " << kZhi[g];
        ++counts[sheHai][U(last[sheHai].rule)];
      }
      if (BranchesText(last[0]) != BranchesText(last[1])) {
        ++changed;
        EXPECT_EQ(U(last[0].rule), "涉害");
        EXPECT_EQ(U(last[1].rule), "涉害");
      }
    }
  }
  EXPECT_EQ(counts[0], expected);
  EXPECT_EQ(counts[1], expected);
  EXPECT_EQ(changed, 23);
}

TEST(SanChuanRules, AnalyseSiKeCountsAndPlates) {
  MLiuRenEx m(nullptr);
  // 甲子 with 戌 over 甲: 戌/甲 is the only 贼, no 克; four different uppers.
  CastLesson(m, GanZhiOf("甲子"), BranchOf("戌"), 0);
  SiKeInfo info = m.AnalyseSiKe();
  EXPECT_EQ(info.dayYang, 1);
  EXPECT_EQ(info.zeiCount, 1);
  EXPECT_EQ(info.keCount, 0);
  EXPECT_EQ(info.rel[0], 1);
  EXPECT_EQ(info.sameUpper, 0);
  EXPECT_FALSE(info.fuYin);
  EXPECT_FALSE(info.fanYin);

  // 癸亥 with 丑 over 癸 stands in its own place: 丑/癸 is 克, uppers pair up.
  CastLesson(m, GanZhiOf("癸亥"), BranchOf("丑"), 0);
  info = m.AnalyseSiKe();
  EXPECT_EQ(info.dayYang, 0);
  EXPECT_EQ(info.keCount, 1);
  EXPECT_EQ(info.rel[0], 2);
  EXPECT_EQ(info.sameUpper, 2);
  EXPECT_TRUE(info.fuYin);

  // 丁未 with 丑 over 丁 (lodged at 未) is the opposed plate; uppers 丑 未 丑 未.
  CastLesson(m, GanZhiOf("丁未"), BranchOf("丑"), 0);
  info = m.AnalyseSiKe();
  EXPECT_TRUE(info.fanYin);
  EXPECT_EQ(info.sameUpper, 2);
}
