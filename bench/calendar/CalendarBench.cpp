// Times the calendar over 1900..2100: every day solar -> lunar -> solar, every solar term,
// and the lunar-year layout on its own; then solar -> lunar and lunar -> solar for dates in
// no order on one object, as when a case list sorts by date. Prints medians (with the goal
// beside the random solar -> lunar figure); also counts round trips that fail.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "calendar/Yidateex.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double>& v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

double MicrosSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

}  // namespace

int main() {
  MYiDateEx cal;
  std::vector<double> toLunar, toSolar, terms, layouts;
  long days = 0, mismatches = 0;

  date_class d;
  const double first = date_class::JulianDay(1900, 1, 1.5);
  const double last = date_class::JulianDay(2100, 12, 31.5);
  for (double jd = first; jd <= last; jd += 1) {
    d.JdToDateTime(jd);
    const DateTimeRec solar{static_cast<std::int16_t>(d.Year), static_cast<std::int16_t>(d.Month),
                            static_cast<std::int16_t>(d.Day), 10, 30};
    DateTimeRec lunar{}, back{};
    std::string err;
    auto t0 = Clock::now();
    const bool leap = cal.SolarToLunar(solar, lunar);
    toLunar.push_back(MicrosSince(t0));
    t0 = Clock::now();
    const bool found = cal.LunarToSolar(lunar, back, leap, err);
    toSolar.push_back(MicrosSince(t0));
    ++days;
    if (!found || back.year != solar.year || back.month != solar.month || back.day != solar.day) {
      if (++mismatches <= 5) {
        std::printf("round trip fails: %d-%02d-%02d\n", solar.year, solar.month, solar.day);
      }
    }
  }

  long termCount = 0;
  for (int year = 1900; year <= 2100; ++year) {
    for (int month = 1; month <= 12; ++month) {
      for (const bool jie : {true, false}) {
        DateTimeRec out{};
        const auto t0 = Clock::now();
        cal.GetJieQiTime(static_cast<std::int16_t>(year), static_cast<std::int16_t>(month), jie, out);
        terms.push_back(MicrosSince(t0));
        ++termCount;
      }
    }
    SSQ_class ssq;
    ssq.LoadCorrections();
    const auto t0 = Clock::now();
    ssq.CalcLunarYear(date_class::JulianDay(year, 7, 1.5) - 2451545);
    layouts.push_back(MicrosSince(t0));
  }

  // Solar dates of 1900..2100 in random order through one fresh object: the first date of
  // each lunar year lays it out, every later one finds the layout kept.
  std::vector<double> randomToLunar;
  double randomToLunarTotal = 0;
  {
    std::mt19937 rng(2);
    std::uniform_int_distribution<int> day(0, static_cast<int>(last - first));
    MYiDateEx one;
    for (int i = 0; i < 100000; ++i) {
      d.JdToDateTime(first + day(rng));
      const DateTimeRec solar{static_cast<std::int16_t>(d.Year), static_cast<std::int16_t>(d.Month),
                              static_cast<std::int16_t>(d.Day), 10, 30};
      DateTimeRec lunar{};
      const auto t0 = Clock::now();
      one.SolarToLunar(solar, lunar);
      randomToLunar.push_back(MicrosSince(t0));
      randomToLunarTotal += randomToLunar.back();
    }
  }

  // Lunar dates of 1900..2100 in random order (a third of them leap months or day 30s that
  // may not exist), through one object.
  std::vector<double> shuffled;
  double shuffledTotal = 0;
  {
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> year(1900, 2100), month(1, 12), day(1, 30), kind(0, 2);
    MYiDateEx other;
    for (int i = 0; i < 10000; ++i) {
      const DateTimeRec lunar{static_cast<std::int16_t>(year(rng)), static_cast<std::int16_t>(month(rng)),
                              static_cast<std::int16_t>(day(rng)), 10, 30};
      DateTimeRec solar{};
      std::string err;
      const auto t0 = Clock::now();
      other.LunarToSolar(lunar, solar, kind(rng) == 0, err);
      shuffled.push_back(MicrosSince(t0));
      shuffledTotal += shuffled.back();
    }
  }

  std::printf("days 1900..2100: %ld, round-trip failures: %ld\n", days, mismatches);
  std::printf("median solar -> lunar: %.2f us\n", Median(toLunar));
  std::printf("median lunar -> solar, day after day: %.2f us\n", Median(toSolar));
  std::printf("solar -> lunar, 100000 dates of 1900..2100 in random order, one object: median %.2f us "
              "(goal: under 5 us), mean %.2f us\n",
              Median(randomToLunar), randomToLunarTotal / randomToLunar.size());
  std::printf("lunar -> solar, 10000 dates in random order: median %.2f us, total %.0f ms\n",
              Median(shuffled), shuffledTotal / 1000);
  std::printf("solar terms: %ld, median per term: %.2f us\n", termCount, Median(terms));
  std::printf("median lunar-year layout: %.2f us\n", Median(layouts));
  return mismatches == 0 ? 0 : 1;
}
