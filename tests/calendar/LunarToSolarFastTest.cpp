// LunarToSolar and SolarToLunar of a long-lived calendar object, which reuses lunar-year
// layouts, against the plain computation that lays the year out afresh for every day: the
// day-by-day walk rebuilt here from SolarToLunarEx of a new object per day. Every lunar
// date of 1900..2100 (all months, leap or not, days 1..30, existing or not), every 37th
// year of -4000..9999, and a shuffled sample in the order a case list would ask.
#include "calendar/Yidateex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr double kJ2000 = 2451545;

// The arrays a layout writes, and the day last converted.
struct LayoutState {
  std::int32_t curDay = 0;
  std::int32_t leap = 0;
  std::int32_t monthNo[14] = {};
  std::int32_t qiDays[27] = {};  // QiDays[0..24], [28], [29]
  std::int32_t shuoDays[15] = {};
  std::int32_t monthLen[14] = {};

  static LayoutState Of(const MYiDateEx& cal) {
    LayoutState s;
    s.curDay = cal.CurDay;
    s.leap = cal.Ssq.Leap;
    std::copy(cal.Ssq.MonthNo, cal.Ssq.MonthNo + 14, s.monthNo);
    std::copy(cal.Ssq.QiDays, cal.Ssq.QiDays + 25, s.qiDays);
    s.qiDays[25] = cal.Ssq.QiDays[28];
    s.qiDays[26] = cal.Ssq.QiDays[29];
    std::copy(cal.Ssq.ShuoDays, cal.Ssq.ShuoDays + 15, s.shuoDays);
    std::copy(cal.Ssq.MonthLen, cal.Ssq.MonthLen + 14, s.monthLen);
    return s;
  }
  bool operator==(const LayoutState& o) const {
    return curDay == o.curDay && leap == o.leap && std::equal(monthNo, monthNo + 14, o.monthNo) &&
           std::equal(qiDays, qiDays + 27, o.qiDays) &&
           std::equal(shuoDays, shuoDays + 15, o.shuoDays) &&
           std::equal(monthLen, monthLen + 14, o.monthLen);
  }
};

bool Same(const DateTimeRec& a, const DateTimeRec& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
         a.minute == b.minute;
}

std::string Str(const DateTimeRec& d) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d-%02d-%02d %02d:%02d", d.year, d.month, d.day, d.hour,
                d.minute);
  return buf;
}

struct DayResult {
  DateTimeRec lunar{};
  bool leap = false;
  std::int16_t monthLen = 0;
  LayoutState layout;
};

struct WalkResult {
  bool found = false;
  DateTimeRec solar{};
  std::string err;
  LayoutState layout;
};

long LunarKey(int year, int month, int day, bool leap) {
  return static_cast<long>(std::floor(29.5 * month)) + 354L * year + day + (leap ? 30 : 0);
}

class LunarToSolarFast : public ::testing::Test {
 protected:
  // The calendar under test, kept for the whole test so that its layouts are reused.
  MYiDateEx cal;
  // Scratch for date arithmetic only (no lunar conversion).
  MYiDateEx dates;
  // Plain results per day number, each from a new object; also checked against the
  // long-lived object's SolarToLunarEx of the same day.
  std::unordered_map<std::int32_t, DayResult> days;
  MYiDateEx warm;
  int dayMismatches = 0;
  int walkMismatches = 0;
  long calls = 0;

  const DayResult& Day(double jd) {
    const std::int32_t d0 = static_cast<std::int32_t>(std::floor(jd) - kJ2000);
    auto it = days.find(d0);
    if (it != days.end()) return it->second;

    DateTimeRec solar{};
    dates.JdToDate(jd, solar);
    DayResult r;
    {
      MYiDateEx fresh;
      r.leap = fresh.SolarToLunarEx(solar, r.lunar, r.monthLen);
      r.layout = LayoutState::Of(fresh);
    }
    EXPECT_EQ(r.layout.curDay, d0) << Str(solar);

    DayResult w;
    w.leap = warm.SolarToLunarEx(solar, w.lunar, w.monthLen);
    w.layout = LayoutState::Of(warm);
    if (!(Same(w.lunar, r.lunar) && w.leap == r.leap && w.monthLen == r.monthLen &&
          w.layout == r.layout)) {
      if (++dayMismatches <= 10) {
        ADD_FAILURE() << "SolarToLunarEx differs at " << Str(solar) << ": " << Str(w.lunar)
                      << " leap " << w.leap << " len " << w.monthLen << " vs " << Str(r.lunar)
                      << " leap " << r.leap << " len " << r.monthLen;
      }
    }
    return days.emplace(d0, r).first->second;
  }

  // The walk as specified, one plain conversion per day.
  WalkResult ReferenceWalk(const DateTimeRec& lunar, bool leap, const DateTimeRec& solarIn) {
    WalkResult out;
    out.solar = solarIn;
    out.err = "-";
    DateTimeRec start{lunar.year, lunar.month, lunar.day, 12, 0};
    if (start.month == 2 && start.day > 28) start.day = 28;
    double jd = dates.DateToJd(start);
    const DayResult& estimate = Day(jd);
    const int step = LunarKey(lunar.year, lunar.month, lunar.day, leap) >=
                             LunarKey(estimate.lunar.year, estimate.lunar.month,
                                      estimate.lunar.day, estimate.leap)
                         ? 1
                         : -1;
    for (int i = 0; i < 181; ++i) {
      const DayResult& r = Day(jd);
      out.layout = r.layout;
      if (r.lunar.year == lunar.year && r.lunar.month == lunar.month &&
          r.lunar.day == lunar.day && r.leap == leap) {
        dates.JdToDate(jd, out.solar);
        out.solar.hour = lunar.hour;
        out.solar.minute = lunar.minute;
        out.found = true;
        return out;
      }
      jd += step;
    }
    out.err = kLunarDateMissing;
    return out;
  }

  void Check(const DateTimeRec& lunar, bool leap) {
    const DateTimeRec sentinel{1111, 11, 11, 11, 11};
    const WalkResult ref = ReferenceWalk(lunar, leap, sentinel);
    WalkResult got;
    got.solar = sentinel;
    got.err = "-";
    got.found = cal.LunarToSolar(lunar, got.solar, leap, got.err);
    got.layout = LayoutState::Of(cal);
    ++calls;
    if (got.found != ref.found || !Same(got.solar, ref.solar) || got.err != ref.err ||
        !(got.layout == ref.layout)) {
      if (++walkMismatches <= 10) {
        ADD_FAILURE() << "LunarToSolar differs for " << Str(lunar) << (leap ? " leap" : "")
                      << ": found " << got.found << " " << Str(got.solar) << " day "
                      << got.layout.curDay << " vs found " << ref.found << " "
                      << Str(ref.solar) << " day " << ref.layout.curDay;
      }
    }
  }

  // Every month (leap or not) and day 1..30 of a lunar year; the time of day varies.
  void CheckYear(int year) {
    int n = 0;
    for (int month = 1; month <= 12; ++month) {
      for (const bool leap : {false, true}) {
        for (int day = 1; day <= 30; ++day, ++n) {
          const DateTimeRec lunar{static_cast<std::int16_t>(year), static_cast<std::int16_t>(month),
                                  static_cast<std::int16_t>(day),
                                  static_cast<std::int16_t>(n % 24),
                                  static_cast<std::int16_t>(n % 60)};
          Check(lunar, leap);
        }
      }
    }
  }

  // Forgets plain results of days well before the year, which no later walk reaches.
  void DropDaysBefore(int year) {
    const double first = date_class::JulianDay(year, 1, 1.5) - kJ2000 - 200;
    for (auto it = days.begin(); it != days.end();) {
      it = it->first < first ? days.erase(it) : std::next(it);
    }
  }

  void ExpectNoMismatch() {
    EXPECT_EQ(walkMismatches, 0) << "of " << calls << " calls";
    EXPECT_EQ(dayMismatches, 0) << "of " << days.size() << " days";
  }
};

TEST_F(LunarToSolarFast, EveryLunarDateOf1900To2100MatchesThePlainWalk) {
  for (int year = 1900; year <= 2100; ++year) {
    CheckYear(year);
    DropDaysBefore(year);
  }
  EXPECT_EQ(calls, 201L * 12 * 2 * 30);
  ExpectNoMismatch();
}

TEST_F(LunarToSolarFast, EveryLunarDateOfEvery37thYearFromMinus4000MatchesThePlainWalk) {
  // Covers the ancient calendars, the fit tables, the corrected low-precision span and the
  // solvers far from J2000.
  int years = 0;
  for (int year = -4000; year <= 9999; year += 37, ++years) {
    CheckYear(year);
    days.clear();
  }
  EXPECT_EQ(calls, years * 12L * 2 * 30);
  ExpectNoMismatch();
}

TEST_F(LunarToSolarFast, EveryLunarDateOfEveryFifthYearOfTheAncientCalendarsMatchesThePlainWalk) {
  // Month numbers counted from each calendar's own year start and a thirteenth month: a
  // walk that goes month by month meets them all.
  int years = 0;
  for (int year = -730; year <= -95; year += 5, ++years) {
    CheckYear(year);
    DropDaysBefore(year);
  }
  EXPECT_EQ(calls, years * 12L * 2 * 30);
  ExpectNoMismatch();
}

TEST_F(LunarToSolarFast, ShuffledDatesMatchThePlainWalk) {
  // Dates in no order, as when a list of cases is sorted: most dates come back to a year
  // laid out long before. Also odd numbers (day 0 and 31, months 0 and 13).
  std::mt19937 rng(20261219);
  std::uniform_int_distribution<int> year(1890, 2110);
  std::uniform_int_distribution<int> month(0, 13);
  std::uniform_int_distribution<int> day(0, 31);
  std::uniform_int_distribution<int> leap(0, 3);
  for (int i = 0; i < 4000; ++i) {
    const DateTimeRec lunar{static_cast<std::int16_t>(year(rng)),
                            static_cast<std::int16_t>(month(rng)),
                            static_cast<std::int16_t>(day(rng)), static_cast<std::int16_t>(i % 24),
                            static_cast<std::int16_t>(i % 60)};
    Check(lunar, leap(rng) == 0);
  }
  ExpectNoMismatch();
}

}  // namespace
