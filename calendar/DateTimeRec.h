#pragma once
// The calendar's plain date-time record: a solar (Gregorian/Julian) or lunar date with its
// time. Years are astronomical (0 = 1 BC); the leap flag of a lunar date travels apart.
#include <cstdint>

struct DateTimeRec {
  std::int16_t year;
  std::int16_t month;
  std::int16_t day;
  std::int16_t hour;
  std::int16_t minute;
};
