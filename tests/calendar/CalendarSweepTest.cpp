// The calendar over 1900..2100 as a whole: every lunar month from the new year of 1900 to
// that of 2101 walked month by month through the calendar object, every year's solar
// terms, and the lunar new years and leap months of well-known years.
#include "calendar/Yidateex.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

DateTimeRec D(int y, int m, int d, int h = 12, int mi = 0) {
  return DateTimeRec{static_cast<std::int16_t>(y), static_cast<std::int16_t>(m),
                     static_cast<std::int16_t>(d), static_cast<std::int16_t>(h),
                     static_cast<std::int16_t>(mi)};
}

std::string Str(const DateTimeRec& d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

class CalendarSweep : public ::testing::Test {
 protected:
  struct LunarYear {
    DateTimeRec newYear{};  // solar date of the first day of 正月
    int months = 0;
    int leapMonth = 0;  // number of the leap month, 0 = none
  };

  // Walks from the new year of 1900 to that of 2101, one lunar month at a time, checking
  // that months follow each other; fills the lunar years met on the way.
  static const std::map<int, LunarYear>& Years() {
    static const std::map<int, LunarYear> years = [] {
      std::map<int, LunarYear> out;
      MYiDateEx& cal = Cal();
      DateTimeRec solar = D(1900, 1, 31);
      int prevMonth = 0;
      bool prevLeap = false;
      int prevYear = 0;
      while (solar.year < 2101 || solar.month < 3) {
        DateTimeRec lunar{};
        std::int16_t len = 0;
        const bool leap = cal.SolarToLunarEx(solar, lunar, len);
        EXPECT_EQ(lunar.day, 1) << Str(solar);
        EXPECT_TRUE(len == 29 || len == 30) << Str(solar) << " month of " << len << " days";
        if (prevMonth != 0) {
          if (leap) {
            EXPECT_FALSE(prevLeap) << Str(solar);
            EXPECT_EQ(lunar.month, prevMonth) << Str(solar) << ": a leap month repeats the number";
          } else {
            EXPECT_EQ(lunar.month, prevMonth % 12 + 1) << Str(solar);
          }
          EXPECT_EQ(lunar.year, prevYear + (lunar.month == 1 && !leap ? 1 : 0)) << Str(solar);
        }
        LunarYear& y = out[lunar.year];
        ++y.months;
        if (leap) y.leapMonth = lunar.month;
        if (lunar.month == 1 && !leap) y.newYear = solar;
        prevMonth = lunar.month;
        prevLeap = leap;
        prevYear = lunar.year;
        cal.JdToDate(cal.DateToJd(solar) + len, solar);
      }
      return out;
    }();
    return years;
  }

  static MYiDateEx& Cal() {
    static MYiDateEx cal;
    return cal;
  }
};

TEST_F(CalendarSweep, EveryLunarYearHasTwelveOrThirteenMonthsAndANewYearInItsSeason) {
  const std::map<int, LunarYear>& years = Years();
  for (int y = 1900; y <= 2100; ++y) {
    SCOPED_TRACE(y);
    ASSERT_EQ(years.count(y), 1u);
    const LunarYear& ly = years.at(y);
    EXPECT_EQ(ly.months, ly.leapMonth != 0 ? 13 : 12);
    // The new year falls on the second new moon after the winter solstice: 21 Jan .. 20 Feb.
    const DateTimeRec& n = ly.newYear;
    EXPECT_EQ(n.year, y);
    EXPECT_TRUE((n.month == 1 && n.day >= 21) || (n.month == 2 && n.day <= 20)) << Str(n);
  }
}

TEST_F(CalendarSweep, KnownNewYearsAndLeapMonths) {
  struct Case {
    int year;
    DateTimeRec newYear;
    int leapMonth;
  };
  const std::vector<Case> cases = {
      {1900, D(1900, 1, 31), 8},  {1901, D(1901, 2, 19), 0},  {1912, D(1912, 2, 18), 0},
      {1920, D(1920, 2, 20), 0},  {1933, D(1933, 1, 26), 5},  {1949, D(1949, 1, 29), 7},
      {1950, D(1950, 2, 17), 0},  {1957, D(1957, 1, 31), 8},  {1966, D(1966, 1, 21), 3},
      {1976, D(1976, 1, 31), 8},  {1984, D(1984, 2, 2), 10},  {1985, D(1985, 2, 20), 0},
      {1995, D(1995, 1, 31), 8},  {1996, D(1996, 2, 19), 0},  {2000, D(2000, 2, 5), 0},
      {2001, D(2001, 1, 24), 4},  {2004, D(2004, 1, 22), 2},  {2006, D(2006, 1, 29), 7},
      {2009, D(2009, 1, 26), 5},  {2012, D(2012, 1, 23), 4},  {2014, D(2014, 1, 31), 9},
      {2017, D(2017, 1, 28), 6},  {2020, D(2020, 1, 25), 4},  {2023, D(2023, 1, 22), 2},
      {2024, D(2024, 2, 10), 0},  {2025, D(2025, 1, 29), 6},  {2026, D(2026, 2, 17), 0},
      {2028, D(2028, 1, 26), 5},  {2031, D(2031, 1, 23), 3},  {2033, D(2033, 1, 31), 11},
      {2034, D(2034, 2, 19), 0},
  };
  const std::map<int, LunarYear>& years = Years();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year);
    ASSERT_EQ(years.count(c.year), 1u);
    EXPECT_EQ(Str(years.at(c.year).newYear), Str(c.newYear));
    EXPECT_EQ(years.at(c.year).leapMonth, c.leapMonth);
  }
}

// The new years as the calendars of the Republic printed them; those before 1929 were
// reckoned on the Beijing meridian (1916 falls on 3 February, not 4 February).
TEST_F(CalendarSweep, NewYearsAsPublished1912To1930) {
  const std::vector<DateTimeRec> published = {
      D(1912, 2, 18), D(1913, 2, 6),  D(1914, 1, 26), D(1915, 2, 14), D(1916, 2, 3),
      D(1917, 1, 23), D(1918, 2, 11), D(1919, 2, 1),  D(1920, 2, 20), D(1921, 2, 8),
      D(1922, 1, 28), D(1923, 2, 16), D(1924, 2, 5),  D(1925, 1, 24), D(1926, 2, 13),
      D(1927, 2, 2),  D(1928, 1, 23), D(1929, 2, 10), D(1930, 1, 30),
  };
  const std::map<int, LunarYear>& years = Years();
  for (const DateTimeRec& n : published) {
    ASSERT_EQ(years.count(n.year), 1u) << n.year;
    EXPECT_EQ(Str(years.at(n.year).newYear), Str(n));
  }
}

TEST_F(CalendarSweep, SolarTermsOfEveryYearAreInOrderAndOnTheirUsualDays) {
  // Earliest and latest day of month of each term over 1900..2100 (term k falls in month
  // k / 2 + 1); the late 21st century runs a day earlier than the 20th.
  const int earliest[24] = {4, 19, 3, 18, 4, 19, 4, 19, 4, 20, 4, 20,
                            6, 22, 6, 22, 6, 22, 7, 22, 6, 21, 6, 20};
  const int latest[24] = {7, 21, 5, 20, 7, 22, 6, 21, 7, 22, 7, 22,
                          8, 24, 9, 24, 9, 24, 9, 24, 8, 23, 8, 23};
  MYiDateEx& cal = Cal();
  for (int y = 1900; y <= 2100; ++y) {
    SCOPED_TRACE(y);
    std::vector<JieQiRec> terms;
    cal.GetYearJieQi(y, terms);
    ASSERT_EQ(terms.size(), 25u);
    EXPECT_EQ(terms[24].year, JieQiEndYear);
    double last = 0;
    for (int k = 0; k < 24; ++k) {
      const JieQiRec& r = terms[k];
      EXPECT_EQ(r.index, k);
      EXPECT_EQ(r.year, y);
      EXPECT_EQ(r.month, k / 2 + 1) << k;
      EXPECT_GE(r.day, earliest[k]) << k;
      EXPECT_LE(r.day, latest[k]) << k;
      const double jd = cal.DateToJd(D(r.year, r.month, r.day, r.hour, r.minute));
      EXPECT_GT(jd, last) << k;
      last = jd;
    }
  }
}

}  // namespace
