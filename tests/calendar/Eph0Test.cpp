// Julian days, Delta-T, angle reduction, the series tables and the Sun and Moon solvers.
#include "calendar/Eph0.h"
#include "calendar/Lunar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <vector>

namespace {

// Checks the astronomical layer from the bottom up: date conversion first, then Delta-T and the
// angle helpers, then the series sums, and last the solvers built for solar terms and new moons.
// Parameterized suites hand one named row at a time to a shared body, while the published-time
// tests loop over local cases so that they can print the largest error. Those solver times are TT
// centuries from J2000, and BeijingJd turns them into local Julian days before they meet clock
// times. Solver targets are cumulative angles, which grow by a full turn per year or lunation
// instead of wrapping.
constexpr double kPi = Astro.PI;
// Eight hours as a fraction of a day, 8 / 24: the lead of UTC+8 over UT.
constexpr double kBeijing = 0.3333333333333333;

// Beijing-time JD of a solver result (t in TT centuries).
double BeijingJd(double t) {
  // A century is 36525 days, so d counts TT days from J2000. Delta-T is evaluated at that same d
  // and subtracted to get from TT to UT.
  const double d = t * 36525;
  return d + 2451545 + kBeijing - DeltaTDays(d);
}

// Cumulative solar longitude of a term a degrees from the March equinox of a year.
double TermAngle(int year, double degrees) { return 2 * kPi * ((year - 2000) + 1 + degrees / 360); }

// ---- Julian days ----

struct JdCase {
  const char* name;
  int year, month;
  // Carries the time of day as a fraction counted from midnight, so 1.5 is noon on the 1st.
  double day;
  // Julian days start at noon, which is why a date at midnight ends in .5 here and a date at noon
  // is whole.
  double jd;
};
// Test listings and failure messages name the case rather than dump its bytes.
void PrintTo(const JdCase& c, std::ostream* os) { *os << c.name; }

class JulianDayTest : public ::testing::TestWithParam<JdCase> {};

// Each row is checked in both directions, so an error that cancels out in a round trip still shows
// against the fixed JD.
TEST_P(JulianDayTest, ForwardAndBack) {
  const JdCase& c = GetParam();
  EXPECT_DOUBLE_EQ(date_class::JulianDay(c.year, c.month, c.day), c.jd);
  date_class d;
  d.JdToDateTime(c.jd);
  EXPECT_EQ(d.Year, c.year);
  EXPECT_EQ(d.Month, c.month);
  // The Day field is whole while the case may hold a fraction: 4.81 must come back as 4, with the
  // rest in the time fields.
  EXPECT_EQ(d.Day, static_cast<int>(std::floor(c.day)));
}

// Values from the worked examples of the standard algorithm and the calendar reform.
INSTANTIATE_TEST_SUITE_P(
    Dates, JulianDayTest,
    ::testing::Values(JdCase{"J2000", 2000, 1, 1.5, 2451545.0},
                      JdCase{"LastJulianDay", 1582, 10, 4.0, 2299159.5},
                      JdCase{"FirstGregorianDay", 1582, 10, 15.0, 2299160.5},
                      JdCase{"Sputnik", 1957, 10, 4.81, 2436116.31},
                      JdCase{"Year333", 333, 1, 27.5, 1842713.0},
                      JdCase{"Year1600Start", 1600, 1, 1.0, 2305447.5},
                      JdCase{"Year1600End", 1600, 12, 31.0, 2305812.5},
                      JdCase{"Gregorian1900March", 1900, 3, 1.0, 2415079.5},
                      JdCase{"Year1AD", 1, 1, 1.0, 1721423.5},
                      JdCase{"Year0", 0, 1, 1.0, 1721057.5},
                      JdCase{"YearMinus122", -122, 1, 1.0, 1676497.5},
                      JdCase{"YearMinus123End", -123, 12, 31.0, 1676496.5},
                      JdCase{"JulianLeapDayMinus1000", -1000, 2, 29.0, 1355866.5},
                      JdCase{"YearMinus1000July", -1000, 7, 12.5, 1356001.0},
                      JdCase{"JdZero", -4712, 1, 1.5, 0.0},
                      JdCase{"BeforeJdZero", -4713, 12, 31.5, -1.0},
                      JdCase{"FarBeforeJdZero", -4800, 3, 1.0, -32082.5}),
    [](const ::testing::TestParamInfo<JdCase>& i) { return std::string(i.param.name); });

// The calendar jumps from 4 to 15 October 1582 while the JD runs on without a gap. JD 2299160.5 is
// midnight opening the 15th, and 0.01 day (14.4 minutes) less must land on the 4th at 23 hours,
// not on the 14th.
TEST(JulianDay, ReformDaysAreConsecutive) {
  date_class d;
  d.JdToDateTime(2299160.5);
  EXPECT_EQ(d.Year, 1582);
  EXPECT_EQ(d.Month, 10);
  EXPECT_EQ(d.Day, 15);
  EXPECT_EQ(d.Hour, 0);
  EXPECT_EQ(d.Minute, 0);
  EXPECT_EQ(d.Second, 0);
  d.JdToDateTime(2299160.49);
  EXPECT_EQ(d.Month, 10);
  EXPECT_EQ(d.Day, 4);
  EXPECT_EQ(d.Hour, 23);
}

// A default object must be a valid moment, and reading its fields back through ToJd ties them to
// the epoch from which the solvers count.
TEST(JulianDay, ConstructorIsJ2000Noon) {
  const date_class d;
  EXPECT_EQ(d.Year, 2000);
  EXPECT_EQ(d.Month, 1);
  EXPECT_EQ(d.Day, 1);
  EXPECT_EQ(d.Hour, 12);
  EXPECT_EQ(d.Minute, 0);
  EXPECT_EQ(d.Second, 0);
  EXPECT_DOUBLE_EQ(d.ToJd(), 2451545.0);
}

// Every 3rd day from 6000 BC to 9999, at 12:00:01 as the calendar converts: the civil date
// survives the round trip and consecutive days stay one JD apart across the reform.
TEST(JulianDay, RoundTripOverTheWholeRange) {
  date_class d;
  // Starting at noon makes jd a whole number, and steps of 3 keep it exact in a double, so the
  // later comparison needs no tolerance.
  const double first = date_class::JulianDay(-6000, 1, 1.5);
  const double last = date_class::JulianDay(9999, 12, 31.5);
  int failures = 0;
  // Stops after a few failures, since one broken rule could otherwise report for nearly every date
  // in the range.
  for (double jd = first; jd <= last && failures < 5; jd += 3) {
    // The added second keeps rounding from tipping noon back to 11:59:59, which would fail the
    // check on the hour.
    d.JdToDateTime(jd + 1.0 / 86400);
    // Only the date fields are used here; the half day puts noon back, so the result should equal
    // jd itself and not the moment one second later.
    const double back = date_class::JulianDay(d.Year, d.Month, d.Day + 0.5);
    if (back != jd || d.Hour != 12 || d.Minute != 0) {
      ADD_FAILURE() << "JD " << jd << " -> " << d.Year << "-" << d.Month << "-" << d.Day << " -> " << back;
      ++failures;
    }
    date_class c = d;
    // The loop does not check the converted second, so it is set to the one that was added. ToJd
    // is then judged on the other fields, within 1e-6 day, or about 0.09 s.
    c.Second = 1;
    if (std::fabs(c.ToJd() - (jd + 1.0 / 86400)) > 1e-6) {
      ADD_FAILURE() << "ToJd at JD " << jd;
      ++failures;
    }
  }
}

struct RoundCase {
  const char* name;
  int year, month, day, hour, minute, second;
  // Listed as year, month, day, hour, minute; the test compares nothing finer than the minute.
  DateTimeRec expected;
};
void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.name; }

class JdToDateRecTest : public ::testing::TestWithParam<RoundCase> {};

// The fields go through ToJd and back out through JdToDateRec, so rounding happens on the Julian
// day and a carry can run through hour, day, month and year.
TEST_P(JdToDateRecTest, RoundsToTheMinute) {
  const RoundCase& c = GetParam();
  date_class d;
  d.Year = c.year;
  d.Month = c.month;
  d.Day = c.day;
  d.Hour = c.hour;
  d.Minute = c.minute;
  d.Second = c.second;
  DateTimeRec r{};
  d.JdToDateRec(d.ToJd(), r);
  EXPECT_EQ(r.year, c.expected.year);
  EXPECT_EQ(r.month, c.expected.month);
  EXPECT_EQ(r.day, c.expected.day);
  EXPECT_EQ(r.hour, c.expected.hour);
  EXPECT_EQ(r.minute, c.expected.minute);
}

// The cases put carries where they are hardest: 23:59:45 on 31 December opens the next year,
// 23:59:50 on 4 October 1582 opens the 15th, and 28 February -500 runs into the 29th because that
// Julian year is a leap year.
INSTANTIATE_TEST_SUITE_P(
    Moments, JdToDateRecTest,
    ::testing::Values(RoundCase{"UpAt45", 2024, 5, 6, 10, 20, 45, {2024, 5, 6, 10, 21}},
                      RoundCase{"DownAt15", 2024, 5, 6, 10, 20, 15, {2024, 5, 6, 10, 20}},
                      RoundCase{"DownAt29", 2024, 5, 6, 10, 20, 29, {2024, 5, 6, 10, 20}},
                      RoundCase{"UpAt31", 2024, 5, 6, 10, 20, 32, {2024, 5, 6, 10, 21}},
                      RoundCase{"IntoNewYear", 2024, 12, 31, 23, 59, 45, {2025, 1, 1, 0, 0}},
                      RoundCase{"IntoReform", 1582, 10, 4, 23, 59, 50, {1582, 10, 15, 0, 0}},
                      RoundCase{"NegativeYear", -500, 2, 28, 23, 59, 40, {-500, 2, 29, 0, 0}},
                      RoundCase{"MinuteStart", 2000, 1, 1, 0, 0, 1, {2000, 1, 1, 0, 0}}),
    [](const ::testing::TestParamInfo<RoundCase>& i) { return std::string(i.param.name); });

// ---- Delta-T ----

struct DeltaTCase {
  const char* name;
  // Calendar year as a real number, the scale on which DeltaT is defined.
  double year;
  // TT minus UT; negative where UT was ahead, as in the 1900 row.
  double seconds;
  double tolerance;
};
void PrintTo(const DeltaTCase& c, std::ostream* os) { *os << c.name; }

class DeltaTTest : public ::testing::TestWithParam<DeltaTCase> {};

TEST_P(DeltaTTest, Value) {
  const DeltaTCase& c = GetParam();
  EXPECT_NEAR(DeltaT(c.year), c.seconds, c.tolerance);
}

// The rows sample the table, its end, the blend after it and the long-term parabola. For 2200 the
// parabola is -20 + 31 * 3.8 * 3.8 = 427.64 s, where 3.8 is the centuries since 1820. The row for
// -5000 works out at 108371.7 + 37248 + 3200 = 148819.7 s.
INSTANTIATE_TEST_SUITE_P(
    Years, DeltaTTest,
    ::testing::Values(DeltaTCase{"Y2000", 2000, 63.87, 1e-9}, DeltaTCase{"Y1900", 1900, -2.3, 1e-9},
                      DeltaTCase{"Y2024Blend", 2024, 82.731075, 1e-9}, DeltaTCase{"Y2015End", 2015, 69, 1e-9},
                      DeltaTCase{"Y2115Ext", 2115, 249.7775, 1e-9},
                      DeltaTCase{"Y2200Ext", 2200, -20 + 31 * 3.8 * 3.8, 1e-9},
                      DeltaTCase{"YMinus4000", -4000, 108371.7, 1e-9},
                      // Before the first row the first cubic runs on with a negative u.
                      DeltaTCase{"YMinus5000", -5000,
                                 108371.7 + 13036.8 * 20.0 / 7 + 392.0 * (20.0 / 7) * (20.0 / 7), 1e-6},
                      // Inside a segment: 1950 is u = 5 of the 1940 row.
                      DeltaTCase{"Y1950", 1950, 24.2 + 1.22 * 5 - 0.064 * 25 + 0.0031 * 125, 1e-9}),
    [](const ::testing::TestParamInfo<DeltaTCase>& i) { return std::string(i.param.name); });

TEST(DeltaT, DaysForm) {
  // Zero days from J2000 must give the value for the year 2000, converted from seconds to days.
  EXPECT_DOUBLE_EQ(DeltaTDays(0), 63.87 / 86400);
  // At 1820 the squared term vanishes, so the factor 31 has no effect and the constant -20 is
  // left.
  EXPECT_DOUBLE_EQ(DeltaTExt(1820, 31), -20);
}

// ---- Angles and frames ----

TEST(Angles, Reduction) {
  // AngleToPi keeps the upper end and excludes the lower one: PI stays, and -PI moves to PI. A
  // half turn therefore has a single representation.
  EXPECT_DOUBLE_EQ(AngleToPi(kPi), kPi);
  EXPECT_DOUBLE_EQ(AngleToPi(-kPi), kPi);
  EXPECT_DOUBLE_EQ(AngleToPi(0.5), 0.5);
  EXPECT_NEAR(AngleToPi(3 * kPi / 2), -kPi / 2, 1e-12);
  EXPECT_NEAR(AngleTo2Pi(-0.1), 2 * kPi - 0.1, 1e-12);
  // After a thousand turns the subtraction loses some low digits, hence a wider tolerance than for
  // the single-turn cases.
  EXPECT_NEAR(AngleTo2Pi(2 * kPi * 1000 + 1), 1, 1e-9);
  EXPECT_NEAR(AngleTo2Pi(-2 * kPi * 1000 - 1), 2 * kPi - 1, 1e-9);
  EXPECT_DOUBLE_EQ(AngleTo2Pi(0), 0);
  // Rounds toward minus infinity; a plain cast would turn -0.5 into 0 and put negative values in
  // the wrong step.
  EXPECT_EQ(FloorInt(-0.5), -1);
  EXPECT_EQ(FloorInt(2.9), 2);
}

// Exact comparison is deliberate: the constants must use PI cut to eight decimals, and the full
// value would differ by about 3.6e-9. The angle expectations in these tests are built from the
// same constant, so both sides shift together.
TEST(Angles, TruncatedPi) {
  EXPECT_EQ(Astro.PI, 3.14159265);
  EXPECT_EQ(Astro.TwoPi, 2 * 3.14159265);
  EXPECT_EQ(Astro.RadToArcsec, 648000 / 3.14159265);
}

TEST(Frames, EclipticToEquatorial) {
  const double e = 23.44 * kPi / 180;
  // A point on the ecliptic 90 degrees from the equinox lies on the axis of greatest declination,
  // so its longitude stays and its latitude becomes the tilt e.
  const SphCoord q = RotateSph({kPi / 2, 0, 1.5}, e);
  // The truncated PI puts the input a little off the axis.
  EXPECT_NEAR(q.lon, kPi / 2, 1e-9);
  EXPECT_NEAR(q.lat, e, 1e-12);
  // Rotation only changes direction, so the distance must pass through bit for bit.
  EXPECT_EQ(q.radius, 1.5);
  const SphCoord w = RotateSph({-kPi / 2, 0, 1}, e);
  EXPECT_NEAR(w.lon, 3 * kPi / 2, 1e-9);  // reduced into [0, 2 PI)
  EXPECT_NEAR(w.lat, -e, 1e-12);
}

TEST(Frames, ObliquityAndNutationAtJ2000) {
  EXPECT_NEAR(MeanObliquity(0) * Astro.RadToArcsec, 84381.406, 1e-6);
  // Published nutation in longitude at 2000-01-01.5: -13.93 arcsec (0.5 arcsec from the
  // ten-term truncation).
  EXPECT_NEAR(NutationLon(0) * Astro.RadToArcsec, -13.93, 0.5);
  // A fixed value in radians that takes no time argument, about -0.7 arcsec.
  EXPECT_EQ(MoonAberration(), -3.4e-6);
  // The expected value scales the constant 20.49552 arcsec by 1 + e cos v. At J2000 that factor is
  // about 1.0167, giving roughly -20.84 arcsec.
  EXPECT_NEAR(SunAberration(0) * Astro.RadToArcsec, -20.49552 * (1 + 0.016708634 * std::cos(-0.043126)), 1e-9);
}

// ---- Series tables and their truncation ----

double EarthSum(double t, const int counts[6]) {
  // These series run in Julian millennia, while callers pass centuries.
  const double T = t / 10;
  double total = 0;
  for (int k = 0; k < 6; ++k) {
    double s = 0;
    for (int i = 0; i < counts[k]; ++i) {
      // The index counts doubles, not rows, and a row holds three of them: amplitude, phase and
      // rate. Row i of part k therefore starts 3 * i past the index.
      const double* r = EarthLonSeries + EarthLonIndex[k] + 3 * i;
      s += r[0] * std::cos(r[1] + r[2] * T);
    }
    total += s * std::pow(T, k);
  }
  // Amplitudes are stored times 1e10. The polynomial is a correction in arcsec, so it is divided
  // by RadToArcsec before it joins the sum in radians.
  return total / 1e10 + (-0.0728 - 2.7702 * T - 1.1019 * T * T - 0.0996 * T * T * T) / Astro.RadToArcsec;
}

TEST(Series, EarthTableShape) {
  const int expected[6] = {186, 114, 60, 8, 4, 4};
  for (int k = 0; k < 6; ++k) {
    // A part ends where the next one starts, so the index needs a seventh entry to close L5.
    EXPECT_EQ((EarthLonIndex[k + 1] - EarthLonIndex[k]) / 3, expected[k]) << "L" << k;
    for (int i = EarthLonIndex[k] + 3; i < EarthLonIndex[k + 1]; i += 3) {
      // Truncation keeps the leading rows, so larger terms must come first; a row out of order
      // would make a short sum drop a term that matters.
      EXPECT_GE(std::fabs(EarthLonSeries[i - 3]), std::fabs(EarthLonSeries[i])) << "L" << k << " at " << i;
    }
  }
  // First rows of the published series, to the digits of the reference.
  EXPECT_NEAR(EarthLonSeries[0], 17534704567, 0.5);
  EXPECT_NEAR(EarthLonSeries[3], 334165646, 0.5);
  EXPECT_NEAR(EarthLonSeries[4], 4.669256804, 5e-10);
  EXPECT_NEAR(EarthLonSeries[5], 6283.075849991, 5e-10);
  EXPECT_NEAR(EarthLonSeries[6], 3489428, 0.5);
  EXPECT_NEAR(EarthLonSeries[EarthLonIndex[1]], 62833196674749, 0.5);
  EXPECT_NEAR(EarthLonSeries[EarthLonIndex[1] + 3], 20605886, 0.5);
  EXPECT_NEAR(EarthLonSeries[EarthLonIndex[1] + 4], 2.67823456, 5e-9);
}

TEST(Series, MoonTableFirstRows) {
  // A row is an amplitude in arcsec, a phase, then the coefficients of t, t squared, t cubed and t
  // to the fourth.
  const double p0[3][6] = {{22639.586, 0.78475822, 8328.691424623, 1.5229241, 25.0719, -0.123598},
                           {4586.438, 0.1873974, 7214.06286536, -2.184756, -18.86, 0.0828},
                           {2369.914, 2.542952, 15542.75428998, -0.661832, 6.212, -0.0408}};
  // Each tolerance is about half a unit of the last digit relied on: 22639.586 has three decimals
  // and so gets 5e-4.
  for (int r = 0; r < 3; ++r) {
    EXPECT_NEAR(MoonLonSeries0[6 * r], p0[r][0], 5e-4);
    EXPECT_NEAR(MoonLonSeries0[6 * r + 1], p0[r][1], 5e-7);
    EXPECT_NEAR(MoonLonSeries0[6 * r + 2], p0[r][2], 5e-9);
    EXPECT_NEAR(MoonLonSeries0[6 * r + 3], p0[r][3], 5e-6);
    EXPECT_NEAR(MoonLonSeries0[6 * r + 4], p0[r][4], 5e-3);
    EXPECT_NEAR(MoonLonSeries0[6 * r + 5], p0[r][5], 5e-5);
  }
  EXPECT_NEAR(MoonLonSeries1[0], 1.6768, 5e-5);
  EXPECT_NEAR(MoonLonSeries1[1], 4.66926, 5e-6);
  EXPECT_NEAR(MoonLonSeries1[2], 628.301955, 5e-7);
  const double* series[4] = {MoonLonSeries0, MoonLonSeries1, MoonLonSeries2, MoonLonSeries3};
  for (int k = 0; k < 4; ++k) {
    // MoonTermCounts counts doubles, so the loop moves by six, and a division by 6 gives rows.
    for (int i = 6; i < Astro.MoonTermCounts[k]; i += 6) {
      EXPECT_GE(std::fabs(series[k][i - 6]), std::fabs(series[k][i])) << "P" << k << " at " << i;
    }
  }
}

struct EarthCutCase {
  // The requested number of L0 rows; -1 asks for the whole table.
  int n;
  int counts[6];
};

// One n sets the length of all six parts, the shorter parts being cut in proportion with at least
// one row kept, even when n is 0. Requests beyond the table stop at its end. The last case is
// large enough that three values per row would exceed a 32-bit int.
TEST(Series, EarthTruncation) {
  const std::vector<EarthCutCase> cases = {{8, {8, 6, 4, 2, 2, 2}},
                                           {10, {10, 7, 5, 2, 2, 2}},
                                           {0, {0, 1, 1, 1, 1, 1}},
                                           {-1, {186, 114, 60, 8, 4, 4}},
                                           {1000, {186, 114, 60, 8, 4, 4}},
                                           {2000000000, {186, 114, 60, 8, 4, 4}}};
  // The times lie on both sides of J2000 and far from it, so that the powers of T carry weight and
  // a wrong count in a higher part shows.
  for (const double t : {-20.0, -1.0, 0.24, 3.0}) {
    for (const EarthCutCase& c : cases) {
      EXPECT_NEAR(PlanetSeries(0, 0, t, c.n), EarthSum(t, c.counts), 1e-12) << "n " << c.n << " t " << t;
    }
  }
}

struct MoonCutCase {
  int n;
  int counts[4];
};

// Works the other way round from the Earth test: it takes the full sum and subtracts the rows a
// cut should have left out. For -1 and 100000 nothing is left out, so diff stays 0 and the result
// must equal the full sum.
TEST(Series, MoonTruncation) {
  const double* series[4] = {MoonLonSeries0, MoonLonSeries1, MoonLonSeries2, MoonLonSeries3};
  const std::vector<MoonCutCase> cases = {{20, {20, 8, 3, 1}},
                                          {3, {3, 2, 2, 1}},
                                          {-1, {442, 149, 34, 2}},
                                          {100000, {442, 149, 34, 2}}};
  const double t = 0.24;
  const double full = MoonSeries(0, t, -1);
  for (const MoonCutCase& c : cases) {
    double diff = 0;  // the terms that the full sum has and the cut one lacks
    for (int k = 0; k < 4; ++k) {
      for (int i = c.counts[k]; i < Astro.MoonTermCounts[k] / 6; ++i) {
        const double* f = series[k] + 6 * i;
        // The higher coefficients are stored scaled up, by 1e4 for t squared and by 1e8 for the
        // next two powers, and must be scaled back here.
        diff += f[0] * std::cos(f[1] + f[2] * t + f[3] * 1e-4 * t * t + f[4] * 1e-8 * t * t * t +
                                f[5] * 1e-8 * t * t * t * t) *
                std::pow(t, k);
      }
    }
    EXPECT_NEAR(MoonSeries(0, t, c.n), full - diff / Astro.RadToArcsec, 1e-12) << "n " << c.n;
  }
}

// ---- Solvers against published times ----

// Solar terms, Beijing time, from the published almanac (minute) and the reference checks
// (second): {year, degrees from the March equinox, y, m, d, h, min, s, tolerance s}.
struct TermCase {
  const char* name;
  int year;
  // Negative for terms that precede the equinox of the same year: -45 is the term in early
  // February.
  double degrees;
  int y, m, d, h, min, s;
  double tolerance;
};

TEST(Solvers, SolarTermsAgainstPublishedTimes) {
  const std::vector<TermCase> cases = {
      {"LiChun2024", 2024, -45, 2024, 2, 4, 16, 26, 52, 1.5},
      {"DongZhi2023", 2023, 270, 2023, 12, 22, 11, 27, 0, 60},
      {"XiaoHan2000", 2000, -75, 2000, 1, 6, 9, 1, 0, 60},
      {"ChunFen2024", 2024, 0, 2024, 3, 20, 11, 6, 0, 60},
      {"XiaZhi2024", 2024, 90, 2024, 6, 21, 4, 51, 0, 60},
  };
  double worst = 0;
  for (const TermCase& c : cases) {
    // The angle counts from the March equinox of 1999. For 2024 and -45 degrees it is 24.875
    // turns, which selects the year as well as the term.
    const double t = LunarEph.TimeOfSunLon(TermAngle(c.year, c.degrees));
    // Dividing by 60.0 keeps the fractions: 16:26:52 becomes 16.4478 hours, or 0.68532 of a day.
    const double ref = date_class::JulianDay(c.y, c.m, c.d + (c.h + (c.min + c.s / 60.0) / 60.0) / 24);
    const double err = std::fabs(BeijingJd(t) - ref) * 86400;
    worst = std::max(worst, err);
    EXPECT_LE(err, c.tolerance) << c.name;
    // The fast solver stays within a few minutes of the full one.
    const double fast = LunarEph.TimeOfSunLonFast(TermAngle(c.year, c.degrees));
    // Both times are in centuries, so the factor 36525 * 86400 turns their difference into
    // seconds.
    EXPECT_LE(std::fabs(fast - t) * 36525 * 86400, 300) << c.name;
  }
  std::printf("largest solar-term error: %.1f s\n", worst);
}

TEST(Solvers, NewMoonsAgainstPublishedTimes) {
  // {lunations after 2000-01-06, Beijing y, m, d, h, min}
  struct Moon {
    int n, y, m, d, h, min;
  };
  const std::vector<Moon> cases = {{1, 2000, 2, 5, 21, 3},   {297, 2024, 1, 11, 19, 57},
                                   {298, 2024, 2, 10, 6, 59}, {299, 2024, 3, 10, 17, 0},
                                   {300, 2024, 4, 9, 2, 21}};
  double worst = 0;
  for (const Moon& c : cases) {
    // Elongation grows by one turn per lunation, so n whole turns pick the nth new moon after the
    // one that has angle 0.
    const double t = LunarEph.TimeOfElongation(2 * kPi * c.n);
    DateTimeRec r{};
    date_class d;
    d.JdToDateRec(BeijingJd(t), r);
    const double ref = date_class::JulianDay(c.y, c.m, c.d + (c.h + c.min / 60.0) / 24);
    const double err = std::fabs(BeijingJd(t) - ref) * 86400;
    worst = std::max(worst, err);
    EXPECT_LE(err, 60) << "lunation " << c.n;
    // One case also goes through JdToDateRec, which shows that the rounded record matches the
    // printed minute.
    if (c.n == 1) {
      EXPECT_EQ(r.day, 5);
      EXPECT_EQ(r.hour, 21);
      EXPECT_EQ(r.minute, 3);
    }
    const double fast = LunarEph.TimeOfElongationFast(2 * kPi * c.n);
    EXPECT_LE(std::fabs(fast - t) * 36525 * 86400, 600) << "lunation " << c.n;
  }
  std::printf("largest new-moon error: %.1f s\n", worst);
}

TEST(Solvers, ApparentLongitudeMeetsTheTarget) {
  // A year has 24 steps of 15 degrees, and 97 leaves a remainder of 1 when divided by 24, so
  // successive samples move on to the next kind of term while the years advance.
  for (int k = -2400; k <= 2400; k += 97) {  // 1900..2100 in solar-term steps
    const double w = k * kPi / 12;
    const double t = LunarEph.TimeOfSunLon(w);
    // The solved time is fed back into the longitude function with the full series. The result is
    // compared without reduction, so landing in the wrong year fails too.
    EXPECT_NEAR(LunarEph.SunApparentLon(t, -1), w, 1e-7) << k;  // 0.5 s of the Sun
  }
  for (int n = -1200; n <= 1200; n += 37) {
    const double w = 2 * kPi * n;
    const double t = LunarEph.TimeOfElongation(w);
    EXPECT_NEAR(LunarEph.MoonSunElongation(t, -1, 60), w, 1e-6) << n;  // 0.2 s of the Moon
  }
}

TEST(EquationOfTimeTest, KnownExtremes) {
  // Apparent minus mean time: about -14 min 13 s on 11 February, +16 min 25 s on
  // 3 November (published values, 2024; 20 s allowed for the truncated Sun).
  const double feb = (date_class::JulianDay(2024, 2, 11.5) - 2451545) / 36525;
  const double nov = (date_class::JulianDay(2024, 11, 3.5) - 2451545) / 36525;
  // EquationOfTime returns days; the expected values are -853 s here and 985 s in November, so a
  // swapped sign cannot pass.
  EXPECT_NEAR(EquationOfTime(feb) * 86400, -(14 * 60 + 13), 20);
  EXPECT_NEAR(EquationOfTime(nov) * 86400, 16 * 60 + 25, 20);
}

}  // namespace
