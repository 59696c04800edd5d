#pragma once
// The calendar's numerical ground: Julian days, Delta-T, and the Sun's and Moon's apparent
// longitudes from truncated analytic series with their inverse solvers. Pure computation on
// doubles; solar terms, new moons and lunar years are built on top of it in Lunar.h.
//
// Time scales: t is Julian centuries of dynamical time (TT) from J2000 (JD 2451545.0),
// T = t / 10 Julian millennia where a series needs it. Angles are radians. Day numbers
// count days from J2000. Coefficients: VSOP87D (Earth) and ELP/MPP02 (Moon) longitude
// series cut to their largest terms, IAU 1980 nutation (ten terms), IAU 2006 obliquity,
// Delta-T as cubic fits of observed and reconstructed values. The tests check the Julian
// day round trip from -6000 to 9999, solar terms and new moons of 2000..2024 against
// published times (within a minute), and the solvers' residuals over 1900..2100.
#include <cstdint>

#include "calendar/DateTimeRec.h"

// The astronomical constants. PI is deliberately the truncated literal 3.14159265: every
// angle formula, derived constant and solver start value uses it, and the calendar's
// results (mean solar-term angles above all) depend on that exact value.
struct AstroConsts {
  double PI;
  double RadToArcsec;  // arcseconds per radian, 648000 / PI
  double TwoPi;
  std::int32_t MoonTermCounts[4];  // doubles in each power series of MoonLonSeries
};

constexpr AstroConsts InitAstroConstants() {
  AstroConsts c{};
  c.PI = 3.14159265;
  c.RadToArcsec = 648000.0 / c.PI;
  c.TwoPi = 2.0 * c.PI;
  c.MoonTermCounts[0] = 2652;
  c.MoonTermCounts[1] = 894;
  c.MoonTermCounts[2] = 204;
  c.MoonTermCounts[3] = 12;
  return c;
}

// Constant-initialised, so it is ready before any static initialiser can call the calendar.
inline constexpr AstroConsts Astro = InitAstroConstants();

// A date-time in astronomical year numbering (0 = 1 BC); Gregorian from 1582-10-15,
// Julian before. The scratch object of every calendar conversion.
class date_class {
 public:
  std::int32_t Year = 2000;
  std::int32_t Month = 1;
  std::int32_t Day = 1;
  std::int32_t Hour = 12;
  std::int32_t Minute = 0;
  std::int32_t Second = 0;

  date_class() = default;

  // JD of a calendar date whose day carries the time of day as a fraction.
  static double JulianDay(int year, int month, double day);
  // Fills all six fields from a JD (seconds truncated).
  void JdToDateTime(double jd);
  // Fills a DateTimeRec from a JD, rounded to the minute (a second above 30 rounds up).
  // Leaves this object holding the converted date-time.
  void JdToDateRec(double jd, DateTimeRec& out);
  // JD of the object's own six fields.
  double ToJd() const;
};

// Spherical coordinates: longitude, latitude (radians) and radius.
struct SphCoord {
  double lon;
  double lat;
  double radius;
};

// Delta-T (TT - UT) in seconds of time: 20 cubic segments {Y0, a0, a1, a2, a3} and an end
// row {2015, 69}. Within [Y0, Y1), u = 10 (y - Y0) / (Y1 - Y0).
inline constexpr int DeltaTRows = 21;
extern const double DeltaTTable[DeltaTRows][5];

// The ten largest terms of the IAU 1980 nutation in longitude: {phase rad, rate rad/century,
// quadratic rad/century^2, amplitude 0.01 arcsec}.
extern const double NutationTable[10][4];

// VSOP87D Earth heliocentric longitude (ecliptic and equinox of date), terms {A, B, C}
// contributing A cos(B + C T), A in 1e-10 rad, B rad, C rad per Julian millennium.
// Series L0..L5 start at EarthLonIndex[k] (in doubles); EarthLonIndex[6] is the end.
extern const double EarthLonSeries[];
extern const std::int32_t EarthLonIndex[7];

// ELP/MPP02 periodic terms of the Moon's geocentric longitude, terms {A, p0..p4}
// contributing A cos(p0 + p1 t + p2 1e-4 t^2 + p3 1e-8 t^3 + p4 1e-8 t^4), A arcseconds.
// Series P0..P3 (multiplied by t^k) hold Astro.MoonTermCounts[k] doubles.
extern const double MoonLonSeries0[];
extern const double MoonLonSeries1[];
extern const double MoonLonSeries2[];
extern const double MoonLonSeries3[];

std::int32_t FloorInt(double x);
// Reduces to [0, 2 PI).
double AngleTo2Pi(double angle);
// Reduces to (-PI, PI].
double AngleToPi(double angle);
// Rotates about the x axis by e (ecliptic to equatorial when e is the obliquity).
SphCoord RotateSph(SphCoord c, double e);

// Delta-T extrapolation in seconds: -20 + c ((y - 1820) / 100)^2.
double DeltaTExt(double y, double c);
// Delta-T in seconds for a decimal year.
double DeltaT(double year);
// Delta-T in days for a day number from J2000.
double DeltaTDays(double day);

// Mean obliquity of the ecliptic (IAU 2006), radians; t in TT centuries.
double MeanObliquity(double t);
// Nutation in longitude, radians; t in TT centuries.
double NutationLon(double t);
// Heliocentric coordinate of a body from its series; only body 0 (Earth) and coordinate 0
// (longitude) exist. n = number of L0 terms (the higher series take the same share, plus
// one term); negative n takes all. Radians; t in TT centuries.
double PlanetSeries(int body, int coord, double t, int n);
// The Moon's geocentric longitude (coordinate 0), radians, with n P0 terms (negative = all).
double MoonSeries(int coord, double t, int n);
// Annual aberration of the Sun, radians.
double SunAberration(double t);
// Constant aberration of the Moon, radians.
double MoonAberration();
// Apparent minus mean solar time as a fraction of a day; t in TT centuries.
double EquationOfTime(double t);

// The ephemeris operations; stateless, called on the one global object LunarEph (Lunar.h).
// Every t is TT centuries from J2000; every W is a cumulative angle in radians.
class eph_class {
 public:
  double EarthLon(double t, int n) const;
  double MoonLon(double t, int n) const;
  // Angular speeds, radians per century.
  double EarthSpeed(double t) const;
  double MoonSpeed(double t) const;
  // Apparent Moon-Sun elongation, not reduced to one turn.
  double MoonSunElongation(double t, int nMoon, int nEarth) const;
  // The Sun's apparent longitude, not reduced to one turn.
  double SunApparentLon(double t, int n) const;
  // Inverse solvers. W for the Sun counts whole turns from the March equinox of 1999;
  // W for the elongation is 0 at the new moon of 2000-01-06 and grows 2 PI a lunation.
  double TimeOfElongation(double w) const;
  double TimeOfSunLon(double w) const;
  double TimeOfElongationFast(double w) const;
  double TimeOfSunLonFast(double w) const;
};
