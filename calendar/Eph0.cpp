// Julian days, Delta-T, the truncated Sun and Moon theories and their inverse solvers.
#include "calendar/Eph0.h"

#include <cmath>

namespace {

constexpr double kPi = Astro.PI;
constexpr double kRad = Astro.RadToArcsec;  // arcseconds per radian

}  // namespace

// Segments of 1600 and later follow the published observed values; the end row is the
// last tabulated year, after which DeltaT blends into the parabolic extrapolation.
const double DeltaTTable[DeltaTRows][5] = {
    {-4000, 108371.7, -13036.8, 392.0, 0.0},
    {-500, 17201.0, -627.82, 16.17, -0.3413},
    {-150, 12200.6, -346.41, 5.403, -0.1593},
    {150, 9113.8, -328.13, -1.647, 0.0377},
    {500, 5707.5, -391.41, 0.915, 0.3145},
    {900, 2203.4, -283.45, 13.034, -0.1778},
    {1300, 490.1, -57.35, 2.085, -0.0072},
    {1600, 120.0, -9.81, -1.532, 0.1403},
    {1700, 10.2, -0.91, 0.51, -0.037},
    {1800, 13.4, -0.72, 0.202, -0.0193},
    {1830, 7.8, -1.81, 0.416, -0.0247},
    {1860, 8.3, -0.13, -0.406, 0.0292},
    {1880, -5.4, 0.32, -0.183, 0.0173},
    {1900, -2.3, 2.06, 0.169, -0.0135},
    {1920, 21.2, 1.69, -0.304, 0.0167},
    {1940, 24.2, 1.22, -0.064, 0.0031},
    {1960, 33.2, 0.51, 0.231, -0.0109},
    {1980, 51.0, 1.29, -0.026, 0.0032},
    {2000, 63.87, 0.1, 0.0, 0.0},
    {2005, 64.7, 0.4, 0.0, 0.0},
    {2015, 69.0, 0.0, 0.0, 0.0},
};

// Each row holds a phase, its rate per century and its quadratic rate in radians, then an
// amplitude in hundredths of an arcsecond: -1720 is -17.2″.
const double NutationTable[10][4] = {
    {2.1824, -33.75705, 3.6e-05, -1720},   {3.5069, 1256.66393, 1.1e-05, -132},
    {1.3375, 16799.4182, -5.1e-05, -23},   {4.3649, -67.5141, 7.2e-05, 21},
    {0.04, -628.302, 0, -14},              {2.36, 8328.691, 0, 7},
    {3.46, 1884.966, 0, -5},               {5.44, 16833.175, 0, -4},
    {3.69, 25128.11, 0, -3},               {3.55, 628.362, 0, 2},
};

// Rounds down for negative values too: -0.5 gives -1, where a bare cast would give 0. The result
// must fit 32 bits.
std::int32_t FloorInt(double x) { return static_cast<std::int32_t>(std::floor(x)); }

// Truncation leaves a remainder with the sign of the angle, so one added turn is enough. For -7, k
// is -1, the remainder -0.717 and the result 5.566.
double AngleTo2Pi(double angle) {
  const double k = std::trunc(angle / (2 * kPi));
  double r = angle - 2 * kPi * k;
  if (r < 0) r += 2 * kPi;
  return r;
}

// Same reduction, but to above -π and up to π: 4 becomes -2.283, and -π itself becomes π.
double AngleToPi(double angle) {
  const double k = std::trunc(angle / (2 * kPi));
  double r = angle - 2 * kPi * k;
  if (r <= -kPi) {
    r += 2 * kPi;
  } else if (r > kPi) {
    r -= 2 * kPi;
  }
  return r;
}

// Turns the axes about the x axis by e; with e the obliquity this takes ecliptic to equatorial
// coordinates. atan2 keeps the quadrant, and its result is then moved into one positive turn. The
// tangent grows without bound towards latitude ±π/2.
SphCoord RotateSph(SphCoord c, double e) {
  SphCoord r;
  r.lon = std::atan2(std::sin(c.lon) * std::cos(e) - std::tan(c.lat) * std::sin(e), std::cos(c.lon));
  r.lat = std::asin(std::cos(e) * std::sin(c.lat) + std::sin(e) * std::cos(c.lat) * std::sin(c.lon));
  r.radius = c.radius;
  r.lon = AngleTo2Pi(r.lon);
  return r;
}

// ---- Calendar dates and Julian days ----

double date_class::JulianDay(int year, int month, double day) {
  // The switch test uses the date as given, before January and February move to the
  // previous year.
  const bool gregorian = static_cast<double>(FloorInt(day)) + 31.0 * month + 372.0 * year >= 588829.0;
  // January and February count as months 13 and 14 of the year before, which puts the leap day at
  // the end of the counted year.
  if (month <= 2) {
    month += 12;
    year -= 1;
  }
  int b = 0;
  // The threshold is 15 + 31 × 10 + 372 × 1582, so the Gregorian rule starts on 15 October 1582
  // and earlier dates keep b at 0. For 1999, a is 19 and b is 2 - 19 + 4 = -13.
  if (gregorian) {
    const int a = year / 100;
    b = 2 - a + a / 4;
  }
  // 30.6001 instead of 30.6 keeps a product such as 5 × 30.6 from falling just under 153. Noon of
  // 2000-01-01 enters as month 13 of 1999: 2452653 + 428 + 1.5 - 13 - 1524.5 = 2451545.
  return std::floor(365.25 * (year + 4716)) + std::floor(30.6001 * (month + 1)) + day + b - 1524.5;
}

void date_class::JdToDateTime(double jd) {
  // Julian days begin at noon; the half day moves the boundary to midnight, so z numbers the civil
  // day and f is the part of it gone by.
  const double z = std::floor(jd + 0.5);
  double f = jd + 0.5 - z;
  double a = z;
  // From the first Gregorian day on, the dropped leap days are added back so that the steps below
  // can count in Julian years. For 2000-01-01, alpha is 15 and a is z + 13.
  if (z >= 2299161) {
    const double alpha = std::floor((z - 1867216.25) / 36524.25);
    a = z + 1 + alpha - std::floor(alpha / 4);
  }
  const double bb = a + 1524;
  const double c = std::floor((bb - 122.1) / 365.25);
  const double dd = std::floor(365.25 * c);
  const double e = std::floor((bb - dd) / 30.601);
  Day = static_cast<std::int32_t>(bb - dd - std::floor(30.601 * e));
  // e runs from 4 for March to 15 for February, so 14 and 15 belong to the next year. For
  // 2000-01-01, c is 6715, bb - dd is 429 and e is 14, giving day 1, month 1, year 2000.
  if (e > 13) {
    Month = static_cast<std::int32_t>(e - 13);
    Year = static_cast<std::int32_t>(c - 4715);
  } else {
    Month = static_cast<std::int32_t>(e - 1);
    Year = static_cast<std::int32_t>(c - 4716);
  }
  f *= 24;
  Hour = FloorInt(f);
  double x = (f - Hour) * 60;
  Minute = FloorInt(x);
  // Fractions of a second are dropped, not rounded; JdToDateRec does the rounding to minutes.
  Second = static_cast<std::int32_t>(std::trunc((x - Minute) * 60));
}

// Rounds to the nearest minute, with second 30 still going down. The object's own fields are
// overwritten on the way and keep the moved time.
void date_class::JdToDateRec(double jd, DateTimeRec& out) {
  JdToDateTime(jd);
  // The shift is made on the Julian day, so a carry runs through hour, day, month and year: 31
  // December 23:59:45 becomes 1 January 00:00.
  if (Second > 30) {
    // Land 5 seconds into the next minute so that rounding cannot fall back.
    JdToDateTime(jd - Second / 86400.0 + 1.0 / 1440 + 1.0 / 17280);
  }
  out.year = static_cast<std::int16_t>(Year);
  out.month = static_cast<std::int16_t>(Month);
  out.day = static_cast<std::int16_t>(Day);
  out.hour = static_cast<std::int16_t>(Hour);
  out.minute = static_cast<std::int16_t>(Minute);
}

// The time goes in as a fraction of the day, 6 h as 0.25. JulianDay tests the whole day for the
// calendar switch, so the time does not affect that choice.
double date_class::ToJd() const {
  return JulianDay(Year, Month, Day + (Hour + (Minute + Second / 60.0) / 60.0) / 24.0);
}

// ---- Delta-T ----

double DeltaTExt(double y, double c) {
  // Centuries from 1820, the low point of the parabola; c is in seconds per century squared.
  const double u = (y - 1820) / 100;
  return -20 + c * u * u;
}

double DeltaT(double year) {
  const double yEnd = DeltaTTable[DeltaTRows - 1][0];
  const double dEnd = DeltaTTable[DeltaTRows - 1][1];
  if (year >= yEnd) {
    if (year > yEnd + 100) return DeltaTExt(year, 31);
    // The gap between parabola and table at the end year fades linearly over 100 years, so the
    // curve has no jump. At 2015 the parabola gives 97.88 and the whole gap of 28.88 comes off,
    // leaving 69; at 2115 nothing comes off.
    return DeltaTExt(year, 31) - (yEnd + 100 - year) * (DeltaTExt(yEnd, 31) - dEnd) / 100;
  }
  // The end row never starts a segment, it only bounds the one before. Years before the first row
  // stay on row 0 and extend its cubic.
  int i = 0;
  while (i < DeltaTRows - 2 && year >= DeltaTTable[i + 1][0]) ++i;
  const double* r = DeltaTTable[i];
  // u runs from 0 to 10 across a segment whatever its length. For 1990, between 1980 and 2000, u
  // is 5 and the result 51 + 6.45 - 0.65 + 0.4 = 57.2 s.
  const double u = 10 * (year - r[0]) / (DeltaTTable[i + 1][0] - r[0]);
  return r[1] + r[2] * u + r[3] * u * u + r[4] * u * u * u;
}

// Takes days from J2000 and returns days, so callers can subtract it directly. The mean year
// length gives the year closely enough for so slow a curve.
double DeltaTDays(double day) { return DeltaT(day / 365.2425 + 2000) / 86400; }

// ---- Frames, nutation, aberration ----

double MeanObliquity(double t) {
  // The polynomial is in arcseconds, about 23.44° at t = 0, and is returned in radians.
  const double t2 = t * t, t3 = t2 * t, t4 = t3 * t, t5 = t4 * t;
  return (84381.406 - 46.836769 * t - 0.0001831 * t2 + 0.0020034 * t3 - 5.76e-7 * t4 - 4.34e-8 * t5) / kRad;
}

double NutationLon(double t) {
  const double t2 = t * t;
  double dL = 0;
  for (int i = 0; i < 10; ++i) {
    const double* r = NutationTable[i];
    // Only the largest term has an amplitude that drifts with time.
    const double a = r[3] + (i == 0 ? -1.742 * t : 0.0);
    dL += a * std::sin(r[0] + r[1] * t + r[2] * t2);
  }
  return dL * 0.01 / kRad;
}

double SunAberration(double t) {
  // m is the mean anomaly and e the eccentricity of the Earth's orbit, so the shift is largest
  // when the Earth is nearest the Sun. It is negative: the Sun appears slightly behind its true
  // place.
  const double m = 628.301955 * t - 0.043126 - 2.732e-6 * t * t;
  const double e = 0.016708634 - 0.000042037 * t - 1.267e-7 * t * t;
  return -20.49552 * (1 + e * std::cos(m)) / kRad;
}

// In radians, about -0.7″.
double MoonAberration() { return -3.4e-6; }

// ---- Series ----

double PlanetSeries(int body, int coord, double t, int n) {
  if (body != 0 || coord != 0) return 0;  // only the Earth's longitude is carried
  // This series runs in Julian millennia, while t comes in centuries.
  const double T = t / 10;
  const std::int32_t* idx = EarthLonIndex;
  // n counts terms of the first block, three numbers each; later blocks get a share by length plus
  // one term. With n = 10, a block a third as long gets floor(10.5) + 3 = 13 numbers, and the loop
  // reads the fifth term, begun at 12, whole. A negative n takes everything.
  const double len0 = idx[1] - idx[0];
  double total = 0;
  double tk = 1;
  for (int k = 0; k < 6; ++k, tk *= T) {
    const std::int32_t s = idx[k], e = idx[k + 1];
    // An empty block is skipped, but the loop header still raises the power of T for the next one.
    if (e <= s) continue;
    std::int32_t end = e;
    if (n >= 0) {
      // Computed in double: a huge n must not overflow before it is capped.
      const double want = std::floor(3.0 * n * (e - s) / len0 + 0.5) + (k >= 1 ? 3 : 0);
      if (want < e - s) end = s + static_cast<std::int32_t>(want);
    }
    double sum = 0;
    for (std::int32_t j = s; j < end; j += 3) {
      sum += EarthLonSeries[j] * std::cos(EarthLonSeries[j + 1] + EarthLonSeries[j + 2] * T);
    }
    total += sum * tk;
  }
  total /= 1e10;
  // Correction from the dynamical to the FK5 frame.
  total += (-0.0728 - 2.7702 * T - 1.1019 * T * T - 0.0996 * T * T * T) / kRad;
  // The angle is not reduced to one turn. The solvers below depend on this, as they subtract it
  // from a target that counts whole turns.
  return total;
}

double MoonSeries(int coord, double t, int n) {
  if (coord != 0) return 0;  // only the longitude is carried
  static const double* const series[4] = {MoonLonSeries0, MoonLonSeries1, MoonLonSeries2,
                                          MoonLonSeries3};
  const double t2 = t * t, t3 = t2 * t, t4 = t3 * t, t5 = t4 * t;
  // Mean longitude and precession, arcseconds.
  double v = (3.81034409 + 8399.684730072 * t - 3.319e-5 * t2 + 3.11e-8 * t3 - 2.033e-10 * t4) * kRad;
  // Precession moves the longitude from the fixed equinox to the equinox of date.
  v += 5028.792262 * t + 1.1124406 * t2 + 0.00007699 * t3 - 0.000023479 * t4 - 1.78e-8 * t5;
  if (t > 10) v += -0.866 + 1.43 * (t - 10) + 0.054 * (t - 10) * (t - 10);
  const double c0 = Astro.MoonTermCounts[0];
  double tk = 1;
  for (int k = 0; k < 4; ++k, tk *= t) {
    const std::int32_t ck = Astro.MoonTermCounts[k];
    std::int32_t limit = ck;
    if (n >= 0) {
      // A term here is six numbers: n = 20 reads 120 from the first series, and the others a share
      // by length plus one term.
      const double want = std::floor(6.0 * n * ck / c0) + (k >= 1 ? 6 : 0);
      if (want < ck) limit = static_cast<std::int32_t>(want);
    }
    const double* f = series[k];
    double sum = 0;
    for (std::int32_t j = 0; j < limit; j += 6) {
      // The amplitude is in arcseconds, followed by the phase and its rates in t to t⁴; the powers
      // are scaled down to match the table's units.
      sum += f[j] * std::cos(f[j + 1] + f[j + 2] * t + f[j + 3] * (1e-4 * t2) + f[j + 4] * (1e-8 * t3) +
                             f[j + 5] * (1e-8 * t4));
    }
    v += sum * tk;
  }
  return v / kRad;
}

// ---- Equation of time ----

double EquationOfTime(double t) {
  const double t2 = t * t, t3 = t2 * t, t4 = t3 * t, t5 = t4 * t;
  // The Sun's mean longitude, less a constant aberration. It keeps growing with t.
  const double L = (1753470142 + 628331965331.8 * t + 5296.74 * t2 + 0.432 * t3 - 0.1124 * t4 - 0.00009 * t5) *
                       1e-9 + kPi - 20.5 / kRad;
  const double f = 2.1824 - 33.75705 * t;
  const double dL = -17.2 * std::sin(f) / kRad;
  const double dE = 9.2 * std::cos(f) / kRad;
  const double E = MeanObliquity(t) + dE;
  SphCoord sun;
  sun.lon = PlanetSeries(0, 0, t, 50) + kPi + SunAberration(t) + dL;
  sun.lat = -(2796 * std::cos(3.1987 + 8433.46616 * t) + 1016 * std::cos(5.4225 + 550.75532 * t) +
              804 * std::cos(3.88 + 522.3694 * t)) * 1e-9;
  sun.radius = 1;
  const SphCoord eq = RotateSph(sun, E);
  // Taking the nutation back out of the right ascension puts it on the same footing as L, which
  // contains none.
  const double A = eq.lon - dL * std::cos(E);
  // The reduction is needed because L counts whole turns and A does not. The result is in days,
  // positive when the apparent Sun is ahead of the mean one: 0.07 radians is about 0.0111 day, or
  // 16 minutes.
  return AngleToPi(L - A) / Astro.TwoPi;
}

// ---- The ephemeris object ----

double eph_class::EarthLon(double t, int n) const { return PlanetSeries(0, 0, t, n); }

double eph_class::MoonLon(double t, int n) const { return MoonSeries(0, t, n); }

// Radians per century from a few terms. The solvers only divide by it, so its error slows their
// convergence but does not move the root.
double eph_class::EarthSpeed(double t) const {
  const double v = 628.307585 * t;
  return 628.332 + 21 * std::sin(1.527 + v) + 0.44 * std::sin(1.48 + 2 * v) + 0.129 * t * std::sin(5.82 + v) +
         0.00055 * t * t * std::sin(4.21 + v);
}

double eph_class::MoonSpeed(double t) const {
  return 8399.71 - 914 * std::sin(0.7848 + 8328.691425 * t + 0.0001523 * t * t) -
         179 * std::sin(2.543 + 15542.7543 * t) - 160 * std::sin(0.1874 + 7214.0629 * t) -
         62 * std::sin(3.14 + 16657.3828 * t) - 34 * std::sin(4.827 + 16866.9323 * t) -
         22 * std::sin(4.9 + 23871.4457 * t) - 12 * std::sin(2.59 + 14914.4523 * t) -
         7 * std::sin(0.23 + 6585.7609 * t) - 5 * std::sin(0.9 + 25195.624 * t) -
         5 * std::sin(2.32 - 7700.3895 * t) - 5 * std::sin(3.88 + 8956.9934 * t) -
         5 * std::sin(0.49 + 7771.3771 * t);
}

// The angle runs on without wrapping, so successive new moons lie 2π apart. The two term limits
// apply to the Moon and the Earth separately.
double eph_class::MoonSunElongation(double t, int nMoon, int nEarth) const {
  // Nutation moves both bodies alike and cancels.
  return MoonLon(t, nMoon) + MoonAberration() - (EarthLon(t, nEarth) + SunAberration(t) + kPi);
}

double eph_class::SunApparentLon(double t, int n) const {
  return EarthLon(t, n) + NutationLon(t) + SunAberration(t) + kPi;
}

// w is in radians and counts turns: adding 2π asks for the same solar term a year later. The mean
// motion gives the start, then two Newton steps refine it, the first with 10 terms and the second
// with all of them, so the full series is summed only once.
double eph_class::TimeOfSunLon(double w) const {
  double t = (w - 1.75347 - kPi) / 628.3319653318;
  t += (w - SunApparentLon(t, 10)) / EarthSpeed(t);
  t += (w - SunApparentLon(t, -1)) / EarthSpeed(t);
  return t;
}

double eph_class::TimeOfElongation(double w) const {
  // Inverts the mean elongation, -1.08472 at t = 0. Adding 2π to w moves the start by 0.0008085
  // century, or 29.53 days.
  double t = (w + 1.08472) / 7771.37714500204;
  t += (w - MoonSunElongation(t, 3, 3)) / 7771.37714500204;
  // The rate is worked out once, after the coarse step, and serves both later steps; by then t
  // moves too little for it to change much.
  const double v = MoonSpeed(t) - EarthSpeed(t);
  t += (w - MoonSunElongation(t, 20, 10)) / v;
  t += (w - MoonSunElongation(t, -1, 60)) / v;
  return t;
}

double eph_class::TimeOfSunLonFast(double w) const {
  const double v = 628.3319653318;
  double t = (w - 1.75347 - kPi) / v;
  // Removes the quadratic drift and the Sun's yearly inequality in closed form, so that one short
  // series evaluation is enough afterwards.
  t -= (5.297e-6 * t * t + 0.0334166 * std::cos(4.669257 + 628.307585 * t) +
        0.0002061 * t * std::cos(2.67823 + 628.307585 * t)) / v;
  // Constant aberration and the main nutation term stand in for the full functions used by
  // SunApparentLon.
  t += (w - EarthLon(t, 8) - kPi + (20.5 + 17.2 * std::sin(2.1824 - 33.75705 * t)) / kRad) / v;
  return t;
}

double eph_class::TimeOfElongationFast(double w) const {
  const double m0 = 7771.37714500204;
  double t = (w + 1.08472) / m0;
  // The three cosines are the largest periodic parts of the elongation: two of the Moon's and the
  // yearly one of the Sun.
  t -= (-3.309e-5 * t * t + 0.10976 * std::cos(0.784758 + 8328.6914246 * t + 0.000152292 * t * t) +
        0.02224 * std::cos(0.1874 + 7214.0628654 * t - 0.00021848 * t * t) -
        0.03342 * std::cos(4.669257 + 628.307585 * t)) / m0;
  // The Moon comes from 20 terms of its series, the Sun from a closed formula, which saves summing
  // the Earth's series.
  const double L = MoonLon(t, 20) - (4.8950632 + 628.3319653318 * t + 5.297e-6 * t * t +
                                     0.0334166 * std::cos(4.669257 + 628.307585 * t) +
                                     0.0002061 * t * std::cos(2.67823 + 628.307585 * t) +
                                     0.000349 * std::cos(4.6261 + 1256.61517 * t) - 20.5 / kRad);
  // The mean rate is the Moon's 8399.71 less the Sun's 628.33; only the Moon's three largest speed
  // terms are kept, enough for the single correction that follows.
  const double v = 7771.38 - 914 * std::sin(0.7848 + 8328.691425 * t + 0.0001523 * t * t) -
                   179 * std::sin(2.543 + 15542.7543 * t) - 160 * std::sin(0.1874 + 7214.0629 * t);
  t += (w - L) / v;
  return t;
}
