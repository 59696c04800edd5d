// Solar terms, new moons and the lunar-year layout.
#include "calendar/Lunar.h"

#include <algorithm>
#include <cmath>

// The class has no data members, so it does not matter which static initialiser runs first.
eph_class LunarEph;

namespace {

constexpr double kPi = Astro.PI;
constexpr double kBeijing = 0.3333333333333333;  // UTC+8, in days
constexpr double kJ2000 = 2451545;
constexpr double kHighFromJd = 2436935;  // 1960-01-01: the solvers take over again

}  // namespace

// Mean solar terms: the linear fits that the calendars of their spans used.
const double QiFitTable[QiFitPairs + 1][2] = {
    {1640650.479938, 15.218425},   {1642476.703182, 15.21874996}, {1683430.515601, 15.218750011},
    {1752157.640664, 15.218749978}, {1807675.003759, 15.218620279}, {1883627.765182, 15.218612292},
    {1907369.1281, 15.218449176},  {1936603.140413, 15.218425},   {1939145.52418, 15.218466998},
    {1947180.7983, 15.218524844},  {1964362.041824, 15.218533526}, {1987372.340971, 15.218513908},
    {1999653.819126, 15.218530782}, {2007445.469786, 15.218535181}, {2021324.917146, 15.218526248},
    {2047257.232342, 15.218519654}, {2070282.898213, 15.218425},   {2073204.87285, 15.218515221},
    {2080144.500926, 15.218530782}, {2086703.688963, 15.218523776}, {2110033.182763, 15.218425},
    {2111190.300888, 15.218425},   {2113731.271005, 15.218515671}, {2120670.840263, 15.218425},
    {2123973.309063, 15.218425},   {2125068.997336, 15.218477932}, {2136026.312633, 15.218472436},
    {2156099.495538, 15.218425},   {2159021.324663, 15.218425},   {2162308.575254, 15.218461742},
    {2178485.706538, 15.218425},   {2178759.662849, 15.218445786}, {2185334.0208, 15.218425},
    {2187525.481425, 15.218425},   {2188621.191481, 15.218437494}, {2322147.76, 0},
};

// Mean new moons of the historical calendars.
const double ShuoFitTable[ShuoFitPairs + 1][2] = {
    {1457698.231017, 29.53067166}, {1546082.512234, 29.53085106}, {1640640.7353, 29.5306},
    {1642472.151543, 29.53085439}, {1683430.5093, 29.53086148},   {1752148.041079, 29.53085097},
    {1807665.420323, 29.53059851}, {1883618.1141, 29.5306},       {1907360.7047, 29.5306},
    {1936596.2249, 29.5306},       {1939135.6753, 29.5306},       {1947168.0, 0},
};

// Indexed by months counted from the one holding the winter solstice: index 0 is month 11, index 2
// is month 1. LayOutFrom keeps indices in MonthNo until its last step.
const std::uint8_t MonthNumberTable[12] = {11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

namespace {

// Letters of the compressed correction text, in the order they are expanded.
struct Replacement {
  char letter;
  const char* digits;
};
// The right-hand sides hold digits only, so no pass can create a letter for a later pass to
// expand.
const Replacement kReplacements[30] = {
    {'J', "00"},
    {'I', "000"},
    {'H', "0000"},
    {'G', "00000"},
    {'t', "02"},
    {'s', "002"},
    {'r', "0002"},
    {'q', "00002"},
    {'p', "000002"},
    {'o', "0000002"},
    {'n', "00000002"},
    {'m', "000000002"},
    {'l', "0000000002"},
    {'k', "01"},
    {'j', "0101"},
    {'i', "001"},
    {'h', "001001"},
    {'g', "0001"},
    {'f', "00001"},
    {'e', "000001"},
    {'d', "0000001"},
    {'c', "00000001"},
    {'b', "000000001"},
    {'a', "0000000001"},
    {'A', "000000000000000000000000000000000000000000000000000000000000"},
    {'B', "00000000000000000000000000000000000000000000000000"},
    {'C', "0000000000000000000000000000000000000000"},
    {'D', "000000000000000000000000000000"},
    {'E', "00000000000000000000"},
    {'F', "0000000000"},
};

std::string JoinPieces(const char* const* pieces, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += pieces[i];
  return s;
}

struct ExpandedCorrections {
  std::string shuo;
  std::string qi;
};

// Expanded once per process: every calendar object holds the same digits.
const ExpandedCorrections& Corrections() {
  // A function-local static is built on the first call, and the language makes that thread-safe.
  static const ExpandedCorrections c{
      SSQ_class::ExpandCorrections(JoinPieces(ShuoCorrPieces, ShuoCorrPieceCount)),
      SSQ_class::ExpandCorrections(JoinPieces(QiCorrPieces, QiCorrPieceCount))};
  return c;
}

// The correction digit at a 1-based position; a position outside the text means none.
char CorrectionAt(const std::string& corr, double position) {
  // Written as a negated comparison so that NaN is refused too. A '0' leaves the computed day
  // unchanged.
  if (!(position >= 1) || position > static_cast<double>(corr.size())) return '0';
  return corr[static_cast<std::size_t>(position) - 1];
}

// Remainder in 0..m-1 for a negative a as well, where % alone would give a negative table index:
// -1 mod 12 becomes 11.
int FloorMod(int a, int m) {
  const int r = a % m;
  return r < 0 ? r + m : r;
}

}  // namespace

// One pass from left to right. This gives the same text as repeatedly replacing the first
// occurrence, and it also ends when the replacement contains the pattern itself.
std::string ReplaceAll(std::string s, char pattern, const std::string& replacement) {
  if (s.find(pattern) == std::string::npos) return s;
  std::string r;
  r.reserve(s.size() + replacement.size() * 4);
  for (char c : s) {
    if (c == pattern) {
      r += replacement;
    } else {
      r += c;
    }
  }
  return r;
}

std::string SSQ_class::ExpandCorrections(const std::string& s) {
  std::string r = s;
  for (const Replacement& rep : kReplacements) r = ReplaceAll(std::move(r), rep.letter, rep.digits);
  return r;
}

// Call this before CalcLunarYear. Days between the fit tables and 1960 depend on these digits, so
// layouts computed earlier are dropped.
void SSQ_class::LoadCorrections() {
  const ExpandedCorrections& c = Corrections();
  ShuoCorr = c.shuo;
  QiCorr = c.qi;
  Eph = &LunarEph;
  ForgetLayouts();
}

// Day from J2000, in Beijing time, at which the Moon-Sun elongation reaches w radians. A linear
// first guess is corrected once by the largest periodic terms divided by the mean rate v; the
// final bracket is Delta-T in seconds, converted to centuries. The error left over is what the
// correction digits absorb.
double SSQ_class::ShuoLow(double w) const {
  const double v = 7771.37714500204;
  double t = (w + 1.08472) / v;
  t -= (-0.0000331 * t * t + 0.10976 * std::cos(0.785 + 8328.6914 * t) + 0.02224 * std::cos(0.187 + 7214.0629 * t) -
        0.03342 * std::cos(4.669 + 628.3076 * t)) / v +
       (32 * (t + 1.8) * (t + 1.8) - 20) / 86400 / 36525;
  return t * 36525 + kBeijing;
}

// Like ShuoLow, but for the Sun's longitude w and with a second step: the longitude L is evaluated
// at the improved t, in units of 1e-7 radian, and its residual against w is divided by the Sun's
// rate. The terms -994 and -834 sin(...) are aberration and the main nutation term.
double SSQ_class::QiLow(double w) const {
  const double v = 628.3319653318;
  double t = (w - 4.895062166) / v;
  t -= (53 * t * t + 334116 * std::cos(4.67 + 628.307585 * t) + 2061 * t * std::cos(2.678 + 628.3076 * t)) / v *
       1e-7;
  const double L = 48950621.66 + 6283319653.318 * t + 53 * t * t + 334166 * std::cos(4.669257 + 628.307585 * t) +
                   3489 * std::cos(4.6261 + 1256.61517 * t) + 2060.6 * t * std::cos(2.67823 + 628.307585 * t) -
                   994 - 834 * std::sin(2.1824 - 33.75705 * t);
  t -= (32 * (t + 1.8) * (t + 1.8) - 20) / 86400 / 36525 + (L * 1e-7 - w) / 628.332;
  return t * 36525 + kBeijing;
}

double SSQ_class::QiHigh(double w) const {
  double d = LunarEph.TimeOfSunLonFast(w) * 36525;
  d = d - DeltaTDays(d) + kBeijing;
  // Day numbers are whole at noon, so adding 0.5 makes the fraction count from midnight; s is the
  // seconds since then. Within 20 minutes of midnight a small error would change the date, and the
  // slower solver decides.
  const double s = (d + 0.5 - std::floor(d + 0.5)) * 86400;
  // Near midnight the fast solver could pick the wrong civil day.
  if (s < 1200 || s > 86400 - 1200) d = LunarEph.TimeOfSunLon(w) * 36525 - DeltaTDays(d) + kBeijing;
  return d;
}

double SSQ_class::ShuoHigh(double w) const {
  double d = LunarEph.TimeOfElongationFast(w) * 36525;
  d = d - DeltaTDays(d) + kBeijing;
  const double s = (d + 0.5 - std::floor(d + 0.5)) * 86400;
  // The margin is 30 minutes here, wider than for solar terms.
  if (s < 1800 || s > 86400 - 1800) d = LunarEph.TimeOfElongation(w) * 36525 - DeltaTDays(d) + kBeijing;
  return d;
}

// Returns the day from J2000 of the solar term or new moon close to the given day. The method
// depends on the date: full ephemeris before the tables and from 1960 on, mean linear fits inside
// the tables, and low-precision series with correction digits in between.
std::int32_t SSQ_class::QiShuoCalc(double day, std::string_view kind) const {
  const double jd = day + kJ2000;
  const bool qi = kind == kKindQi;
  const double(*table)[2] = qi ? QiFitTable : ShuoFitTable;
  const int pairs = qi ? QiFitPairs : ShuoFitPairs;
  // About half an interval. Flooring after adding it picks the last event up to pc days ahead, so
  // a rough probe lands on the nearest event rather than on the one before.
  const double pc = qi ? 7 : 14;
  const double f1 = table[0][0] - pc;
  // The last row only marks the end of the table; its rate of 0 is never used as a divisor because
  // the row search stops at pairs - 1.
  const double f2 = table[pairs][0] - pc;

  if (jd < f1 || jd >= kHighFromJd) {
    if (qi) {
      // Counts 15-degree steps from the March equinox of 1999. For day 355, (2451900 + 7 -
      // 2451259) / 365.2422 * 24 is 42.58, so 42 steps or 630 degrees: one turn plus 270, the
      // winter solstice of 2000.
      const double w = std::floor((jd + pc - 2451259) / 365.2422 * 24) * kPi / 12;
      return FloorInt(QiHigh(w) + 0.5);
    }
    // Whole lunations from the new moon of 2000-01-06. Day 0 gives 8 / 29.5306, floored to 0,
    // hence w = 0.
    const double w = std::floor((jd + pc - 2451551) / 29.5306) * kPi * 2;
    return FloorInt(ShuoHigh(w) + 0.5);
  }

  if (jd < f2) {
    int i = 0;
    while (i < pairs - 1 && !(table[i + 1][0] > jd + pc)) ++i;
    double d = table[i][0] + table[i][1] * std::floor((jd + pc - table[i][0]) / table[i][1]);
    // Rounds to the Julian day number of the civil day. One month after 1683430.5093 is
    // 1683460.04, which becomes 1683460, the value singled out below.
    d = std::floor(d + 0.5);
    // The calendar of that year put this mean new moon a day later.
    if (d == 1683460) d += 1;
    return static_cast<std::int32_t>(d - kJ2000);
  }

  double d;
  char c;
  if (qi) {
    d = std::floor(QiLow(std::floor((jd + pc - 2451259) / 365.2422 * 24) * kPi / 12) + 0.5);
    // The digit's place is the number of mean intervals since f2, counted from 1: 20 days after f2
    // gives floor(1.31) + 1 = 2. The digits are tied to f2 and to this divisor; changing either
    // shifts them onto other terms.
    c = CorrectionAt(QiCorr, std::floor((jd - f2) / 365.2422 * 24) + 1);
  } else {
    d = std::floor(ShuoLow(std::floor((jd + pc - 2451551) / 29.5306) * kPi * 2) + 0.5);
    c = CorrectionAt(ShuoCorr, std::floor((jd - f2) / 29.5306) + 1);
  }
  // Digit 1 moves the event a day later and 2 a day earlier.
  if (c == '1') return static_cast<std::int32_t>(d + 1);
  if (c == '2') return static_cast<std::int32_t>(d - 1);
  return static_cast<std::int32_t>(d);
}

double SSQ_class::OpeningSolstice(double d) {
  // A mean winter solstice near d (day 355 is 2000-12-21), moved back when the true one
  // falls after d.
  double w = std::floor((d - 355 + 183) / 365.2422) * 365.2422 + 355;
  // The probe is stored under w as it stands before any step back. The pointer to the last entry
  // saves the lookup for neighbouring dates, and requires that entries stay in place when others
  // are added.
  if (!kept_.lastProbe || kept_.lastProbe->first != w) {
    auto probe = kept_.probes.find(w);
    if (probe == kept_.probes.end()) probe = kept_.probes.emplace(w, QiShuoCalc(w, kKindQi)).first;
    kept_.lastProbe = &*probe;
  }
  // For d = 200 the nearest mean solstice is day 355, which lies after d, so the year opens at 355
  // - 365.2422 = -10.2422.
  if (kept_.lastProbe->second > d) w -= 365.2422;
  return w;
}

void SSQ_class::ForgetLayouts() {
  kept_.probes.clear();
  kept_.layouts.clear();
  // These point into the containers just cleared and would dangle.
  kept_.lastProbe = nullptr;
  kept_.lastLayout = nullptr;
}

// Fills the member arrays for the lunar year whose opening solstice is the last one on or before
// d. Callers read the results from the object, so each call overwrites those of the previous one.
void SSQ_class::CalcLunarYear(double d) {
  const double w = OpeningSolstice(d);
  if (!kept_.lastLayout || kept_.lastLayout->first != w) {
    const auto found = kept_.layouts.find(w);
    kept_.lastLayout = found == kept_.layouts.end() ? nullptr : &*found;
  }
  if (!kept_.lastLayout) {
    LayOutFrom(w);
    auto& entry = *kept_.layouts.emplace(w, CachedLayout{}).first;
    kept_.lastLayout = &entry;
    CachedLayout& c = entry.second;
    c.leap = Leap;
    std::copy(MonthNo, MonthNo + 14, c.monthNo);
    // Entries 25 to 27 are copied along although LayOutFrom does not set them; a later hit skips
    // them and leaves the object's own values.
    std::copy(QiDays, QiDays + 30, c.qiDays);
    std::copy(ShuoDays, ShuoDays + 15, c.shuoDays);
    std::copy(MonthLen, MonthLen + 14, c.monthLen);
    return;
  }
  // Write back exactly the elements a fresh layout writes.
  const CachedLayout& c = kept_.lastLayout->second;
  Leap = c.leap;
  std::copy(c.monthNo, c.monthNo + 14, MonthNo);
  std::copy(c.qiDays, c.qiDays + 25, QiDays);
  QiDays[28] = c.qiDays[28];
  QiDays[29] = c.qiDays[29];
  std::copy(c.shuoDays, c.shuoDays + 15, ShuoDays);
  std::copy(c.monthLen, c.monthLen + 14, MonthLen);
}

void SSQ_class::LayOutFrom(double w) {
  // Entry 0 is the opening solstice and 24 the next one; even entries are the principal terms.
  // Probing at mean spacing is enough, since each result is the real term near the probe.
  for (int i = 0; i < 25; ++i) QiDays[i] = QiShuoCalc(w + 15.2184 * i, kKindQi);
  QiDays[28] = QiShuoCalc(w - 15.2, kKindQi);
  QiDays[29] = QiShuoCalc(w - 30.4, kKindQi);

  // The new moon nearest the solstice may fall after it. Stepping back a month makes month 0 the
  // one that contains the solstice.
  double s = QiShuoCalc(QiDays[0], kKindShuo);
  if (QiDays[0] < s) s -= 29.53;
  // Fifteen new moons are needed to bound 14 months.
  for (int i = 0; i < 15; ++i) ShuoDays[i] = QiShuoCalc(s + 29.5306 * i, kKindShuo);

  Leap = 0;
  for (int i = 0; i < 14; ++i) {
    MonthLen[i] = ShuoDays[i + 1] - ShuoDays[i];
    MonthNo[i] = i;
  }

  // The year that begins soon after the solstice: day -10 gives 2000 and day 355 gives 2001.
  const int yy = FloorInt((QiDays[0] + 190) / 365.2422) + 2000;

  if (yy >= -721 && yy <= -104) {
    // The ancient calendars number months from their own year start.
    double epoch[3] = {0, 0, 0};
    bool set[3] = {false, false, false};
    int first[3] = {0, 0, 0};
    int yearEnd[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
      // The 14 months can touch the years before and after yy, so three year starts are prepared.
      // Later rules overwrite earlier ones; a year before -721 stays unset.
      const int y = yy - 1 + i;
      if (y >= -721) {
        // Estimates the year's first new moon from a count of whole lunations, with 12.368422
        // months a year (about 235 / 19), then takes the calendar's own new moon near it.
        epoch[i] = QiShuoCalc(std::floor((y + 721) * 12.368422 + 0.342) * 29.5306 - 993847, kKindShuo);
        first[i] = 2;
        yearEnd[i] = 13;
        set[i] = true;
      }
      if (y >= -479) {
        epoch[i] = QiShuoCalc(std::floor((y + 479) * 12.368422 + 0.5) * 29.5306 - 905462, kKindShuo);
        first[i] = 2;
        yearEnd[i] = 13;
      }
      if (y >= -220) {
        epoch[i] = QiShuoCalc(std::floor((y + 220) * 12.369 + 0.866) * 29.5306 - 810904, kKindShuo);
        // Index 11 of MonthNumberTable is month 10, so these years open with month 10, not month
        // 1.
        first[i] = 11;
        yearEnd[i] = 10;
      }
    }
    for (int j = 0; j < 14; ++j) {
      int e = -1;
      // Searched from the latest year down, so a month belongs to the last year start it has
      // reached.
      for (int i = 2; i >= 0; --i) {
        if (set[i] && ShuoDays[j] >= epoch[i]) {
          e = i;
          break;
        }
      }
      if (e < 0) {  // before every known epoch: count from the earliest one
        for (int i = 0; i < 3 && e < 0; ++i) {
          if (set[i]) e = i;
        }
      }
      // Adding 15 rounds to the nearest whole month. k is negative for a month before the earliest
      // start: with first = 2, k = 0 gives month 1 and k = -1 gives month 12.
      const int k = FloorInt((ShuoDays[j] - epoch[e] + 15) / 29.5306);
      MonthNo[j] = k < 12 ? MonthNumberTable[FloorMod(k + first[e], 12)] : yearEnd[e];
    }
    // Leap stays 0 here, and the renumbering by period below is not applied.
    return;
  }

  // A leap month only when 13 months start before the next solstice: the first month that
  // ends before its principal term (the even QiDays entries) repeats the previous number.
  if (ShuoDays[13] <= QiDays[24]) {
    // In the year opening in December 2022, month 4 ends where month 5 starts, on 2023-04-20, the
    // very day of principal term QiDays[8]. That term belongs to month 5, so Leap = 4 and index 3
    // is used twice: a second month 2.
    int i = 1;
    while (i <= 12 && ShuoDays[i + 1] > QiDays[2 * i]) ++i;
    Leap = i;
    for (int j = Leap; j <= 13; ++j) {
      MonthNo[j] -= 1;
      if (MonthNo[j] == 0) MonthNo[j] = 12;
    }
  }

  for (int j = 0; j < 14; ++j) {
    const int v = MonthNo[j];
    // Each month is tested by its own first day, so numbering can change in the middle of a lunar
    // year.
    const std::int32_t J = ShuoDays[j] + 2451545;
    int number;
    if (kPeriodsOneOn[0].Holds(J) || kPeriodsOneOn[1].Holds(J)) {
      // One place on: the month after the solstice month, normally 12, becomes month 1.
      number = MonthNumberTable[(v + 1) % 12];
    } else if (kPeriodTwoOn.Holds(J)) {
      // Two places on: the solstice month itself becomes month 1.
      number = MonthNumberTable[(v + 2) % 12];
    } else if (kPeriodSolsticeFirst.Holds(J)) {
      number = MonthNumberTable[v % 12];
      // The solstice month is numbered 1 instead of 11, and index 2 is 1 as well, so the number
      // alone does not tell these months apart.
      if (v % 12 == 0) number = 1;
      if (v == 2) number = 1;
    } else {
      number = MonthNumberTable[v % 12];
    }
    // Comes after the branches so that it overrides whichever of them numbered the month.
    if (J == kPeriodsOneOn[0].last || J == kPeriodsOneOn[1].last) number = 12;
    MonthNo[j] = number;
  }
}
