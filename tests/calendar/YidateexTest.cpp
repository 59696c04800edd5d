// The calendar object: lunar conversions with leap months, solar terms, month branches,
// stem-branch days, weekdays, numerals, solar time and date validity.
#include "calendar/Yidateex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/TestSupport.h"
#include "calendar/NameTables.h"

namespace {

// Dates are compared as text down to the minute, so a failed expectation prints both dates in
// readable form.
std::string Str(const DateTimeRec& d) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d-%02d-%02d %02d:%02d", d.year, d.month, d.day, d.hour,
                d.minute);
  return buf;
}

// The casts are needed because brace initialisation refuses to narrow a non-constant int to
// int16_t. Leaving out the time means midnight.
DateTimeRec D(int y, int m, int d, int h = 0, int mi = 0) {
  return DateTimeRec{static_cast<std::int16_t>(y), static_cast<std::int16_t>(m),
                     static_cast<std::int16_t>(d), static_cast<std::int16_t>(h),
                     static_cast<std::int16_t>(mi)};
}

// One calendar object for the whole file: construction expands the day corrections.
class Calendar : public ::testing::Test {
 protected:
  // The object is built on the first call and then shared by the tests of this fixture, so
  // whatever it keeps carries over from one test to the next. A test that needs an untouched
  // object must build its own, as CalendarKeptTerms does.
  static MYiDateEx& Cal() {
    static MYiDateEx cal;
    return cal;
  }
};

// Each row is read in both directions, solar to lunar and back, so it must be a true pair: both
// dates carry the same time of day, and leap belongs to the lunar side.
struct LunarCase {
  const char* name;
  DateTimeRec solar;
  DateTimeRec lunar;
  bool leap;
  int monthLen;
};

// Lunar dates of known days: new year 2024, the leap second month of 2023, the leap
// eleventh month of 2033, and the last day of a 30-day twelfth month.
const std::vector<LunarCase> kLunarCases = {
    {"NewYear2024", D(2024, 2, 10, 8, 30), D(2024, 1, 1, 8, 30), false, 29},
    {"Eve2024", D(2024, 2, 9, 23, 59), D(2023, 12, 30, 23, 59), false, 30},
    {"Leap2nd2023", D(2023, 3, 22), D(2023, 2, 1), true, 29},
    {"LastOfLeap2nd2023", D(2023, 4, 19), D(2023, 2, 29), true, 29},
    {"Plain2nd2023", D(2023, 2, 20), D(2023, 2, 1), false, 30},
    {"Third2023", D(2023, 4, 20), D(2023, 3, 1), false, 29},
    {"J2000", D(2000, 1, 1, 12, 0), D(1999, 11, 25, 12, 0), false, 30},
    {"Leap11th2033", D(2033, 12, 22), D(2033, 11, 1), true, 29},
    {"Plain11th2033", D(2033, 11, 22), D(2033, 11, 1), false, 30},
    {"Twelfth2024Ends29", D(2025, 1, 28), D(2024, 12, 29), false, 29},
    // New years from the corrected low-precision span and the first high-precision years.
    // (month length 0: not checked)
    {"NewYear1900", D(1900, 1, 31), D(1900, 1, 1), false, 0},
    {"NewYear1949", D(1949, 1, 29), D(1949, 1, 1), false, 0},
    {"NewYear1984", D(1984, 2, 2), D(1984, 1, 1), false, 0},
};

// The pairs 2023-02-20 and 2023-03-22 both give day 1 of month 2 and differ only in the leap flag
// and the month length, so the date alone would not tell them apart.
TEST_F(Calendar, SolarToLunarGivesKnownDatesAndMonthLengths) {
  for (const LunarCase& c : kLunarCases) {
    SCOPED_TRACE(c.name);
    DateTimeRec lunar{};
    std::int16_t len = 0;
    const bool leap = Cal().SolarToLunarEx(c.solar, lunar, len);
    EXPECT_EQ(Str(lunar), Str(c.lunar));
    EXPECT_EQ(leap, c.leap);
    if (c.monthLen != 0) {
      EXPECT_EQ(len, c.monthLen);
    }

    DateTimeRec lunar2{};
    // The overload without a month length must give the same date and flag as SolarToLunarEx.
    EXPECT_EQ(Cal().SolarToLunar(c.solar, lunar2), c.leap);
    EXPECT_EQ(Str(lunar2), Str(c.lunar));
  }
}

TEST_F(Calendar, LunarToSolarFindsTheDayAndCopiesTheTime) {
  for (const LunarCase& c : kLunarCases) {
    SCOPED_TRACE(c.name);
    DateTimeRec solar{};
    std::string err;
    // The leap flag is an input here: month 2 day 1 of 2023 leads to 20 February without it and to
    // 22 March with it.
    ASSERT_TRUE(Cal().LunarToSolar(c.lunar, solar, c.leap, err));
    EXPECT_EQ(Str(solar), Str(c.solar));
    EXPECT_TRUE(err.empty());
  }
}

TEST_F(Calendar, LunarToSolarRejectsMissingDatesAndLeavesTheOutputAlone) {
  struct Missing {
    const char* name;
    DateTimeRec lunar;
    bool leap;
  };
  // Each row breaks one condition: 2024 has a twelfth month of 29 days and no leap fifth month,
  // the leap second month of 2023 ends on day 29, and no month 13 exists.
  const std::vector<Missing> cases = {
      {"Day30OfA29DayTwelfthMonth", D(2024, 12, 30), false},
      {"LeapMonthTheYearLacks", D(2024, 5, 1, 10, 0), true},
      {"Leap2nd2023HasNoDay30", D(2023, 2, 30), true},
      {"MonthThirteen", D(2024, 13, 1), false},
  };
  for (const Missing& c : cases) {
    SCOPED_TRACE(c.name);
    // A recognisable date is put in first, so that a partly written result would show after the
    // call has failed.
    DateTimeRec solar = D(1111, 11, 11, 11, 11);
    std::string err;
    EXPECT_FALSE(Cal().LunarToSolar(c.lunar, solar, c.leap, err));
    EXPECT_EQ(err, G("不存在这个农历日期，无法转换到公历！"));
    // The message has 18 characters of two bytes each, 36 in all, and the terminator makes 37.
    // This pins the encoding as well as the wording.
    EXPECT_EQ(err.size() + 1, 37u);
    EXPECT_EQ(Str(solar), "1111-11-11 11:11");
  }
}

TEST_F(Calendar, LunarRoundTripOverTwoYears) {
  // Every fifth day of 2023 and 2024, which hold a leap month and both month lengths.
  double jd = Cal().DateToJd(D(2023, 1, 1, 12, 0));
  // The end is exclusive. The two years have 365 + 366 = 731 days, so steps of five from offset 0
  // to 730 give 147 round trips, all at noon.
  const double end = Cal().DateToJd(D(2025, 1, 1, 12, 0));
  for (; jd < end; jd += 5) {
    DateTimeRec solar{};
    Cal().JdToDate(jd, solar);
    DateTimeRec lunar{};
    const bool leap = Cal().SolarToLunar(solar, lunar);
    DateTimeRec back{};
    std::string err;
    // The flag from the first conversion must be handed back, or days of the leap month would
    // return as days of the plain month with the same number.
    ASSERT_TRUE(Cal().LunarToSolar(lunar, back, leap, err)) << Str(solar);
    EXPECT_EQ(Str(back), Str(solar));
  }
}

// From the month starting on 761-12-02 the months were counted from the solstice month:
// that month is 正月 of 762, and the year changes on its first day. Each month is walked
// day by day from the 十月 before it to the month after the period; the first day of each
// converts back, except for 四月 and 五月, which 762 has twice.
TEST_F(Calendar, TheSolsticeMonthOf761IsTheFirstMonthOf762) {
  struct Month {
    DateTimeRec firstDay;
    int year, month;
    bool unique;
  };
  const std::vector<Month> months = {
      {D(761, 11, 2, 12), 761, 10, true}, {D(761, 12, 2, 12), 762, 1, true},
      {D(761, 12, 31, 12), 762, 2, true}, {D(762, 1, 30, 12), 762, 3, true},
      {D(762, 3, 1, 12), 762, 4, false},  {D(762, 3, 30, 12), 762, 5, false},
      {D(762, 4, 29, 12), 762, 4, false},
  };
  EXPECT_EQ(std::floor(Cal().DateToJd(months[1].firstDay)), 1999349);
  for (std::size_t i = 0; i + 1 < months.size(); ++i) {
    const Month& m = months[i];
    SCOPED_TRACE(Str(m.firstDay));
    const double first = Cal().DateToJd(m.firstDay);
    const int length = static_cast<int>(Cal().DateToJd(months[i + 1].firstDay) - first + 0.5);
    for (int day = 1; day <= length; ++day) {
      DateTimeRec solar{}, lunar{};
      Cal().JdToDate(first + day - 1, solar);
      EXPECT_FALSE(Cal().SolarToLunar(solar, lunar)) << Str(solar);
      EXPECT_EQ(Str(lunar), Str(D(m.year, m.month, day, 12))) << Str(solar);
    }
    if (!m.unique) continue;
    DateTimeRec back{};
    std::string err;
    ASSERT_TRUE(Cal().LunarToSolar(D(m.year, m.month, 1, 12), back, false, err));
    EXPECT_EQ(Str(back), Str(m.firstDay));
  }
}

// A month holds two terms, and isJie picks between them: true is the one that opens the month of
// the branch, such as 立春 in February, and false the one in its middle, such as 雨水.
struct TermCase {
  const char* name;
  int year, month;
  bool isJie;
  DateTimeRec expected;
};

TEST_F(Calendar, SolarTermTimesToTheMinute) {
  // Beijing times of the published terms (立春 2024 falls at 16:26:52 and rounds up).
  const std::vector<TermCase> cases = {
      {"LiChun2024", 2024, 2, true, D(2024, 2, 4, 16, 27)},
      {"DongZhi2023", 2023, 12, false, D(2023, 12, 22, 11, 27)},
      {"XiaoHan2000", 2000, 1, true, D(2000, 1, 6, 9, 1)},
      {"XiaoHan2024", 2024, 1, true, D(2024, 1, 6, 4, 49)},
      {"YuShui2024", 2024, 2, false, D(2024, 2, 19, 12, 13)},
  };
  for (const TermCase& c : cases) {
    SCOPED_TRACE(c.name);
    DateTimeRec out{};
    Cal().GetJieQiTime(static_cast<std::int16_t>(c.year), static_cast<std::int16_t>(c.month),
                       c.isJie, out);
    EXPECT_EQ(Str(out), Str(c.expected));
  }
}

// Branch numbers follow DiZhiName, with 子 as 1, 丑 as 2 and 寅 as 3. The minute that closes one
// month opens the next: 16:27 on 4 February is the close in the first case and the open in the
// second.
TEST_F(Calendar, MonthBranchChangesAtTheMinuteOfLiChun) {
  struct Case {
    const char* name;
    DateTimeRec date;
    int branch;
    DateTimeRec open, mid, close;
  };
  const std::vector<Case> cases = {
      // 立春 2024 is at 16:26:52: the minute 16:26 still belongs to 丑.
      {"MinuteBeforeLiChun", D(2024, 2, 4, 16, 26), 2, D(2024, 1, 6, 4, 49),
       D(2024, 1, 20, 22, 7), D(2024, 2, 4, 16, 27)},
      // 惊蛰 2024 lies on a half minute (10:22:30), so its minute is taken from GetJieQiTime.
      {"MinuteOfLiChun", D(2024, 2, 4, 16, 27), 3, D(2024, 2, 4, 16, 27),
       D(2024, 2, 19, 12, 13), D(0, 0, 0)},
      // Before 小寒 the month is still 子 of the old year.
      {"NewYearsDay", D(2024, 1, 1, 0, 0), 1, D(2023, 12, 7, 17, 33), D(2023, 12, 22, 11, 27),
       D(2024, 1, 6, 4, 49)},
      {"AfterDaXue", D(2023, 12, 31, 23, 59), 1, D(2023, 12, 7, 17, 33),
       D(2023, 12, 22, 11, 27), D(2024, 1, 6, 4, 49)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // GetMonthJieQi fills three times of five fields each, year to minute: the opening term at 0,
    // the middle term at 5 and the opening term of the following month at 10.
    std::int16_t out[15] = {};
    EXPECT_EQ(Cal().GetMonthJieQi(c.date, out), c.branch);
    const DateTimeRec got[3] = {{out[0], out[1], out[2], out[3], out[4]},
                                {out[5], out[6], out[7], out[8], out[9]},
                                {out[10], out[11], out[12], out[13], out[14]}};
    EXPECT_EQ(Str(got[0]), Str(c.open));
    EXPECT_EQ(Str(got[1]), Str(c.mid));
    DateTimeRec close = c.close;
    // Year 0 in the table marks a closing time to be looked up. The first term of March is the one
    // that ends the month of 寅.
    if (close.year == 0) Cal().GetJieQiTime(2024, 3, true, close);
    EXPECT_EQ(Str(got[2]), Str(close));
  }
}

TEST_F(Calendar, YearOfSolarTermsRunsFromXiaoHanToDongZhiAndEnds) {
  for (int year : {1583, 1900, 2024, 2100}) {
    SCOPED_TRACE(year);
    std::vector<JieQiRec> terms;
    Cal().GetYearJieQi(year, terms);
    // The 24 terms are followed by one end record whose year is JieQiEndYear, hence 25. The
    // assertion is fatal because the loop below indexes the first 24 entries.
    ASSERT_EQ(terms.size(), 25u);
    EXPECT_EQ(terms.back().year, JieQiEndYear);
    // The start value lies far below any Julian day used here, so the first term passes and each
    // later one must be strictly later than the one before.
    double last = -1e18;
    for (int i = 0; i < 24; ++i) {
      EXPECT_EQ(terms[i].year, year);
      EXPECT_EQ(terms[i].index, i);
      const double jd = Cal().DateToJd(
          D(terms[i].year, terms[i].month, terms[i].day, terms[i].hour, terms[i].minute));
      EXPECT_GT(jd, last);
      last = jd;
    }
  }
  // 1582 lost ten days, and its 小寒 fell in the last days of the Julian 1581.
  std::vector<JieQiRec> reform;
  Cal().GetYearJieQi(1582, reform);
  // One term fewer leaves 23 and the end record. Position and index then differ by one: entry 0
  // has index 1 and entry 22 has index 23, so callers must read the index field rather than count.
  ASSERT_EQ(reform.size(), 24u);
  EXPECT_EQ(reform.front().index, 1);
  EXPECT_EQ(reform[22].index, 23);
  EXPECT_EQ(reform.back().year, JieQiEndYear);

  std::vector<JieQiRec> terms;
  Cal().GetYearJieQi(2024, terms);
  EXPECT_EQ(Str(D(terms[0].year, terms[0].month, terms[0].day, terms[0].hour, terms[0].minute)),
            "2024-01-06 04:49");
  EXPECT_EQ(Str(D(terms[2].year, terms[2].month, terms[2].day, terms[2].hour, terms[2].minute)),
            "2024-02-04 16:27");
  EXPECT_EQ(terms[23].month, 12);
  EXPECT_EQ(terms[23].day, 21);
}

// The object keeps the terms it was asked: its answers, from kept terms and after the
// table filled up and started afresh, equal those of objects that are asked one term each.
TEST(CalendarKeptTerms, AnswersAsObjectsThatNeverMetTheTerm) {
  // This object lives through both rounds, so the second round asks again for the terms of years
  // already met in the first. The static object of the fixture would bring in terms from other
  // tests.
  MYiDateEx kept;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    for (int year = -700; year <= 2800; year += 3) {
      std::vector<JieQiRec> all;
      kept.GetYearJieQi(year, all);
      for (int month = 1; month <= 12; ++month) {
        std::int16_t out[15];
        // The result is not looked at. The call is made for the terms it asks for, including those
        // that reach into a neighbouring year.
        kept.GetMonthJieQi(D(year, month, 15, 12), out);
      }
      // A C++ remainder takes the sign of the dividend, so the years compared are 20, 80, 140 and
      // so on up to 2780. The other years only add to what the object has been asked.
      if (year % 60 != 20) continue;  // the reference for a sample of the years
      for (int k = 0; k < 24; ++k) {
        const auto y = static_cast<std::int16_t>(year);
        // Two terms fall to each month: k = 0 and 1 give January, k = 23 gives December. An even k
        // is the first term of its month.
        const auto month = static_cast<std::int16_t>(k / 2 + 1);
        DateTimeRec got{}, want{};
        kept.GetJieQiTime(y, month, k % 2 == 0, got);
        // A new object for each term cannot answer from an earlier question, which makes it the
        // reference.
        MYiDateEx fresh;
        fresh.GetJieQiTime(y, month, k % 2 == 0, want);
        EXPECT_EQ(Str(got), Str(want)) << year << " term " << k;
      }
    }
  }
}

// The index is the number n below 60 with n % 10 equal to the stem and n % 12 equal to the branch.
// For stem 0 and branch 2 that is 50. Only stems and branches of equal parity form a pair, so the
// loop over n meets all 60.
TEST_F(Calendar, GanZhiIndexNamesEverySixtyCyclePair) {
  EXPECT_EQ(Cal().GanZhiIndex(1, 1), 1);    // 甲子
  EXPECT_EQ(Cal().GanZhiIndex(1, 11), 11);  // 甲戌
  EXPECT_EQ(Cal().GanZhiIndex(0, 0), 0);    // 癸亥
  EXPECT_EQ(Cal().GanZhiIndex(0, 2), 50);   // 癸丑
  for (int n = 0; n < 60; ++n) {
    EXPECT_EQ(Cal().GanZhiIndex(n % 10, static_cast<std::int16_t>(n % 12)), n) << n;
  }
}

TEST_F(Calendar, DayGanZhiAndWeekDay) {
  struct Case {
    const char* name;
    DateTimeRec date;
    int ganZhi;
    int weekDay;
  };
  // The first row is at 23:30 and still counts as 1 January, so a late hour does not move the day
  // number on. The two sides of the 1582 gap are neighbours, 10 and 11, Thursday and Friday. Years
  // are counted with a year 0, and weekday 0 is Sunday.
  const std::vector<Case> cases = {
      {"J2000", D(2000, 1, 1, 23, 30), 55, 6},           // 戊午, Saturday
      {"LunarNewYear2024", D(2024, 2, 10), 41, 6},       // 甲辰, Saturday
      {"LastJulianDay", D(1582, 10, 4), 10, 4},          // Thursday
      {"FirstGregorianDay", D(1582, 10, 15), 11, 5},     // Friday
      {"JulianDayZero", D(-4712, 1, 1), 50, 1},          // Monday
      {"DayBeforeJulianDayZero", D(-4713, 12, 31), 49, 0},
      {"LongBeforeJulianDayZero", D(-5000, 3, 1), -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int gz = Cal().DayGanZhi(c.date);
    const int wd = Cal().WeekDay(c.date);
    // Day numbers before Julian day 0 are negative, and a plain C++ remainder of them could be
    // negative too. The range checks cover this even for the row whose exact values are left open
    // with -1.
    EXPECT_GE(gz, 0);
    EXPECT_LT(gz, 60);
    EXPECT_GE(wd, 0);
    EXPECT_LT(wd, 7);
    if (c.ganZhi >= 0) {
      EXPECT_EQ(gz, c.ganZhi);
    }
    if (c.weekDay >= 0) {
      EXPECT_EQ(wd, c.weekDay);
    }
    // The next day is the next number of both cycles, also across Julian day 0.
    DateTimeRec next = c.date;
    // NextDay changes its argument, so it works on a copy and c.date stays as the reference.
    Cal().NextDay(next);
    EXPECT_EQ(Cal().DayGanZhi(next), (gz + 1) % 60);
    EXPECT_EQ(Cal().WeekDay(next), (wd + 1) % 7);
  }
}

TEST_F(Calendar, NumToChineseOverTheWholeRange) {
  struct Case {
    int n;
    const char* text;
  };
  // The form depends on the range: 11 to 19 use 十, 21 to 29 use 廿, and from 31 on the digits are
  // simply listed, except for round 10, 20 and 30. Negative numbers take 前 and listed digits
  // throughout, so -15 is 前一五 and not 前十五. The last row is the lowest 16-bit value, whose positive
  // counterpart does not fit the type.
  const std::vector<Case> cases = {
      {1, "一"},          {9, "九"},          {10, "十"},         {15, "十五"},
      {19, "十九"},       {20, "二十"},       {21, "廿一"},       {29, "廿九"},
      {30, "三十"},       {31, "三一"},       {45, "四五"},       {99, "九九"},
      {100, "一○○"},     {999, "九九九"},    {1000, "一○○○"},  {1984, "一九八四"},
      {9999, "九九九九"}, {0, "○○○○"},      {-5, "前五"},       {-15, "前一五"},
      {-30, "前三○"},    {-999, "前九九九"}, {-1000, "前一○○○"},
      {10000, "一○○○○"}, {32767, "三二七六七"}, {-32768, "前三二七六八"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(U(Cal().NumToChinese(static_cast<std::int16_t>(c.n))), c.text) << c.n;
  }
}

TEST_F(Calendar, IsValidDateBoundaries) {
  struct Case {
    DateTimeRec date;
    bool valid;
  };
  // The leap rule changes with the calendar: 1500 and year 0 have a 29 February under the Julian
  // rule, while 1900 lacks one under the Gregorian rule. In October 1582 days 5 to 14 are invalid
  // though 15 to 31 are valid, so a check against the month length alone is not enough.
  const std::vector<Case> cases = {
      {D(1582, 10, 4), true},   {D(1582, 10, 5), false},  {D(1582, 10, 10), false},
      {D(1582, 10, 14), false}, {D(1582, 10, 15), true},  {D(1582, 10, 31), true},
      {D(1582, 10, 32), false}, {D(1900, 2, 29), false},  {D(2000, 2, 29), true},
      {D(2023, 2, 29), false},  {D(2024, 2, 29), true},   {D(1500, 2, 29), true},
      {D(2024, 4, 30), true},   {D(2024, 4, 31), false},  {D(2024, 12, 31), true},
      {D(2024, 12, 32), false}, {D(2024, 1, 0), false},   {D(2024, 1, -3), false},
      {D(2024, 0, 10), false},  {D(2024, 13, 1), false},  {D(0, 2, 29), true},
      {D(-4712, 1, 1), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cal().IsValidDate(c.date), c.valid) << Str(c.date);
  }
}

TEST_F(Calendar, NextDayKeepsTheTimeOfDay) {
  // The first row jumps from the 4th to the 15th over the days dropped in 1582. The others cross a
  // leap day and a year end.
  const std::vector<std::pair<DateTimeRec, DateTimeRec>> cases = {
      {D(1582, 10, 4, 7, 45), D(1582, 10, 15, 7, 45)},
      {D(2024, 2, 28, 23, 59), D(2024, 2, 29, 23, 59)},
      {D(2023, 12, 31, 0, 0), D(2024, 1, 1, 0, 0)},
  };
  for (const auto& [from, to] : cases) {
    DateTimeRec d = from;
    Cal().NextDay(d);
    EXPECT_EQ(Str(d), Str(to));
  }
}

TEST_F(Calendar, DateToJdUsesSecondOneAndJdToDateRounds) {
  // DateToJd adds one second to the given minute. JdToDate rounds to whole minutes, so the second
  // vanishes on the way back, but code that compares Julian days directly will see it.
  EXPECT_DOUBLE_EQ(Cal().DateToJd(D(2000, 1, 1, 12, 0)), 2451545.0 + 1.0 / 86400);
  DateTimeRec out{};
  Cal().JdToDate(2451545.0 + 45.0 / 86400, out);  // 12:00:45
  EXPECT_EQ(Str(out), "2000-01-01 12:01");
  Cal().JdToDate(2451545.0 + 15.0 / 86400, out);  // 12:00:15
  EXPECT_EQ(Str(out), "2000-01-01 12:00");
}

// The shift is (longitude - 120) × 4 minutes. At 116.5 that is -14 minutes, 10:30 to 10:16; at
// 73.5 it is -186 minutes, which takes 00:30 on 1 January back to 21:24 on 31 December.
TEST_F(Calendar, LocalMeanTimeShiftsFourMinutesPerDegree) {
  struct Case {
    const char* name;
    float longitude;
    DateTimeRec in, out;
  };
  const std::vector<Case> cases = {
      {"BeijingMeridian", 120.0f, D(2024, 5, 1, 10, 30), D(2024, 5, 1, 10, 30)},
      {"Beijing", 116.5f, D(2024, 5, 1, 10, 30), D(2024, 5, 1, 10, 16)},
      {"BackOverMidnight", 73.5f, D(2024, 1, 1, 0, 30), D(2023, 12, 31, 21, 24)},
      {"EastOfTheMeridian", 135.0f, D(2024, 2, 29, 23, 30), D(2024, 3, 1, 0, 30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DateTimeRec d = c.in;
    // Type 2 applies the longitude alone. The return value reports the equation of time in
    // seconds, so it is 0 here.
    EXPECT_EQ(Cal().ToSolarTime(c.longitude, d, 2), 0);
    EXPECT_EQ(Str(d), Str(c.out));
  }
}

TEST_F(Calendar, TrueSolarTimeAddsTheEquationOfTime) {
  // Published equation of time near its extremes: about +16 min 25 s on 3 November and
  // -14 min 14 s on 11 February (tolerance 10 s).
  struct Case {
    const char* name;
    DateTimeRec date;
    double seconds;
  };
  const std::vector<Case> cases = {
      {"NovemberMaximum", D(2024, 11, 3, 12, 0), 985},
      {"FebruaryMinimum", D(2024, 2, 11, 12, 0), -854},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double eot = Cal().EquationOfTime(c.date);
    EXPECT_NEAR(eot, c.seconds, 10);

    DateTimeRec d = c.date;
    const int e = Cal().ToSolarTime(120.0f, d, 1);
    // The cast drops the fraction toward zero, for positive and negative values alike, and the
    // whole seconds are what the date is shifted by.
    EXPECT_EQ(e, static_cast<int>(eot));
    DateTimeRec expected{};
    // The expected date takes the same path through DateToJd and JdToDate, so the extra second and
    // the rounding to minutes affect both sides equally.
    Cal().JdToDate(Cal().DateToJd(c.date) + e / 86400.0, expected);
    EXPECT_EQ(Str(d), Str(expected));

    // At 116.5 degrees east both corrections add up.
    DateTimeRec west = c.date;
    EXPECT_EQ(Cal().ToSolarTime(116.5f, west, 1), e);
    // 3.5 degrees west of the meridian is 14 minutes, or 840 seconds, to subtract. The returned
    // value stays e, since the longitude part is not included in it.
    Cal().JdToDate(Cal().DateToJd(c.date) + (e - 840) / 86400.0, expected);
    EXPECT_EQ(Str(west), Str(expected));
  }
}

TEST_F(Calendar, ToSolarTimeIgnoresAnUnknownType) {
  DateTimeRec d = D(2024, 5, 1, 10, 30);
  // At 100 degrees a longitude correction would move the time by 80 minutes, so an unchanged date
  // shows that type 0 applies none.
  EXPECT_EQ(Cal().ToSolarTime(100.0f, d, 0), 0);
  EXPECT_EQ(Str(d), "2024-05-01 10:30");
}

}  // namespace
