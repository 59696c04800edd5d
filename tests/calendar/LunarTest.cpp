// Correction strings, the choice of method for solar terms and new moons, and the lunar-year
// layout with leap months, the ancient calendars and the renumbered historical periods.
#include "calendar/Lunar.h"

#include <gtest/gtest.h>

#include "calendar/CivilDay.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <ostream>
#include <set>
#include <vector>

namespace {

constexpr double kPi = Astro.PI;
constexpr double kBeijing = 0.3333333333333333;

// Day number from J2000 of a civil date.
int Day(int y, int m, int d) { return static_cast<int>(date_class::JulianDay(y, m, d + 0.5) - 2451545); }

// How a full-solver result becomes a civil day: always in UTC+8 (the solver paths), or as
// the calendars of the time dated it (the corrected low-precision span).
enum class Dating { Utc8, AsPublished };

// The civil day of a full-solver result.
int FullDay(double t, Dating dating) {
  if (dating == Dating::AsPublished) return PublishedCivilDay(t);
  double d = t * 36525;
  d = d - DeltaTDays(d) + kBeijing;
  return static_cast<int>(std::floor(d + 0.5));
}

// The day of the solar term, by the full solver, nearest to day d.
int FullTermNear(int d, Dating dating = Dating::Utc8) {
  const double n = std::floor((d + 2451545 - 2451259) / 15.218425 + 0.5);
  return FullDay(LunarEph.TimeOfSunLon(n * kPi / 12), dating);
}

// The day of the new moon, by the full solver, nearest to day d.
int FullNewMoonNear(int d, Dating dating = Dating::Utc8) {
  const double n = std::floor((d - 5.5) / 29.5306 + 0.5);
  return FullDay(LunarEph.TimeOfElongation(n * 2 * kPi), dating);
}

// The first days (JD) of the first and last months of the historical periods whose months
// are numbered differently.
constexpr int kPeriodBounds[] = {1724360, 1729794, 1807724, 1808699, 1999349, 1999467, 1973067, 1977052};

// The day of the new moon nearest to day d as the calendars of the time had it: the full
// solver's day, or a period's month start that lies within a day of it.
int PublishedNewMoonNear(int d) {
  const int full = FullNewMoonNear(d, Dating::AsPublished);
  for (int jd : kPeriodBounds)
    if (std::abs(jd - 2451545 - full) <= 1) return jd - 2451545;
  return full;
}

class SsqTest : public ::testing::Test {
 protected:
  void SetUp() override { ssq.LoadCorrections(); }
  SSQ_class ssq;
};

// ---- Correction strings ----

TEST(Corrections, ReplaceAll) {
  EXPECT_EQ(ReplaceAll("aXbXc", 'X', "12"), "a12b12c");
  EXPECT_EQ(ReplaceAll("abc", 'X', "12"), "abc");
  EXPECT_EQ(ReplaceAll("", 'X', "12"), "");
  EXPECT_EQ(ReplaceAll("XX", 'X', ""), "");
  // A replacement that contains its own pattern ends after one pass.
  EXPECT_EQ(ReplaceAll("aXa", 'a', "aa"), "aaXaa");
}

TEST(Corrections, EveryLetterExpands) {
  struct Case {
    const char* text;
    const char* digits;
  };
  const std::vector<Case> cases = {
      {"J", "00"},        {"I", "000"},         {"H", "0000"},        {"G", "00000"},
      {"t", "02"},        {"s", "002"},         {"r", "0002"},        {"q", "00002"},
      {"p", "000002"},    {"o", "0000002"},     {"n", "00000002"},    {"m", "000000002"},
      {"l", "0000000002"}, {"k", "01"},         {"j", "0101"},        {"i", "001"},
      {"h", "001001"},    {"g", "0001"},        {"f", "00001"},       {"e", "000001"},
      {"d", "0000001"},   {"c", "00000001"},    {"b", "000000001"},   {"a", "0000000001"},
      {"1k2", "1012"},    {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SSQ_class::ExpandCorrections(c.text), c.digits) << c.text;
  EXPECT_EQ(SSQ_class::ExpandCorrections("A"), std::string(60, '0'));
  EXPECT_EQ(SSQ_class::ExpandCorrections("B"), std::string(50, '0'));
  EXPECT_EQ(SSQ_class::ExpandCorrections("C"), std::string(40, '0'));
  EXPECT_EQ(SSQ_class::ExpandCorrections("D"), std::string(30, '0'));
  EXPECT_EQ(SSQ_class::ExpandCorrections("E"), std::string(20, '0'));
  EXPECT_EQ(SSQ_class::ExpandCorrections("F"), std::string(10, '0'));
  EXPECT_EQ(SSQ_class::ExpandCorrections("Fa"), std::string(19, '0') + "1");
}

TEST_F(SsqTest, LoadedStringsCoverTheLowPrecisionSpan) {
  EXPECT_EQ(ssq.ShuoCorr.size(), 16598u);
  EXPECT_EQ(ssq.QiCorr.size(), 7567u);
  EXPECT_EQ(ssq.ShuoCorr.find_first_not_of("012"), std::string::npos);
  EXPECT_EQ(ssq.QiCorr.find_first_not_of("012"), std::string::npos);
  EXPECT_EQ(ssq.Eph, &LunarEph);
  // The last positions the lookup can reach before 1960.
  const double qiF2 = QiFitTable[QiFitPairs][0] - 7;
  const double shuoF2 = ShuoFitTable[ShuoFitPairs][0] - 14;
  EXPECT_EQ(std::floor((2436934 - qiF2) / 365.2422 * 24) + 1, 7544);
  EXPECT_EQ(std::floor((2436934 - shuoF2) / 29.5306) + 1, 16586);
}

// ---- Choice of method ----

// With the corrections, the low-precision span gives the full solvers' civil days as the
// calendars of the time dated them (Beijing local mean time before 1929; the renumbered
// periods' months start on their recorded days): every new moon of every layout from 620
// to 1959, every solar term from 1646 to 1959.
TEST_F(SsqTest, CorrectedLowPrecisionMatchesTheFullSolvers) {
  int checkedMoons = 0, checkedTerms = 0, badMoons = 0, badTerms = 0;
  const int moonFrom = static_cast<int>(ShuoFitTable[ShuoFitPairs][0] - 2451545);
  const int termFrom = static_cast<int>(QiFitTable[QiFitPairs][0] - 2451545);
  const int until = Day(1960, 1, 1) - 20;
  for (int year = 620; year <= 1959; ++year) {
    ssq.CalcLunarYear(Day(year, 7, 1));
    for (int i = 0; i < 15; ++i) {
      const int d = ssq.ShuoDays[i];
      if (d < moonFrom || d >= until) continue;
      ++checkedMoons;
      if (d != PublishedNewMoonNear(d) && ++badMoons <= 5) ADD_FAILURE() << "new moon " << d << " in " << year;
    }
    for (int i = 0; i < 25; ++i) {
      const int d = ssq.QiDays[i];
      if (d < termFrom || d >= until) continue;
      ++checkedTerms;
      if (d != FullTermNear(d, Dating::AsPublished) && ++badTerms <= 5) ADD_FAILURE() << "solar term " << d << " in " << year;
    }
  }
  EXPECT_GT(checkedMoons, 16000);
  EXPECT_GT(checkedTerms, 7000);
  std::printf("checked %d new moons, %d solar terms\n", checkedMoons, checkedTerms);
}

// An event some minutes after Beijing midnight in UTC+8 but before it in local mean time
// (14 min 20 s behind) falls on the earlier day before 1929 only.
TEST(PublishedCivilDay, BeijingMeanTimeBefore1929) {
  struct Case {
    const char* name;
    int y, m, d;      // civil date in UTC+8 of the instant
    double minutes;   // minutes after midnight, UTC+8
    int dayOffset;    // expected day minus the UTC+8 day
  };
  const std::vector<Case> cases = {
      {"1916, 5 min after midnight", 1916, 2, 4, 5, -1},
      {"1916, 15 min after midnight", 1916, 2, 4, 15, 0},
      {"1700, 14 min after midnight", 1700, 6, 1, 14, -1},
      {"1928-12-31, 5 min after midnight", 1928, 12, 31, 5, -1},
      {"1929-01-01 at midnight: standard time", 1929, 1, 1, 0.5, 0},
      {"1929-01-01, 5 min after midnight", 1929, 1, 1, 5, 0},
      {"1950, 5 min after midnight", 1950, 3, 1, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int day = Day(c.y, c.m, c.d);
    const double ut = day - 0.5 - 8.0 / 24 + c.minutes / 1440;  // days from J2000, UT
    const double tt = ut + DeltaTDays(ut);
    EXPECT_EQ(PublishedCivilDay(tt / 36525), day + c.dayOffset);
  }
  EXPECT_EQ(kFirstStandardTimeDay, Day(1929, 1, 1));
}

TEST_F(SsqTest, HighPrecisionFrom1960) {
  // The layouts of 1960..2100 take every day from the solvers.
  for (int year = 1960; year <= 2100; year += 7) {
    ssq.CalcLunarYear(Day(year, 7, 1));
    for (int i = 0; i < 15; ++i) EXPECT_EQ(ssq.ShuoDays[i], FullNewMoonNear(ssq.ShuoDays[i])) << year;
    for (int i = 0; i < 25; ++i) EXPECT_EQ(ssq.QiDays[i], FullTermNear(ssq.QiDays[i])) << year;
  }
}

TEST_F(SsqTest, HighPrecisionBeforeTheFitTables) {
  // Solar terms before -221-11-02 and new moons before -722-12-03 come from the solvers.
  ssq.CalcLunarYear(Day(-300, 7, 1));
  for (int i = 0; i < 25; ++i) EXPECT_EQ(ssq.QiDays[i], FullTermNear(ssq.QiDays[i])) << i;
  ssq.CalcLunarYear(Day(-800, 7, 1));
  for (int i = 0; i < 15; ++i) EXPECT_EQ(ssq.ShuoDays[i], FullNewMoonNear(ssq.ShuoDays[i])) << i;
  // Just inside the fits the days follow the mean rule instead.
  const double jd = QiFitTable[0][0] - 7 + 100;
  const double mean = QiFitTable[0][0] + QiFitTable[0][1] * std::floor((jd + 7 - QiFitTable[0][0]) / QiFitTable[0][1]);
  EXPECT_EQ(ssq.QiShuoCalc(jd - 2451545, kKindQi), static_cast<int>(std::floor(mean + 0.5) - 2451545));
}

TEST_F(SsqTest, SearchPointSelectsTheEvent) {
  // New moon 2000-02-05 (day 35): chosen from day 35 - 14 up to the day before the next
  // mean step; solar term 2024-02-04 (立春).
  const int moon = Day(2000, 2, 5);
  EXPECT_EQ(ssq.QiShuoCalc(moon, kKindShuo), moon);
  EXPECT_EQ(ssq.QiShuoCalc(moon - 10, kKindShuo), moon);
  EXPECT_EQ(ssq.QiShuoCalc(moon + 10, kKindShuo), moon);
  const int liChun = Day(2024, 2, 4);
  EXPECT_EQ(ssq.QiShuoCalc(liChun, kKindQi), liChun);
  EXPECT_EQ(ssq.QiShuoCalc(liChun - 5, kKindQi), liChun);
  // Any kind but "气" means new moons.
  EXPECT_EQ(ssq.QiShuoCalc(moon, "x"), moon);
}

TEST_F(SsqTest, FitTablesAndTheirSpecialDay) {
  // The mean new moon of -103-01-22 falls on JD 1683460 and is moved to the next day.
  EXPECT_EQ(ssq.QiShuoCalc(1683447 - 2451545, kKindShuo), 1683461 - 2451545);
  // Within the fits the day follows the mean rule exactly.
  const double jd = 1900000;
  int i = 0;
  while (ShuoFitTable[i + 1][0] <= jd + 14) ++i;
  const double mean = ShuoFitTable[i][0] + ShuoFitTable[i][1] * std::floor((jd + 14 - ShuoFitTable[i][0]) /
                                                                           ShuoFitTable[i][1]);
  EXPECT_EQ(ssq.QiShuoCalc(jd - 2451545, kKindShuo), static_cast<int>(std::floor(mean + 0.5) - 2451545));
}

// Every layout from -3000 to 3000, across every change of method (-722, -221, 619, 1645,
// 1960), has months of 29 or 30 days and solar terms 14 to 16 days apart, except the two
// days where the historical calendars of the fit tables changed.
TEST_F(SsqTest, LayoutsAreWellFormedAcrossTheMethods) {
  const std::set<int> historicalMonth = {1807637};  // a 28-day month in 237
  const std::set<int> historicalTerm = {1883616};   // a 12-day gap in 445
  int bad = 0;
  for (int year = -3000; year <= 3000 && bad < 10; ++year) {
    ssq.CalcLunarYear(Day(year, 6, 1));
    for (int i = 0; i < 14; ++i) {
      const int len = ssq.MonthLen[i];
      if (len != 29 && len != 30 && !historicalMonth.count(ssq.ShuoDays[i] + 2451545)) {
        ADD_FAILURE() << year << " month " << i << " has " << len << " days";
        ++bad;
      }
    }
    for (int i = 0; i < 24; ++i) {
      const int gap = ssq.QiDays[i + 1] - ssq.QiDays[i];
      if ((gap < 13 || gap > 17) && !historicalTerm.count(ssq.QiDays[i] + 2451545)) {
        ADD_FAILURE() << year << " term " << i << " gap " << gap;
        ++bad;
      }
    }
  }
}

// ---- Lunar-year layouts ----

struct LayoutCase {
  const char* name;
  int solsticeYear;  // the layout opened by this year's winter solstice
  int leap;
  int monthNo[14];
};
// Test listings and failure messages name the case rather than dump its bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class LayoutTest : public SsqTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, LeapMonthAndNumbers) {
  const LayoutCase& c = GetParam();
  ssq.CalcLunarYear(Day(c.solsticeYear + 1, 2, 1));
  EXPECT_EQ(ssq.Leap, c.leap);
  for (int i = 0; i < 14; ++i) EXPECT_EQ(ssq.MonthNo[i], c.monthNo[i]) << "month " << i;
  // The layout opens at that year's December solstice and closes at the next one.
  date_class d;
  d.JdToDateTime(ssq.QiDays[0] + 2451545);
  EXPECT_EQ(d.Year, c.solsticeYear);
  EXPECT_EQ(d.Month, 12);
  d.JdToDateTime(ssq.QiDays[24] + 2451545);
  EXPECT_EQ(d.Year, c.solsticeYear + 1);
  EXPECT_EQ(d.Month, 12);
  EXPECT_LE(ssq.ShuoDays[0], ssq.QiDays[0]);
  EXPECT_GT(ssq.ShuoDays[1], ssq.QiDays[0]);
  for (int i = 0; i < 14; ++i) {
    EXPECT_EQ(ssq.MonthLen[i], ssq.ShuoDays[i + 1] - ssq.ShuoDays[i]);
    EXPECT_TRUE(ssq.MonthLen[i] == 29 || ssq.MonthLen[i] == 30) << i;
  }
  EXPECT_LT(ssq.QiDays[29], ssq.QiDays[28]);
  EXPECT_LT(ssq.QiDays[28], ssq.QiDays[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Years, LayoutTest,
    ::testing::Values(LayoutCase{"NoLeap2023", 2023, 0, {11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
                      LayoutCase{"LeapSecond2022", 2022, 4, {11, 12, 1, 2, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
                      LayoutCase{"LeapEleventh2033", 2033, 1, {11, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
                      // 2025 has a leap sixth month, 2020 a leap fourth one.
                      LayoutCase{"LeapSixth2024", 2024, 8, {11, 12, 1, 2, 3, 4, 5, 6, 6, 7, 8, 9, 10, 11}},
                      LayoutCase{"LeapFourth2019", 2019, 6, {11, 12, 1, 2, 3, 4, 4, 5, 6, 7, 8, 9, 10, 11}}),
    [](const ::testing::TestParamInfo<LayoutCase>& i) { return std::string(i.param.name); });

TEST_F(SsqTest, LayoutTakesTheYearOfTheDay) {
  // A day just before the solstice belongs to the layout of the previous solstice.
  const int solstice = Day(2023, 12, 22);
  ssq.CalcLunarYear(solstice - 1);
  EXPECT_LT(ssq.QiDays[0], solstice - 300);
  ssq.CalcLunarYear(solstice);
  EXPECT_EQ(ssq.QiDays[0], solstice);
}

TEST_F(SsqTest, CopiesLayOutOnTheirOwnAfterTheOriginalIsGone) {
  // Layouts are kept inside the object; a copy (and an assigned object) must not lean on
  // what the original holds.
  auto layoutOf = [](SSQ_class& s, int day) {
    s.CalcLunarYear(day);
    std::vector<int> v(s.ShuoDays, s.ShuoDays + 15);
    v.insert(v.end(), s.MonthNo, s.MonthNo + 14);
    v.push_back(s.Leap);
    return v;
  };
  const int days[] = {Day(2034, 1, 5), Day(2023, 6, 1), Day(2034, 1, 6), Day(1700, 3, 3)};
  std::vector<std::vector<int>> expected;
  for (const int d : days) {
    SSQ_class fresh;
    fresh.LoadCorrections();
    expected.push_back(layoutOf(fresh, d));
  }

  auto original = std::make_unique<SSQ_class>();
  original->LoadCorrections();
  original->CalcLunarYear(days[0]);
  original->CalcLunarYear(days[1]);
  SSQ_class copied(*original);
  SSQ_class assigned;
  assigned = *original;
  original.reset();
  for (SSQ_class* s : {&copied, &assigned}) {
    for (std::size_t i = 0; i < std::size(days); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(layoutOf(*s, days[i]), expected[i]);
    }
  }
}

TEST_F(SsqTest, AncientCalendarsHaveNoLeapIndex) {
  std::set<int> before220, from220;
  for (int year = -720; year <= -105; ++year) {
    ssq.CalcLunarYear(Day(year, 6, 1));
    const int yy = static_cast<int>(std::floor((ssq.QiDays[0] + 190) / 365.2422)) + 2000;
    if (yy < -721 || yy > -104) continue;
    EXPECT_EQ(ssq.Leap, 0) << year;
    for (int j = 0; j < 14; ++j) {
      EXPECT_GE(ssq.MonthNo[j], 1) << year;
      EXPECT_LE(ssq.MonthNo[j], 13) << year;
      (yy < -220 ? before220 : from220).insert(ssq.MonthNo[j]);
    }
  }
  // The thirteenth month of a year reads 13 in the older calendars; from -220 on, where
  // the year starts with month 10, it reads 10.
  EXPECT_TRUE(before220.count(13));
  EXPECT_FALSE(from220.count(13));
}

TEST_F(SsqTest, HistoricalPeriodShiftsTheNumbers) {
  // 9-01-15 .. 23-12-02: the solstice month is numbered 12 instead of 11; the period's last
  // month, starting on JD 1729794, is 12.
  ssq.CalcLunarYear(Day(15, 6, 1));
  bool seenShift = false;
  for (int j = 0; j < 14; ++j) {
    const int jd = ssq.ShuoDays[j] + 2451545;
    if (jd >= 1724360 && jd < 1729794 && j == 0) {
      EXPECT_EQ(ssq.MonthNo[0], 12);
      seenShift = true;
    }
  }
  EXPECT_TRUE(seenShift);
  ssq.CalcLunarYear(1729794 - 2451545 + 3);
  bool seenLast = false;
  for (int j = 0; j < 14; ++j) {
    if (ssq.ShuoDays[j] + 2451545 == 1729794) {
      EXPECT_EQ(ssq.MonthNo[j], 12);
      seenLast = true;
    }
  }
  EXPECT_TRUE(seenLast);
  // Outside the periods the solstice month is the eleventh.
  ssq.CalcLunarYear(Day(30, 6, 1));
  EXPECT_EQ(ssq.MonthNo[0], 11);
}

// A period that began or ended in the middle of a month would renumber only part of it.
TEST_F(SsqTest, EveryPeriodBoundIsTheFirstDayOfAMonth) {
  for (int jd : kPeriodBounds) {
    const int day = jd - 2451545;
    ssq.CalcLunarYear(day);
    EXPECT_NE(std::find(ssq.ShuoDays, ssq.ShuoDays + 15, day), ssq.ShuoDays + 15) << "JD " << jd;
  }
}

TEST_F(SsqTest, LowPrecisionFormulasAreCloseToTheSolvers) {
  // Within a few hours of the full solvers over the span where they are used.
  double worstQi = 0, worstShuo = 0;
  for (int k = -8000; k <= -500; k += 53) {
    const double w = k * kPi / 12;
    double t = LunarEph.TimeOfSunLon(w) * 36525;
    t = t - DeltaTDays(t) + kBeijing;
    worstQi = std::max(worstQi, std::fabs(ssq.QiLow(w) - t));
  }
  for (int n = -16700; n <= -500; n += 97) {
    const double w = n * 2 * kPi;
    double t = LunarEph.TimeOfElongation(w) * 36525;
    t = t - DeltaTDays(t) + kBeijing;
    worstShuo = std::max(worstShuo, std::fabs(ssq.ShuoLow(w) - t));
  }
  std::printf("largest low-precision error: terms %.3f d, new moons %.3f d\n", worstQi, worstShuo);
  EXPECT_LT(worstQi, 0.1);
  EXPECT_LT(worstShuo, 0.1);
}

}  // namespace
