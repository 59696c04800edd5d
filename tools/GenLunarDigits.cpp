// Prints the day corrections of the low-precision solar-term and new-moon formulas, one
// digit per event, as two lines (solar terms, then new moons): '0' when the low-precision
// civil day (Beijing time) equals the day from the full solvers, '1' when the full day is
// one later, '2' when it is one earlier. Run through tools/gen_lunar_corrections.py.
//
// The full day is the one the calendars of the time printed: before 1929 they dated events
// on the Beijing meridian's local mean time, from 1929 on in UTC+8 (calendar/CivilDay.h).
//
// A digit position covers one mean step of the lookup; its angle is the one that the
// middle of the step selects, which is the angle every lunar-year layout asks for there.
//
// The first days of the months that open and close the renumbered historical periods are
// fixed: the layout renumbers a month by its first day, so a new moon that the solver puts
// a day away from such a day is held on it. A fixed day outside the corrected span must
// already be a month start there; the generator fails when one is not.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "calendar/CivilDay.h"
#include "calendar/Lunar.h"

namespace {

constexpr int kQiDigits = 7567;
constexpr int kShuoDigits = 16598;

bool Digit(int low, int full, std::string& out) {
  if (full == low) {
    out += '0';
  } else if (full == low + 1) {
    out += '1';
  } else if (full == low - 1) {
    out += '2';
  } else {
    return false;
  }
  return true;
}

// Day numbers (from J2000) of the fixed month starts.
std::vector<int> FixedMonthStarts() {
  std::vector<int> days;
  auto add = [&days](const RenumberedPeriod& p) {
    days.push_back(p.first - 2451545);
    days.push_back(p.last - 2451545);
  };
  for (const RenumberedPeriod& p : kPeriodsOneOn) add(p);
  add(kPeriodTwoOn);
  add(kPeriodSolsticeFirst);
  return days;
}

}  // namespace

int main() {
  SSQ_class ssq;
  const double pi = Astro.PI;
  std::string qi, shuo;

  const double qiF2 = QiFitTable[QiFitPairs][0] - 7;
  for (int q = 0; q < kQiDigits; ++q) {
    const double jd = qiF2 + (q + 0.5) * 365.2422 / 24;
    const double w = std::floor((jd + 7 - 2451259) / 365.2422 * 24) * pi / 12;
    const int low = static_cast<int>(std::floor(ssq.QiLow(w) + 0.5));
    const int full = PublishedCivilDay(LunarEph.TimeOfSunLon(w));
    if (!Digit(low, full, qi)) {
      std::fprintf(stderr, "solar term %d: low %d, full %d differ by more than a day\n", q + 1, low, full);
      return 1;
    }
  }

  const double shuoF2 = ShuoFitTable[ShuoFitPairs][0] - 14;
  const std::vector<int> fixedDays = FixedMonthStarts();
  std::vector<int> held(fixedDays.size(), 0);
  for (int q = 0; q < kShuoDigits; ++q) {
    const double jd = shuoF2 + (q + 0.5) * 29.5306;
    const double w = std::floor((jd + 14 - 2451551) / 29.5306) * pi * 2;
    const int low = static_cast<int>(std::floor(ssq.ShuoLow(w) + 0.5));
    int full = PublishedCivilDay(LunarEph.TimeOfElongation(w));
    for (std::size_t f = 0; f < fixedDays.size(); ++f) {
      if (std::abs(fixedDays[f] - full) > 1) continue;
      full = fixedDays[f];
      ++held[f];
    }
    if (!Digit(low, full, shuo)) {
      std::fprintf(stderr, "new moon %d: low %d, full %d differ by more than a day\n", q + 1, low, full);
      return 1;
    }
  }
  // Every fixed day is one new moon of the span, or a month start of the fit tables.
  const int spanFrom = static_cast<int>(shuoF2 - 2451545);
  const int spanTo = static_cast<int>(shuoF2 + kShuoDigits * 29.5306 - 2451545);
  for (std::size_t f = 0; f < fixedDays.size(); ++f) {
    const int day = fixedDays[f];
    const bool inSpan = day >= spanFrom && day < spanTo;
    if (inSpan ? held[f] != 1 : ssq.QiShuoCalc(day, kKindShuo) != day) {
      std::fprintf(stderr, "fixed month start JD %d is not the first day of a month\n", day + 2451545);
      return 1;
    }
  }
  std::printf("%s\n%s\n", qi.c_str(), shuo.c_str());
  return 0;
}
