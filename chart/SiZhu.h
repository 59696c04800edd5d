#pragma once
// The program's four-pillar rule as one free function, shared by the chart engine and the
// perpetual calendar: year and month from one moment, day and hour from another (a chart
// corrected to local or true solar time keeps its year and month from the entered Beijing
// time). A window that has one moment passes it as both.
#include <cstdint>

#include "calendar/DateTimeRec.h"
#include "calendar/Yidateex.h"

struct TSiZhu {
  int year = 0;  // astronomical year the year pillar belongs to (changes at 立春)
  std::int16_t yearGZ = 0, monthGZ = 0, dayGZ = 0, hourGZ = 0;  // sixty-cycle numbers
  DateTimeRec jie{};      // the 节 that opened the month of the month pillar
  DateTimeRec zhongQi{};  // the 中气 inside it
  DateTimeRec nextJie{};  // the 节 that ends it
};

// inTime and jdIn (its Julian day) give the year and month pillars, panTime the day and
// hour pillars; the day moves on at 23 o'clock.
TSiZhu CalcSiZhuOf(MYiDateEx& cal, const DateTimeRec& inTime, double jdIn, const DateTimeRec& panTime);
