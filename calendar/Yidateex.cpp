// The calendar object: lunar dates, solar terms, stem-branch days, solar time, numerals.
#include "calendar/Yidateex.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

// "不存在这个农历日期，无法转换到公历！"
const char* const kLunarDateMissing =
    "\xB2\xBB\xB4\xE6\xD4\xDA\xD5\xE2\xB8\xF6\xC5\xA9\xC0\xFA\xC8\xD5\xC6\xDA\xA3\xAC"
    "\xCE\xDE\xB7\xA8\xD7\xAA\xBB\xBB\xB5\xBD\xB9\xAB\xC0\xFA\xA3\xA1";

namespace {

constexpr double kJ2000 = 2451545.0;
// Beijing time is UTC+8: a third of a day, written as the literal the solvers use.
constexpr double kBeijingOffsetDays = 0.3333333333333333;
// How far LunarToSolar walks from the solar date with the same numbers.
constexpr int kLunarSearchDays = 181;

// Digits ○一二三四五六七八九 in GBK, two bytes each.
constexpr char kDigits[10][3] = {
    "\xA1\xF0", "\xD2\xBB", "\xB6\xFE", "\xC8\xFD", "\xCB\xC4",
    "\xCE\xE5", "\xC1\xF9", "\xC6\xDF", "\xB0\xCB", "\xBE\xC5",
};
constexpr char kTen[] = "\xCA\xAE";        // 十
constexpr char kTwenty[] = "\xD8\xA5";     // 廿
constexpr char kBefore[] = "\xC7\xB0";     // 前

// Remainder in [0, m) also for negative numbers (days before Julian day 0).
long long FloorMod(long long a, long long m) {
  long long r = a % m;
  return r < 0 ? r + m : r;
}

int FloorDiv(int a, int b) {
  int q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Ordering key of a lunar date that LunarToSolar uses to pick its walking direction.
long LunarKey(int year, int month, int day, bool leap) {
  return static_cast<long>(std::floor(29.5 * month)) + 354L * year + day + (leap ? 30 : 0);
}

}  // namespace

MYiDateEx::MYiDateEx() {
  Time.Year = 2000;
  Time.Month = 1;
  Time.Day = 1;
  Time.Hour = 12;
  Time.Minute = 0;
  Time.Second = 0;
  Ssq.LoadCorrections();
}

double MYiDateEx::DateToJd(const DateTimeRec& date) {
  Time.Year = date.year;
  Time.Month = date.month;
  Time.Day = date.day;
  Time.Hour = date.hour;
  Time.Minute = date.minute;
  Time.Second = 1;  // never 0, so that floor(JD) never falls back a day through rounding
  return Time.ToJd();
}

double MYiDateEx::NoonJd(const DateTimeRec& date) {
  DateTimeRec noon = date;
  noon.hour = 12;
  noon.minute = 0;
  return DateToJd(noon);
}

void MYiDateEx::JdToDate(double jd, DateTimeRec& out) { Time.JdToDateRec(jd, out); }

void MYiDateEx::NextDay(DateTimeRec& date) { JdToDate(DateToJd(date) + 1, date); }

bool MYiDateEx::LunarOfDay(std::int32_t d0, DateTimeRec& lunar, int& monthIndex) {
  CurDay = d0;
  Ssq.CalcLunarYear(d0);

  // The layout opens at the new moon before the winter solstice that precedes d0, so the
  // index stays within the 14 months; the clamp only guards the arrays.
  int mk = FloorDiv(d0 - Ssq.ShuoDays[0], 30);
  if (mk < 0) mk = 0;
  if (mk > 13) mk = 13;
  if (mk < 13 && Ssq.ShuoDays[mk + 1] <= d0) mk += 1;

  lunar.day = static_cast<std::int16_t>(d0 - Ssq.ShuoDays[mk] + 1);
  lunar.month = static_cast<std::int16_t>(Ssq.MonthNo[mk]);
  const bool leap = Ssq.Leap != 0 && mk == Ssq.Leap;

  // The lunar year is numbered by the Gregorian year in which its first month begins.
  double d = Ssq.ShuoDays[2];
  for (int i = 0; i < 14; ++i) {
    if (Ssq.Leap != 0 && i != 0 && i == Ssq.Leap) continue;
    if (Ssq.MonthNo[i] == 1) {
      d = Ssq.ShuoDays[i];
      if (d > d0) {
        d -= 365;
        break;
      }
    }
  }
  lunar.year = static_cast<std::int16_t>(std::floor((d + 5810) / 365.2422 + 0.5) + 1984);
  monthIndex = mk;
  return leap;
}

bool MYiDateEx::SolarToLunar(const DateTimeRec& solar, DateTimeRec& lunar) {
  std::int16_t monthLen = 0;
  return SolarToLunarEx(solar, lunar, monthLen);
}

bool MYiDateEx::SolarToLunarEx(const DateTimeRec& solar, DateTimeRec& lunar,
                               std::int16_t& monthLen) {
  const std::int32_t d0 = static_cast<std::int32_t>(std::floor(NoonJd(solar)) - kJ2000);
  DateTimeRec out{};
  int mk = 0;
  const bool leap = LunarOfDay(d0, out, mk);
  out.hour = solar.hour;
  out.minute = solar.minute;
  lunar = out;
  monthLen = static_cast<std::int16_t>(Ssq.MonthLen[mk]);
  return leap;
}

bool MYiDateEx::LunarToSolar(const DateTimeRec& lunar, DateTimeRec& solar, bool leap,
                             std::string& err) {
  // Start from the solar date with the same numbers (28 February for a later day of
  // month 2) and walk towards the target, at most kLunarSearchDays days. The days of one
  // lunar month under one layout share year, month and leap flag and count their day by
  // one, so the walk looks at one day per month: it goes straight to the target day when
  // the month is the target's, else to the next month (or the last day of the one before).
  // The result, CurDay and the layout left in Ssq are those of visiting every day.
  DateTimeRec start{lunar.year, lunar.month, lunar.day, 12, 0};
  if (start.month == 2 && start.day > 28) start.day = 28;
  double jd = NoonJd(start);

  DateTimeRec estimate{};
  std::int16_t monthLen = 0;
  const bool estimateLeap = SolarToLunarEx(start, estimate, monthLen);
  const int step = LunarKey(lunar.year, lunar.month, lunar.day, leap) >=
                           LunarKey(estimate.year, estimate.month, estimate.day, estimateLeap)
                       ? 1
                       : -1;

  const std::int32_t first = static_cast<std::int32_t>(std::floor(jd) - kJ2000);
  for (int i = 0; i < kLunarSearchDays;) {
    const std::int32_t d0 = static_cast<std::int32_t>(std::floor(jd) - kJ2000);
    DateTimeRec found{};
    int mk = 0;
    const bool foundLeap = LunarOfDay(d0, found, mk);
    const bool sameMonth = found.year == lunar.year && found.month == lunar.month && foundLeap == leap;
    if (sameMonth && found.day == lunar.day) {
      JdToDate(jd, solar);
      solar.hour = lunar.hour;
      solar.minute = lunar.minute;
      return true;
    }
    int skip = 1;
    const std::int32_t monthStart = Ssq.ShuoDays[mk];
    const std::int32_t monthEnd = Ssq.ShuoDays[mk + 1];
    // The month's days are only known to share the layout between its two solstices.
    const std::int32_t from = std::max(monthStart, static_cast<std::int32_t>(Ssq.QiDays[0]));
    const std::int32_t to = std::min(monthEnd, static_cast<std::int32_t>(Ssq.QiDays[24]));
    if (from <= d0 && d0 < to) {
      const std::int32_t target = monthStart + lunar.day - 1;
      if (step > 0)
        skip = sameMonth && target > d0 && target < to ? target - d0 : to - d0;
      else
        skip = sameMonth && target < d0 && target >= from ? d0 - target : d0 - from + 1;
    }
    i += skip;
    jd += step * skip;
  }
  // Leave CurDay and the layout at the last day of the walk.
  DateTimeRec last{};
  int mk = 0;
  LunarOfDay(first + step * (kLunarSearchDays - 1), last, mk);
  err = kLunarDateMissing;
  return false;
}

double MYiDateEx::JieQiJd(int year, int a) {
  // A walk over many years would keep growing the table: a few thousand terms are plenty.
  constexpr std::size_t kKeptTerms = 4096;
  const bool keep = a > -2048 && a < 2048;  // the key holds a in 12 bits beside the year
  const std::int64_t key = static_cast<std::int64_t>(year) * 4096 + a;
  if (keep)
    if (const auto it = JieQiKept.find(key); it != JieQiKept.end()) return it->second;
  // The Sun's cumulative longitude counts whole turns from the March equinox of 1999.
  const double w = Astro.TwoPi * ((year - 2000) + 1 + a / 360.0);
  const double t = LunarEph.TimeOfSunLon(w);
  const double jd = 36525 * t + kJ2000 + kBeijingOffsetDays - DeltaTDays(36525 * t);
  if (!keep) return jd;
  if (JieQiKept.size() >= kKeptTerms) JieQiKept.clear();
  JieQiKept.emplace(key, jd);
  return jd;
}

void MYiDateEx::GetJieQiTime(std::int16_t year, std::int16_t month, bool isJie,
                             DateTimeRec& out) {
  const std::int16_t k = static_cast<std::int16_t>(2 * (month - 1) + (isJie ? 0 : 1));
  JdToDate(JieQiJd(year, 15 * k - 75), out);
}

int MYiDateEx::GetMonthJieQi(const DateTimeRec& date, std::int16_t (&out)[15]) {
  const double jd = DateToJd(date);
  int a = 30 * (date.month - 1) - 75;  // the 节 of the date's Gregorian month
  double j1 = 0;
  double j2 = 0;
  for (;;) {
    j1 = JieQiJd(date.year, a);
    j2 = JieQiJd(date.year, a + 30);
    if (jd < j1) {
      a -= 30;
    } else if (jd >= j2) {
      a += 30;
    } else {
      break;
    }
  }
  const double jMid = JieQiJd(date.year, a + 15);
  const double jds[3] = {j1, jMid, j2};
  for (int i = 0; i < 3; ++i) {
    DateTimeRec r{};
    JdToDate(jds[i], r);
    out[5 * i + 0] = r.year;
    out[5 * i + 1] = r.month;
    out[5 * i + 2] = r.day;
    out[5 * i + 3] = r.hour;
    out[5 * i + 4] = r.minute;
  }
  while (a < 0) a += 360;
  int b = a - 285;
  if (b < 0) b += 360;
  return (b / 30 + 2) % 12;
}

void MYiDateEx::GetYearJieQi(int year, std::vector<JieQiRec>& out) {
  out.clear();
  DateTimeRec dt{};
  int a = -60;
  // Back to the last term of the previous year.
  do {
    a -= 15;
    JdToDate(JieQiJd(year, a), dt);
  } while (dt.year == year && dt.year > -4714);

  for (;;) {
    a += 15;
    JdToDate(JieQiJd(year, a), dt);
    if (dt.year != year || dt.year > 9999) break;
    int idx = (a + 36000) % 360 - 285;
    if (idx < 0) idx += 360;
    JieQiRec r{};
    r.year = dt.year;
    r.month = dt.month;
    r.day = dt.day;
    r.hour = dt.hour;
    r.minute = dt.minute;
    r.index = static_cast<std::int16_t>(idx / 15 % 24);
    out.push_back(r);
  }
  JieQiRec end{};
  end.year = JieQiEndYear;
  out.push_back(end);
}

int MYiDateEx::GanZhiIndex(int stem, std::int16_t branch) {
  std::int16_t c = static_cast<std::int16_t>(stem - branch);
  if (c < 0) c = static_cast<std::int16_t>(c + 12);
  return stem + 10 * (c / 2);
}

int MYiDateEx::DayGanZhi(const DateTimeRec& date) {
  return static_cast<int>(FloorMod(static_cast<long long>(std::floor(NoonJd(date))) + 50, 60));
}

int MYiDateEx::WeekDay(const DateTimeRec& date) {
  return static_cast<int>(FloorMod(static_cast<long long>(std::floor(NoonJd(date))) + 1, 7));
}

bool MYiDateEx::IsValidDate(const DateTimeRec& date) {
  const int y = date.year;
  const int m = date.month;
  int d = date.day;
  if (y == 1582 && m == 10 && d >= 5 && d <= 14) return false;  // dropped by the reform
  if (m < 1 || m > 12 || d < 1) return false;
  int ny = y;
  int nm = m + 1;
  if (nm > 12) {
    nm = 1;
    ny += 1;
  }
  const double len =
      std::floor(date_class::JulianDay(ny, nm, 1.0) - date_class::JulianDay(y, m, 1.0));
  if (y == 1582 && m == 10 && d >= 15) d -= 10;
  return d <= len;
}

double MYiDateEx::EquationOfTime(const DateTimeRec& date) {
  const double jd = date_class::JulianDay(date.year, date.month,
                                          date.day + (date.hour + date.minute / 60.0) / 24.0);
  double d = jd - kBeijingOffsetDays - kJ2000;  // universal time
  d += DeltaTDays(d);                           // dynamical time
  return 86400 * ::EquationOfTime(d / 36525);
}

int MYiDateEx::ToSolarTime(float longitude, DateTimeRec& date, int type) {
  if (type != 1 && type != 2) return 0;
  const int e = type == 1 ? static_cast<int>(EquationOfTime(date)) : 0;
  double jd = DateToJd(date);
  // Four minutes of time per degree from the meridian of Beijing time, 120 degrees east.
  jd += (e - std::floor((120 - static_cast<double>(longitude)) * 240)) / 86400;
  JdToDate(jd, date);
  return e;
}

AnsiString MYiDateEx::NumToChinese(std::int16_t n) {
  if (n >= 1 && n <= 9) return kDigits[n];
  if (n == 10) return kTen;
  if (n >= 11 && n <= 19) return AnsiString(kTen) + kDigits[n % 10];
  if (n == 20) return AnsiString(kDigits[2]) + kTen;
  if (n >= 21 && n <= 29) return AnsiString(kTwenty) + kDigits[n % 10];
  if (n == 30) return AnsiString(kDigits[3]) + kTen;

  AnsiString text;
  int v = n;  // int, so that -32768 negates safely
  if (v < 0) {
    text = kBefore;
    v = -v;
  }
  // At least four places (0 gives ○○○○); a five-digit number gets its fifth place.
  int place = 1000;
  if (v < 10) {
    place = v == 0 ? 1000 : 1;
  } else if (v < 100) {
    place = 10;
  } else if (v < 1000) {
    place = 100;
  } else if (v >= 10000) {
    place = 10000;
  }
  for (; place > 0; place /= 10) text += kDigits[v / place % 10];
  return text;
}
