// The chart text: header variants, pillars, month general, both plate layouts with their
// colours, styles and marks, the lesson commentary and the hint.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ostream>

#include "ChartFixture.h"

namespace {

const TColor kBlack = 0x000000, kBlue = 0xFF0000, kRed = 0x0000FF, kGreen = 0x008000, kMaroon = 0x000080;

// Colour, style and size of every character of a line, taken from the pane's runs.
struct LineFormat {
  TColor color;
  unsigned style;
  int size;
};

}  // namespace

class ChartTextTest : public ChartFixture {
 protected:
  // Every run of line i has this format.
  void ExpectLineFormat(int i, LineFormat f) {
    const TRichParagraph& p = doc.Paragraphs().at(i);
    for (const TRichRun& r : p.runs) {
      EXPECT_EQ(r.attr.Color, f.color) << "line " << i << ": " << U(r.text);
      EXPECT_EQ(r.attr.Style, f.style) << "line " << i << ": " << U(r.text);
      EXPECT_EQ(r.attr.Size, f.size) << "line " << i << ": " << U(r.text);
    }
  }
  // Characters of line i that carry another colour than the line's own.
  std::vector<std::pair<int, TColor>> Marks(int i, TColor lineColor) {
    std::vector<std::pair<int, TColor>> marks;
    int col = 0;
    for (const TRichRun& r : doc.Paragraphs().at(i).runs) {
      const int n = static_cast<int>(gbk::CharCount(r.text));
      if (r.attr.Color != lineColor)
        for (int k = 0; k < n; ++k) marks.push_back({col + k, r.attr.Color});
      col += n;
    }
    return marks;
  }
};

// The 甲子 chart in the square layout, line by line, with colours and sizes.
TEST_F(ChartTextTest, SquarePlateOfTheJiaZiChart) {
  ASSERT_TRUE(chart.PaiPan(JiaZiRecord())) << U(chart.errText);
  const std::vector<std::string> expected = {
      "求测人：某人(年命:甲子、行年:丙午)，预测地:未知地。",
      "占问事宜：问事",
      "公历：2024年3月1日6时0分(北京时间)",
      "农历：二○二四年 正月 廿一日 卯时。",
      "节气：立春2-4 16:27，雨水2-19 12:13",
      "干支：甲辰年  丙寅月  甲子日  丁卯时",
      "    月将:亥    占时:甲子日卯时   (日空:戌、亥)",
      "",
      "Vorlanth课盘：",
      "",
      "　　　财　甲戌　合　◎",
      "　　　子　庚午　虎　⊙",
      "　　　比　丙寅　后　　",
      "",
      " ",
      "　　　玄　龙　虎　合　",
      "　　　辰　申　午　戌　",
      "　　　申　子　戌　甲　",
      "",
      "",
      "",
      "　　　　贵　后　阴　玄　",
      "　　　　丑　寅　卯　辰　",
      "　　　蛇子　　　　　巳常",
      "　　　雀亥　　　　　午虎",
      "　　　　戌　酉　申　未　",
      "　　　　合　勾　龙　空　",
      "",
      "",
      "常用神煞：",
  };
  const std::vector<std::string> lines = Lines();
  ASSERT_GE(lines.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i;

  for (int i = 0; i <= 4; ++i) ExpectLineFormat(i, {kBlack, 0, 10});
  ExpectLineFormat(5, {kBlue, 0, 10});
  ExpectLineFormat(6, {kRed, 0, 10});
  ExpectLineFormat(8, {kBlue, fsBold, 12});
  for (int i = 10; i <= 12; ++i) ExpectLineFormat(i, {kGreen, fsBold, 12});
  for (int i = 14; i <= 17; ++i) ExpectLineFormat(i, {kBlue, fsBold, 12});

  // The plate: blue, 贵 red, the heaven branches over the voids 戌 and 亥 maroon.
  using M = std::vector<std::pair<int, TColor>>;
  EXPECT_EQ(Marks(21, kBlue), (M{{4, kRed}}));
  EXPECT_EQ(Marks(22, kBlue), M{});
  EXPECT_EQ(Marks(23, kBlue), M{});
  EXPECT_EQ(Marks(24, kBlue), (M{{10, kMaroon}}));
  EXPECT_EQ(Marks(25, kBlue), (M{{10, kMaroon}}));
  EXPECT_EQ(Marks(26, kBlue), M{});
  for (int i = 21; i <= 26; ++i)
    for (const TRichRun& r : doc.Paragraphs()[i].runs) {
      EXPECT_EQ(r.attr.Style, fsBold);
      EXPECT_EQ(r.attr.Size, 12);
    }
  ExpectLineFormat(29, {kBlue, fsBold, 13});

  // The caret ends at the start.
  EXPECT_EQ(doc.SelStart(), 0);
  EXPECT_EQ(doc.SelLength(), 0);
}

TEST_F(ChartTextTest, RowPlateOfTheJiaZiChart) {
  TRecordData r = JiaZiRecord();
  r.panStyle = 1;
  ASSERT_TRUE(chart.PaiPan(r)) << U(chart.errText);
  const std::vector<std::string> expected = {
      "Vorlanth课盘：",
      "",
      "　　龙　勾　合　雀　蛇　贵　后　阴　玄　常　虎　空　",
      "天　申　酉　戌　亥　子　丑　寅　卯　辰　巳　午　未　",
      "地　子　丑　寅　卯　辰　巳　午　未　申　酉　戌　亥　",
      "",
      "",
      "　　　　合　虎　龙　玄　　　　　　财　甲戌　合　◎",
      "　四　　戌　午　申　辰　　　三　　子　庚午　虎　⊙",
      "　课　　甲　戌　子　申　　　传　　比　丙寅　后　　",
      "",
      "",
      "常用神煞：",
  };
  const std::vector<std::string> lines = Lines();
  const int title = FindLine("Vorlanth课盘：");
  ASSERT_EQ(title, 8);
  ASSERT_GE(lines.size(), title + expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[title + i], expected[i]) << "line " << title + i;

  using M = std::vector<std::pair<int, TColor>>;
  EXPECT_EQ(Marks(10, kBlue), (M{{12, kRed}}));                    // 贵 on 巳
  EXPECT_EQ(Marks(11, kBlue), (M{{12, kRed}}));                    // 丑 over 巳
  EXPECT_EQ(Marks(12, kBlue), (M{{22, kMaroon}, {24, kMaroon}}));  // 戌 and 亥
  for (int i = 15; i <= 17; ++i) ExpectLineFormat(i, {kBlue, fsBold, 12});
}

struct HeaderCase {
  const char* label;
  int iDate;
  float lon;
  std::vector<std::string> lines;  // lines 0 to 4 (or 5)
};
// Test listings and failure messages name the case rather than dump its bytes.
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.label; }

class ChartHeaderTest : public ChartTextTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(ChartHeaderTest, HeaderLines) {
  const HeaderCase& c = GetParam();
  SetSetting("iDate", c.iDate);
  TRecordData r = JiaZiRecord();
  r.lon = c.lon;
  ASSERT_TRUE(chart.PaiPan(r)) << U(chart.errText);
  const std::vector<std::string> lines = Lines();
  for (std::size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(lines.at(i), c.lines[i]) << "line " << i;
  const int pillars = static_cast<int>(c.lines.size()) + 1;
  EXPECT_EQ(lines.at(pillars - 1).rfind("节气：", 0), 0u);
  EXPECT_EQ(lines.at(pillars).rfind("干支：", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    TimeBasis, ChartHeaderTest,
    ::testing::Values(
        HeaderCase{"Beijing", 0, 90.0f,
                   {"求测人：某人(年命:甲子、行年:丙午)，预测地:未知地。", "占问事宜：问事",
                    "公历：2024年3月1日6时0分(北京时间)", "农历：二○二四年 正月 廿一日 卯时。"}},
        // Local mean time at 90 degrees east is two hours behind Beijing time; the lunar
        // hour follows the corrected time.
        HeaderCase{"LocalMean", 2, 90.0f,
                   {"求测人：某人(年命:甲子、行年:丙午)，预测地:未知地。经度:90.0,纬度:39.9。",
                    "占问事宜：问事", "公历：2024年3月1日6时0分(北京时间)", "公历：2024年3月1日4时0分(地方时)",
                    "农历：二○二四年 正月 廿一日 寅时。"}},
        // True solar time at 120 degrees east: early March runs about 12 minutes behind
        // (equation of time about -12.4 minutes).
        HeaderCase{"TrueSolar", 1, 120.0f,
                   {"求测人：某人(年命:甲子、行年:丙午)，预测地:未知地。经度:120.0,纬度:39.9。",
                    "占问事宜：问事", "公历：2024年3月1日6时0分(北京时间)", "公历：2024年3月1日5时48分(真太阳时)",
                    "农历：二○二四年 正月 廿一日 卯时。"}}),
    [](const ::testing::TestParamInfo<HeaderCase>& i) { return std::string(i.param.label); });

// The window toolkit puts the process into the user's locale; the place line keeps its
// decimal point where that locale writes a comma.
TEST_F(ChartTextTest, PlaceLineKeepsTheDecimalPointInEveryLocale) {
  struct NumericLocale {
    std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    ~NumericLocale() { std::setlocale(LC_NUMERIC, previous.c_str()); }
  } guard;
  bool switched = false;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8", "nl_NL.UTF-8"})
    if (std::setlocale(LC_NUMERIC, name) != nullptr) {
      switched = true;
      break;
    }
  // CTest compiles de_DE into LOCPATH for this test; a run without it may find none.
  if (!switched && std::getenv("LOCPATH") != nullptr) FAIL() << "no locale with a decimal comma in LOCPATH";
  if (!switched) GTEST_SKIP() << "no locale with a decimal comma installed";
  SetSetting("iDate", 2);
  TRecordData r = JiaZiRecord();
  r.lon = 116.46f;
  r.lat = -0.05f;
  ASSERT_TRUE(chart.PaiPan(r)) << U(chart.errText);
  EXPECT_EQ(Lines().at(0), "求测人：某人(年命:甲子、行年:丙午)，预测地:未知地。经度:116.5,纬度:-0.1。");
}

struct LunarTextCase {
  const char* label;
  DateTimeRec date;
  int lunar, leap;
  const char* line;  // line 3 (Beijing time), the lunar text
};
void PrintTo(const LunarTextCase& c, std::ostream* os) { *os << c.label; }

class LunarTextTest : public ChartTextTest, public ::testing::WithParamInterface<LunarTextCase> {};

TEST_P(LunarTextTest, LunarDateLine) {
  const LunarTextCase& c = GetParam();
  TRecordData r = JiaZiRecord();
  r.date = c.date;
  r.lunar = static_cast<std::uint8_t>(c.lunar);
  r.leap = static_cast<std::uint8_t>(c.leap);
  ASSERT_TRUE(chart.PaiPan(r)) << U(chart.errText);
  EXPECT_EQ(Lines().at(3), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Dates, LunarTextTest,
    ::testing::Values(
        // 2020 has a leap fourth month; its tenth day is 初十.
        LunarTextCase{"LeapFourthDay10", {2020, 4, 10, 12, 0}, 1, 1, "农历：二○二○年 闰四月 初十日 午时。"},
        LunarTextCase{"FourthDay11", {2020, 4, 11, 12, 0}, 1, 0, "农历：二○二○年 四月 十一日 午时。"},
        LunarTextCase{"Day30", {2020, 4, 30, 1, 0}, 1, 0, "农历：二○二○年 四月 三十日 丑时。"},
        // A solar date in a leap month shows 闰 from the conversion.
        LunarTextCase{"SolarInLeapMonth", {2023, 3, 22, 9, 0}, 0, 0, "农历：二○二三年 闰二月 初一日 巳时。"},
        // 23 o'clock belongs to the next day; the hour stays 23 (子).
        LunarTextCase{"HourTwentyThree", {2024, 3, 1, 23, 30}, 0, 0, "农历：二○二四年 正月 廿二日 子时。"},
        LunarTextCase{"FirstMonthDay1", {2024, 2, 10, 8, 0}, 0, 0, "农历：二○二四年 正月 初一日 辰时。"}),
    [](const ::testing::TestParamInfo<LunarTextCase>& i) { return std::string(i.param.label); });

TEST_F(ChartTextTest, NoTravellingYearOutsideAgesOneTo119) {
  for (int birth : {2025, 1905}) {  // age 0 and age 120
    TRecordData r = JiaZiRecord();
    r.birthYear = static_cast<std::int16_t>(birth);
    ASSERT_TRUE(chart.PaiPan(r));
    EXPECT_EQ(chart.xingNian, -1);
    EXPECT_EQ(Lines().at(0).find("行年"), std::string::npos) << birth;
    EXPECT_NE(Lines().at(0).find(")，预测地:未知地。"), std::string::npos) << Lines().at(0);
  }
}

TEST_F(ChartTextTest, IndentSettingReachesEveryLine) {
  SetSetting("ileft", 300);
  ASSERT_TRUE(chart.PaiPan(JiaZiRecord()));
  for (const TRichParagraph& p : doc.Paragraphs()) {
    EXPECT_EQ(p.para.FirstIndent, 300);
    EXPECT_EQ(p.para.Alignment, taLeftJustify);
  }
}

TEST_F(ChartTextTest, DefaultFormatFollowsThePaneFontSize) {
  doc.SetFontSize(14);
  ASSERT_TRUE(chart.PaiPan(JiaZiRecord()));
  EXPECT_EQ(doc.DefAttributes().Size, 14);
  ExpectLineFormat(0, {kBlack, 0, 14});
  ExpectLineFormat(FindLine("Vorlanth课盘："), {kBlue, fsBold, 16});
  ExpectLineFormat(FindLine("常用神煞："), {kBlue, fsBold, 17});
}

// The mark text of the transmissions, written from hand-set values: every combination of
// void and 陷空, with the filler that makes all marks as wide as the widest.
TEST_F(ChartTextTest, TransmissionMarks) {
  struct Case {
    SanChuanEntry chuan[3];
    const char* lines[3];
  };
  const Case cases[] = {
      {{{1, 0, 10, 1}, {2, 1, 1, 0}, {3, 2, 2, 0}},
       {"　　　比　甲子　贵　◎⊙", "　　　子　乙丑　蛇　　　", "　　　财　丙寅　雀　　　"}},
      {{{1, 0, 0, 0}, {2, 1, 1, 0}, {3, 2, 2, 0}},
       {"　　　比　甲子　贵　", "　　　子　乙丑　蛇　", "　　　财　丙寅　雀　"}},
      {{{1, 0, 0, 1}, {2, 1, 11, 0}, {3, 2, 2, 0}},
       {"　　　比　甲子　贵　⊙", "　　　子　乙丑　蛇　◎", "　　　财　丙寅　雀　　"}},
  };
  for (const Case& c : cases) {
    doc.Clear();
    std::memcpy(chart.sanChuan, c.chuan, sizeof chart.sanChuan);
    chart.WritePan();
    const std::vector<std::string> lines = Lines();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(lines.at(2 + i), c.lines[i]);
  }
}

TEST_F(ChartTextTest, CommentaryOfTheLessonFromTheStringTable) {
  TStringTable t;
  // 甲子 (1) with 干上 戌 (11): 100 + 2 x (12 + 11).
  t.Set(146, G("甲子日第五局　干上戌　　课体：重审。\r\n\r\n　　课义：一\r\n\r\n"));
  t.Set(147, G("　　天时：晴。\r\n"));
  SetResourceTable(t);
  ASSERT_TRUE(chart.PaiPan(JiaZiRecord()));
  const int heading = FindLine("御定Vorlanth直指：");
  ASSERT_GT(heading, 0);
  const std::vector<std::string> lines = Lines();
  EXPECT_EQ(lines.at(heading - 1), "");
  EXPECT_EQ(lines.at(heading - 2), "");
  EXPECT_EQ(lines.at(heading - 3), "天廷:丑　　岁德合:己");
  const std::vector<std::string> expected = {"御定Vorlanth直指：", "甲子日第五局　干上戌　　课体：重审。", "",
                                             "　　课义：一", "", "　　天时：晴。", "", "【提示：◎=空亡，⊙=陷空】",
                                             "", ""};
  ASSERT_EQ(lines.size(), heading + expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[heading + i], expected[i]);
  for (std::size_t i = heading; i < lines.size() - 1; ++i) ExpectLineFormat(static_cast<int>(i), {kBlue, fsBold, 13});
}

TEST_F(ChartTextTest, MissingCommentaryGivesAnEmptyBlock) {
  TStringTable t;
  t.Set(147, G("只有第二段"));
  SetResourceTable(t);
  ASSERT_TRUE(chart.PaiPan(JiaZiRecord()));
  const int heading = FindLine("御定Vorlanth直指：");
  EXPECT_EQ(Lines().at(heading + 1), "只有第二段");

  SetResourceTable(TStringTable{});
  ASSERT_TRUE(chart.PaiPan(JiaZiRecord()));
  EXPECT_EQ(Lines().at(heading + 1), "");
  EXPECT_EQ(Lines().at(heading + 2), "【提示：◎=空亡，⊙=陷空】");
}

// The first (癸亥 with 干上 亥, ids 100 and 101) and the last (壬戌 with 干上 戌, ids 1538
// and 1539) commentaries, cast with the chosen branch over the day stem.
TEST_F(ChartTextTest, CommentaryIdsAtBothEnds) {
  TStringTable t;
  t.Set(100, G("首"));
  t.Set(101, G("一"));
  t.Set(1538, G("末"));
  t.Set(1539, G("二"));
  SetResourceTable(t);
  struct Case {
    int item;      // day list item
    int ganShen2;  // branch over the day stem
    const char* text;
  };
  for (const Case& c : {Case{68, 0, "首一"}, Case{61, 11, "末二"}}) {
    TRecordData r = JiaZiRecord();
    r.keStyle = 2;
    r.ri2 = static_cast<std::uint8_t>(c.item);
    r.ganShen2 = static_cast<std::uint8_t>(c.ganShen2);
    ASSERT_TRUE(chart.PaiPan(r)) << U(chart.errText);
    EXPECT_EQ(chart.siKe[0].upper, c.ganShen2);
    EXPECT_EQ(Lines().at(FindLine("御定Vorlanth直指：") + 1), c.text);
  }
}

// The month general line names the chosen general, day and hour in the other modes; with
// the branch over the day stem, 正时法 and 亥时 both show 亥.
TEST_F(ChartTextTest, MonthGeneralLineOfTheChosenModes) {
  struct Case {
    int keStyle, item, zhanShi, shi1;
    const char* line;
  };
  const Case cases[] = {
      {1, 7, 0, 4, "    月将:亥    占时:乙丑日卯时   (日空:戌、亥)"},
      {2, 0, 0, 0, "    月将:亥    占时:甲子日亥时   (日空:戌、亥)"},
      {2, 66, 12, 0, "    月将:亥    占时:癸未日亥时   (日空:申、酉)"},
  };
  for (const Case& c : cases) {
    TRecordData r = JiaZiRecord();
    r.keStyle = static_cast<std::uint8_t>(c.keStyle);
    r.ri1 = r.ri2 = static_cast<std::uint8_t>(c.item);
    r.zhanShi = static_cast<std::uint8_t>(c.zhanShi);
    r.shi1 = static_cast<std::uint8_t>(c.shi1);
    r.ganShen2 = 11;
    ASSERT_TRUE(chart.PaiPan(r)) << U(chart.errText);
    EXPECT_EQ(Lines().at(6), c.line);
    EXPECT_EQ(Lines().at(5), "干支：甲辰年  丙寅月  甲子日  丁卯时");  // the pillars stay those of the moment
  }
}
