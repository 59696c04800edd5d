// Settings, chart time, four pillars, year of life and travelling year, the errors of a
// cast and what a failed cast leaves behind.
#include <gtest/gtest.h>

#include <ostream>

#include "ChartFixture.h"
#include "platform/Files.h"

namespace {

bool SameTime(const DateTimeRec& a, const DateTimeRec& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute;
}

std::string Str(const DateTimeRec& d) {
  return std::to_string(d.year) + "-" + std::to_string(d.month) + "-" + std::to_string(d.day) + " " +
         std::to_string(d.hour) + ":" + std::to_string(d.minute);
}

}  // namespace

class ChartTimeTest : public ChartFixture {};

TEST_F(ChartTimeTest, SettingsKeepTheLowByteExceptTheIndent) {
  SetSetting("gui157", 257);
  SetSetting("yuejiang", 1);
  SetSetting("iDate", 257);
  SetSetting("ileft", 300);
  SetSetting("iSheHai", 513);
  chart.LoadSet();
  EXPECT_EQ(chart.gui157, 1);
  EXPECT_EQ(chart.yuejiang, 1);
  EXPECT_EQ(chart.iDate, 1);
  EXPECT_EQ(chart.ileft, 300);
  EXPECT_EQ(chart.iSheHai, 1);
}

TEST_F(ChartTimeTest, TimeBasisOutsideZeroToTwoIsBeijingTime) {
  for (auto [stored, expected] : {std::pair{2, 2}, {258, 2}, {3, 0}, {255, 0}, {-1, 0}}) {
    SetSetting("iDate", stored);
    chart.LoadSet();
    EXPECT_EQ(chart.iDate, expected) << stored;
  }
  // The header then reads as for Beijing time.
  SetSetting("iDate", 7);
  ASSERT_TRUE(chart.PaiPan(JiaZiRecord()));
  EXPECT_EQ(Lines().at(2), "公历：2024年3月1日6时0分(北京时间)");
}

TEST_F(ChartTimeTest, MissingSettingsFileGivesZeros) {
  SetSetting("ileft", 5);
  SetSetting("iDate", 2);
  chart.LoadSet();
  ASSERT_EQ(chart.ileft, 5);
  files::DeleteFile(dir.file("dat/qmx.ini"));
  chart.LoadSet();
  EXPECT_EQ(chart.ileft, 0);
  EXPECT_EQ(chart.iDate, 0);
  EXPECT_EQ(chart.gui157 + chart.yuejiang + chart.iSheHai, 0);
}

TEST_F(ChartTimeTest, DayItems) {
  const std::pair<int, int> cases[] = {{0, 1}, {6, 1}, {7, 2}, {8, 52}, {13, 2}, {62, 49}, {68, 0}, {69, 50}};
  for (auto [item, ganZhi] : cases) EXPECT_EQ(chart.DayItemToGanZhi(static_cast<std::uint8_t>(item)), ganZhi) << item;
}

TEST_F(ChartTimeTest, CastConvertsTheDayItemsOfItsOwnCopyOnly) {
  TRecordData r = JiaZiRecord();
  r.ri1 = 8;
  r.ri2 = 69;
  ASSERT_TRUE(chart.PaiPan(r));
  EXPECT_EQ(chart.rec.ri1, 52);  // 乙卯
  EXPECT_EQ(chart.rec.ri2, 50);  // 癸丑
  EXPECT_EQ(r.ri1, 8);
  EXPECT_EQ(r.ri2, 69);
}

struct PillarCase {
  const char* label;
  int iDate;
  float lon;
  DateTimeRec date;
  int year, month, day, hour;  // GanZhi numbers
  DateTimeRec panTime;
  DateTimeRec lunarTime;
};
// Test listings and failure messages name the case rather than dump its bytes.
void PrintTo(const PillarCase& c, std::ostream* os) { *os << c.label; }

class PillarTest : public ChartTimeTest, public ::testing::WithParamInterface<PillarCase> {};

TEST_P(PillarTest, FourPillars) {
  const PillarCase& c = GetParam();
  SetSetting("iDate", c.iDate);
  TRecordData r = JiaZiRecord();
  r.date = c.date;
  r.lon = c.lon;
  ASSERT_TRUE(chart.PaiPan(r)) << U(chart.errText);
  EXPECT_EQ(chart.yearGZ, c.year);
  EXPECT_EQ(chart.monthGZ, c.month);
  EXPECT_EQ(chart.dayGZ, c.day);
  EXPECT_EQ(chart.hourGZ, c.hour);
  EXPECT_TRUE(SameTime(chart.inTime, c.date)) << Str(chart.inTime);
  EXPECT_TRUE(SameTime(chart.panTime, c.panTime)) << Str(chart.panTime);
  EXPECT_TRUE(SameTime(chart.lunarTime, c.lunarTime)) << Str(chart.lunarTime);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, PillarTest,
    ::testing::Values(
        // 立春 2024 falls at 2024-02-04 16:27: 癸卯 乙丑 up to the minute before, 甲辰 丙寅 from it.
        PillarCase{"BeforeLiChun", 0, 120, {2024, 2, 4, 16, 26}, 40, 2, 35, 57, {2024, 2, 4, 16, 26},
                   {2023, 12, 25, 16, 26}},
        PillarCase{"AtLiChun", 0, 120, {2024, 2, 4, 16, 27}, 41, 3, 35, 57, {2024, 2, 4, 16, 27},
                   {2023, 12, 25, 16, 27}},
        // 立春 2025 lies at 22:10 and some seconds: inside that minute the month is still
        // 丑, and so is the year 甲辰 (丁丑, not 乙巳 with 己丑); the next minute is 乙巳 戊寅.
        PillarCase{"InsideTheLiChunMinute", 0, 120, {2025, 2, 3, 22, 10}, 41, 14, 40, 0, {2025, 2, 3, 22, 10},
                   {2025, 1, 6, 22, 10}},
        PillarCase{"AfterTheLiChunMinute", 0, 120, {2025, 2, 3, 22, 11}, 42, 15, 40, 0, {2025, 2, 3, 22, 11},
                   {2025, 1, 6, 22, 11}},
        // 23:30 on a 甲子 day: the day is 乙丑, the hour 丙子, the lunar date the next day's.
        PillarCase{"LateRatHour", 0, 120, {2024, 3, 1, 23, 30}, 41, 3, 2, 13, {2024, 3, 1, 23, 30},
                   {2024, 1, 22, 23, 30}},
        // Local mean time at 90 degrees: 00:30 becomes 22:30 of the 甲子 day (hour 乙亥);
        // year and month follow the entered moment.
        PillarCase{"LocalMeanBackADay", 2, 90, {2024, 3, 2, 0, 30}, 41, 3, 1, 12, {2024, 3, 1, 22, 30},
                   {2024, 1, 21, 22, 30}}),
    [](const ::testing::TestParamInfo<PillarCase>& i) { return std::string(i.param.label); });

TEST_F(ChartTimeTest, PanTimeIsTheEnteredMomentInBeijingTime) {
  SetSetting("iDate", 1);
  TRecordData r = JiaZiRecord();
  r.lunar = 1;
  r.date = {2024, 1, 21, 6, 0};  // lunar 正月廿一 = 2024-03-01
  ASSERT_TRUE(chart.PaiPan(r)) << U(chart.errText);
  DateTimeRec t{};
  const double jd = chart.GetPanTime(t);
  EXPECT_TRUE(SameTime(t, DateTimeRec{2024, 3, 1, 6, 0})) << Str(t);
  EXPECT_DOUBLE_EQ(jd, chart.cal.DateToJd(DateTimeRec{2024, 3, 1, 6, 0}));
  EXPECT_FALSE(SameTime(chart.panTime, t));  // the chart itself runs on true solar time
  DateTimeRec back{};
  chart.JdToDate(jd, back);
  EXPECT_TRUE(SameTime(back, t));
}

struct AgeCase {
  int birthYear;
  int male;
  DateTimeRec date;
  int nianMing, xingNian;
};

TEST_F(ChartTimeTest, YearOfLifeAndTravellingYear) {
  const AgeCase cases[] = {
      {1984, 1, {2024, 3, 1, 6, 0}, 1, 43},    // age 41: 丙午
      {2024, 1, {2024, 3, 1, 6, 0}, 41, 3},    // age 1 after 立春: 丙寅
      {2024, 0, {2024, 3, 1, 6, 0}, 41, 9},    // a woman: 壬申
      {2024, 1, {2024, 2, 1, 6, 0}, 41, -1},   // before 立春: age 0
      {2023, 0, {2024, 2, 1, 6, 0}, 40, 9},    // before 立春: age 1
      {1906, 1, {2024, 3, 1, 6, 0}, 43, 1},    // age 119: 甲子
      {1905, 1, {2024, 3, 1, 6, 0}, 42, -1},   // age 120
      {2, 1, {2024, 3, 1, 6, 0}, 59, -1},      // a stored birth year below 3 still names a GanZhi
  };
  for (const AgeCase& c : cases) {
    TRecordData r = JiaZiRecord();
    r.birthYear = static_cast<std::int16_t>(c.birthYear);
    r.male = static_cast<std::uint8_t>(c.male);
    r.date = c.date;
    ASSERT_TRUE(chart.PaiPan(r));
    EXPECT_EQ(chart.nianMing, c.nianMing) << c.birthYear;
    EXPECT_EQ(chart.xingNian, c.xingNian) << c.birthYear << " " << Str(c.date);
  }
}

struct ErrorCase {
  const char* label;
  int iDate;
  float lon;
  DateTimeRec date;
  int lunar, leap;
  const char* text;
};
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.label; }

class ChartErrorTest : public ChartTimeTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ChartErrorTest, FailsWithItsText) {
  const ErrorCase& c = GetParam();
  SetSetting("iDate", c.iDate);
  TRecordData r = JiaZiRecord();
  r.date = c.date;
  r.lon = c.lon;
  r.lunar = static_cast<std::uint8_t>(c.lunar);
  r.leap = static_cast<std::uint8_t>(c.leap);
  EXPECT_FALSE(chart.PaiPan(r));
  EXPECT_EQ(U(chart.errText), c.text);
  EXPECT_EQ(doc.TextLength(), 0);  // the pane is left as it was
}

INSTANTIATE_TEST_SUITE_P(
    Moments, ChartErrorTest,
    ::testing::Values(
        ErrorCase{"YearBelow", 0, 120, {1899, 12, 31, 12, 0}, 0, 0, "年份在1900 - 2200之间"},
        ErrorCase{"YearAbove", 0, 120, {2201, 1, 1, 12, 0}, 0, 0, "年份在1900 - 2200之间"},
        ErrorCase{"LunarYearAbove", 0, 120, {2201, 1, 1, 12, 0}, 1, 0, "年份在1900 - 2200之间"},
        ErrorCase{"NoFeb29", 0, 120, {2023, 2, 29, 12, 0}, 0, 0, "不存在这个日期"},
        ErrorCase{"Month13", 0, 120, {2023, 13, 1, 12, 0}, 0, 0, "不存在这个日期"},
        ErrorCase{"Day0", 0, 120, {2023, 5, 0, 12, 0}, 0, 0, "不存在这个日期"},
        ErrorCase{"NoLeapFourthIn2021", 0, 120, {2021, 4, 1, 12, 0}, 1, 1, "不存在这个农历日期，无法转换到公历！"},
        ErrorCase{"LunarDay30Missing", 0, 120, {2024, 1, 30, 12, 0}, 1, 0, "不存在这个农历日期，无法转换到公历！"},
        // The twelfth lunar month of 2200 lies in 2201.
        ErrorCase{"LunarConvertsPast2200", 0, 120, {2200, 12, 20, 12, 0}, 1, 0, "时间越界，年份在1900 - 2200之间"},
        // The 23-hour step leaves 2200.
        ErrorCase{"SolarLastHour", 0, 120, {2200, 12, 31, 23, 0}, 0, 0, "时间越界，年份在1900-2200之间"},
        // Local mean time at 90 degrees takes 00:30 back into 1899.
        ErrorCase{"SolarCorrectedBefore1900", 2, 90, {1900, 1, 1, 0, 30}, 0, 0, "时间越界，年份在1900-2200之间"}),
    [](const ::testing::TestParamInfo<ErrorCase>& i) { return std::string(i.param.label); });

// A lunar input whose converted moment passes 2200 only through the 23-hour step.
TEST_F(ChartTimeTest, LunarLastHourFailsWithTheLunarText) {
  DateTimeRec lunar{};
  const bool leap = chart.cal.SolarToLunar(DateTimeRec{2200, 12, 31, 23, 0}, lunar);
  TRecordData r = JiaZiRecord();
  r.lunar = 1;
  r.leap = leap ? 1 : 0;
  r.date = lunar;
  r.date.hour = 23;
  EXPECT_FALSE(chart.PaiPan(r));
  EXPECT_EQ(U(chart.errText), "时间越界，年份在1900 - 2200之间");
}

struct InvalidCase {
  const char* label;
  void (*set)(TRecordData&);
  const char* text;
};
void PrintTo(const InvalidCase& c, std::ostream* os) { *os << c.label; }

class InvalidValueTest : public ChartTimeTest, public ::testing::WithParamInterface<InvalidCase> {};

// Values that a stored case or a dialog may hold out of range are refused before
// anything reads a table with them.
TEST_P(InvalidValueTest, RefusedWithAClearText) {
  TRecordData r = JiaZiRecord();
  GetParam().set(r);
  EXPECT_FALSE(chart.PaiPan(r));
  EXPECT_EQ(U(chart.errText), GetParam().text);
  EXPECT_EQ(doc.TextLength(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, InvalidValueTest,
    ::testing::Values(
        InvalidCase{"KeStyle3", [](TRecordData& r) { r.keStyle = 3; }, "起课方式无效，只能是0、1或2"},
        InvalidCase{"Lunar2", [](TRecordData& r) { r.lunar = 2; }, "农历标志无效，只能是0或1"},
        InvalidCase{"Hour24", [](TRecordData& r) { r.date.hour = 24; }, "时间无效，时在0-23之间，分在0-59之间"},
        InvalidCase{"HourNegative", [](TRecordData& r) { r.date.hour = -1; }, "时间无效，时在0-23之间，分在0-59之间"},
        InvalidCase{"Minute60", [](TRecordData& r) { r.date.minute = 60; }, "时间无效，时在0-23之间，分在0-59之间"},
        InvalidCase{"ZhanShi13", [](TRecordData& r) { r.zhanShi = 13; }, "占时无效，只能是正时法或子时至亥时"},
        InvalidCase{"Mode1Separator", [](TRecordData& r) { r.keStyle = 1; r.ri1 = 6; }, "所选的日干支无效"},
        InvalidCase{"Mode1DayItem70", [](TRecordData& r) { r.keStyle = 1; r.ri1 = 70; }, "所选的日干支无效"},
        InvalidCase{"Mode1Hour12", [](TRecordData& r) { r.keStyle = 1; r.shi1 = 12; }, "所选的时辰无效"},
        InvalidCase{"Mode1General12", [](TRecordData& r) { r.keStyle = 1; r.yueJiang1 = 12; }, "所选的月将无效"},
        InvalidCase{"Mode2Separator", [](TRecordData& r) { r.keStyle = 2; r.ri2 = 55; }, "所选的日干支无效"},
        InvalidCase{"Mode2Branch12", [](TRecordData& r) { r.keStyle = 2; r.ganShen2 = 12; }, "所选的干上神无效"},
        InvalidCase{"Mode2General255", [](TRecordData& r) { r.keStyle = 2; r.yueJiang2 = 255; }, "所选的月将无效"}),
    [](const ::testing::TestParamInfo<InvalidCase>& i) { return std::string(i.param.label); });

TEST_F(ChartTimeTest, ValuesOfOtherModesAreNotChecked) {
  TRecordData r = JiaZiRecord();
  r.ri1 = 200;  // mode 0 and mode 2 never read the mode-1 values
  r.shi1 = 40;
  r.keStyle = 2;
  r.ri2 = 0;
  r.ganShen2 = 11;
  r.yueJiang2 = 0;
  r.zhanShi = 12;
  EXPECT_TRUE(chart.PaiPan(r)) << U(chart.errText);
  r.keStyle = 0;
  r.ri2 = 6;
  r.ganShen2 = 99;
  EXPECT_TRUE(chart.PaiPan(r)) << U(chart.errText);
}

// A failed cast leaves the pane, the chart and its times, the copy of the record and the
// settings of the last good cast.
TEST_F(ChartTimeTest, FailedCastKeepsThePreviousChart) {
  SetSetting("iDate", 2);
  ASSERT_TRUE(chart.PaiPan(JiaZiRecord()));
  const std::vector<TRichParagraph> pane = doc.Paragraphs();
  const MLiuRenEx before = chart;

  DateTimeRec lunarEnd{};
  const bool leap = chart.cal.SolarToLunar(DateTimeRec{2200, 12, 31, 23, 0}, lunarEnd);
  TRecordData lateLunar = JiaZiRecord();
  lateLunar.lunar = 1;
  lateLunar.leap = leap ? 1 : 0;
  lateLunar.date = lunarEnd;
  lateLunar.date.hour = 23;
  TRecordData badMode = JiaZiRecord();
  badMode.keStyle = 9;
  TRecordData badDate = JiaZiRecord();
  badDate.date = {2023, 2, 29, 6, 0};

  SetSetting("iDate", 0);
  SetSetting("ileft", 77);
  for (const TRecordData* r : {&lateLunar, &badMode, &badDate}) {
    ASSERT_FALSE(chart.PaiPan(*r));
    EXPECT_EQ(doc.Paragraphs(), pane);
    EXPECT_TRUE(SameTime(chart.inTime, before.inTime)) << Str(chart.inTime);
    EXPECT_TRUE(SameTime(chart.panTime, before.panTime)) << Str(chart.panTime);
    EXPECT_TRUE(SameTime(chart.lunarTime, before.lunarTime));
    EXPECT_EQ(chart.jdIn, before.jdIn);
    EXPECT_EQ(chart.jdJie, before.jdJie);
    EXPECT_EQ(chart.yearGZ, before.yearGZ);
    EXPECT_EQ(chart.dayGZ, before.dayGZ);
    EXPECT_EQ(chart.hourGZ, before.hourGZ);
    EXPECT_EQ(chart.xingNian, before.xingNian);
    EXPECT_EQ(chart.yueJiang, before.yueJiang);
    EXPECT_EQ(std::memcmp(chart.sanChuan, before.sanChuan, sizeof chart.sanChuan), 0);
    EXPECT_EQ(std::memcmp(chart.siKe, before.siKe, sizeof chart.siKe), 0);
    EXPECT_EQ(std::memcmp(chart.tianPan, before.tianPan, sizeof chart.tianPan), 0);
    EXPECT_EQ(std::memcmp(&chart.rec, &before.rec, sizeof chart.rec), 0);
    EXPECT_EQ(chart.iDate, 2);
    EXPECT_EQ(chart.ileft, 0);
    EXPECT_FALSE(chart.errText.empty());
    DateTimeRec t{};
    EXPECT_EQ(chart.GetPanTime(t), before.jdIn);
  }
}
