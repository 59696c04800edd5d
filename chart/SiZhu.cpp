#include "chart/SiZhu.h"

namespace {

int FloorMod(int a, int n) {
  const int r = a % n;
  return r < 0 ? r + n : r;
}

}  // namespace

TSiZhu CalcSiZhuOf(MYiDateEx& cal, const DateTimeRec& inTime, double jdIn, const DateTimeRec& panTime) {
  TSiZhu p;
  // Month branch by the solar terms; it changes at the exact moment of each 节.
  std::int16_t terms[15] = {};
  const int m = cal.GetMonthJieQi(inTime, terms);
  p.jie = DateTimeRec{terms[0], terms[1], terms[2], terms[3], terms[4]};
  p.zhongQi = DateTimeRec{terms[5], terms[6], terms[7], terms[8], terms[9]};
  p.nextJie = DateTimeRec{terms[10], terms[11], terms[12], terms[13], terms[14]};

  // Year: changes at the minute of 立春. 立春 is given to the minute, rounded; within that
  // minute but before the exact moment the month is still 丑, and the year must stay the
  // old one with it, or the month would take its stem from the new year.
  DateTimeRec liChun{};
  cal.GetJieQiTime(inTime.year, 2, true, liChun);
  p.year = liChun.year;
  if (jdIn < cal.DateToJd(liChun) || m == 2) --p.year;
  p.yearGZ = static_cast<std::int16_t>(FloorMod(p.year + 6897, 60));

  // Month stem by the five tigers.
  int s = FloorMod(p.yearGZ, 10);
  if (s == 0) s = 10;
  if (s > 5) s -= 5;
  const int f = (2 * s + 1) % 10;
  const int d = FloorMod(m - 3, 12);
  p.monthGZ = static_cast<std::int16_t>(cal.GanZhiIndex((d + f) % 10, static_cast<std::int16_t>((d + 3) % 12)));

  // Day: the next day from 23 o'clock on.
  p.dayGZ = static_cast<std::int16_t>(cal.DayGanZhi(panTime));
  if (panTime.hour == 23) p.dayGZ = static_cast<std::int16_t>((p.dayGZ + 1) % 60);

  // Hour: the stem by the five rats.
  int h = panTime.hour;
  if (h % 2 != 0) h = (h + 1) % 24;
  const int branch = (h / 2 + 1) % 12;
  int ds = FloorMod(p.dayGZ, 10);
  if (ds == 0) ds = 5;
  const int stem = FloorMod(2 * ds + h / 2 - 1, 10);
  p.hourGZ = static_cast<std::int16_t>(cal.GanZhiIndex(stem, static_cast<std::int16_t>(branch)));
  return p;
}
