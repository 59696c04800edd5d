#pragma once
// The civil day on which an astronomical event was dated in Chinese calendars: the day in
// standard Beijing time (UTC+8) from 1929 on, and before that the day in local mean time of
// the Beijing meridian (116°25′ E, UTC+7:45:40), which the calendars of those years used.
// The correction-digit generator and its tests share it; the calendar itself reads the
// result only through the generated digits.
#include <cmath>

#include "calendar/Eph0.h"

// UTC+8 in days.
inline constexpr double kBeijingStandardOffsetDays = 8.0 / 24;
// Local mean time at 116°25′ E: 116.41667° / 15 = 7 h 45 min 40 s, in days.
inline constexpr double kBeijingMeanOffsetDays = (7 * 3600 + 45 * 60 + 40) / 86400.0;
// Day number from J2000 (JD - 2451545) of 1929-01-01, the first day in standard time.
inline constexpr int kFirstStandardTimeDay = -25932;

// Day number (from J2000) of the civil day of an event at t Julian centuries TT from J2000.
inline int PublishedCivilDay(double t) {
  const double ut = t * 36525 - DeltaTDays(t * 36525);
  const int standard = static_cast<int>(std::floor(ut + kBeijingStandardOffsetDays + 0.5));
  if (standard >= kFirstStandardTimeDay) return standard;
  return static_cast<int>(std::floor(ut + kBeijingMeanOffsetDays + 0.5));
}
