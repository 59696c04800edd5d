#pragma once
// Civil days of solar terms and new moons in Beijing time, and the layout of one Chinese
// lunar year around a day: 25 solar terms from one winter solstice to the next, 15 new
// moons bounding 14 months, month lengths and numbers, and the leap month. The calendar
// facade (Yidateex.h) is its only user and turns the layout into lunar dates.
//
// Days are integer day numbers from J2000 (JD - 2451545) of the civil day in Beijing time
// (UTC+8); years are astronomical (0 = 1 BC).
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "calendar/Eph0.h"

// The one ephemeris object; it has no state.
extern eph_class LunarEph;

// Kinds for SSQ_class::QiShuoCalc, in GBK: "气" (solar term) and "朔" (new moon).
inline constexpr char kKindQi[] = "\xC6\xF8";
inline constexpr char kKindShuo[] = "\xCB\xB7";

// Fit tables: {JD of a mean event, mean interval in days} pairs; the last row holds the end
// JD and an interval of 0.
inline constexpr int QiFitPairs = 35;
inline constexpr int ShuoFitPairs = 11;
extern const double QiFitTable[QiFitPairs + 1][2];
extern const double ShuoFitTable[ShuoFitPairs + 1][2];

// Month number of the k-th month counted from the winter-solstice month, k modulo 12.
extern const std::uint8_t MonthNumberTable[12];

// The historical periods whose months the layout numbers differently: the JD numbers of
// the first days of each period's first and last months. Those days are the months' first
// days in the calendars of the time, so the correction digits hold the new moons on them.
struct RenumberedPeriod {
  std::int32_t first, last;
  constexpr bool Holds(std::int32_t jd) const { return jd >= first && jd <= last; }
};
// 9-01-15 .. 23-12-02 and 237-04-12 .. 239-12-13: every number moves on by one, and each
// period's last month is 12.
inline constexpr RenumberedPeriod kPeriodsOneOn[2] = {{1724360, 1729794}, {1807724, 1808699}};
// 761-12-02 .. 762-03-30: every number moves on by two (the solstice month is 1).
inline constexpr RenumberedPeriod kPeriodTwoOn = {1999349, 1999467};
// 689-12-18 .. 700-11-15: the solstice month is 1, and so is the third month after it.
inline constexpr RenumberedPeriod kPeriodSolsticeFirst = {1973067, 1977052};

// The day corrections of the low-precision formulas, compressed (see
// SSQ_class::ExpandCorrections): a first literal and fixed-width pieces, concatenated.
extern const char* const ShuoCorrPieces[];
extern const int ShuoCorrPieceCount;
extern const char* const QiCorrPieces[];
extern const int QiCorrPieceCount;

// Every occurrence of the one-character pattern replaced by the replacement.
std::string ReplaceAll(std::string s, char pattern, const std::string& replacement);

class SSQ_class {
 public:
  std::string ShuoCorr;  // one digit per new moon: '0' none, '1' a day later, '2' earlier
  std::string QiCorr;    // the same per solar term
  std::int32_t Leap = 0;              // 1..13 index of the leap month, 0 = none
  std::int32_t MonthNo[15] = {};      // month numbers, 0..13 used
  std::int32_t QiDays[30] = {};       // [0..24] terms from the opening solstice; [28], [29] before it
  std::int32_t ShuoDays[24] = {};     // new moons starting the months, 0..14 used
  std::int32_t MonthLen[30] = {};     // 29 or 30, 0..13 used
  eph_class* Eph = nullptr;

  // Low-precision day numbers (double, Beijing time) of a cumulative elongation or solar
  // longitude W, with an approximate Delta-T.
  double ShuoLow(double w) const;
  double QiLow(double w) const;
  // High-precision day numbers (double, Beijing time): the fast solver, and the full one
  // when the fast result lies near midnight.
  double QiHigh(double w) const;
  double ShuoHigh(double w) const;

  static std::string ExpandCorrections(const std::string& s);
  // Fills ShuoCorr, QiCorr and Eph; must run before the first QiShuoCalc.
  void LoadCorrections();

  // The day of the solar term (kind kKindQi) or new moon (any other kind) whose mean time
  // falls in the step containing day + 7 (terms) or day + 14 (new moons).
  std::int32_t QiShuoCalc(double day, std::string_view kind) const;
  // Lays out the lunar year around day d (Leap, MonthNo, QiDays, ShuoDays, MonthLen).
  // Layouts already computed are reused (see below); the correction strings must not be
  // changed other than through LoadCorrections, which forgets them.
  void CalcLunarYear(double d);

 private:
  // The layout reads nothing of d but the winter solstice w it opens at: every day that
  // opens at the same w gets the same arrays. So every layout computed is kept, keyed on
  // w, and so is the solar-term day that decides between two candidate solstices, keyed on
  // the candidate. A layout is some 300 bytes and the program's dates span a few thousand
  // years, so nothing is ever dropped: a day-by-day walk, many dates of one year and dates
  // in no order (a sorted case list) all lay each lunar year out once.
  struct CachedLayout {
    std::int32_t leap = 0;
    std::int32_t monthNo[14] = {};
    std::int32_t qiDays[30] = {};
    std::int32_t shuoDays[15] = {};
    std::int32_t monthLen[14] = {};
  };
  struct KeptLayouts {
    std::unordered_map<double, std::int32_t> probes;  // candidate solstice -> QiShuoCalc of it
    std::unordered_map<double, CachedLayout> layouts;  // opening solstice -> layout
    // The entries used last (map nodes do not move): consecutive days mostly share them.
    // A copy starts without them, as they point into the original's maps.
    const std::pair<const double, std::int32_t>* lastProbe = nullptr;
    const std::pair<const double, CachedLayout>* lastLayout = nullptr;

    KeptLayouts() = default;
    KeptLayouts(const KeptLayouts& o) : probes(o.probes), layouts(o.layouts) {}
    KeptLayouts& operator=(const KeptLayouts& o) {
      if (this != &o) {
        probes = o.probes;
        layouts = o.layouts;
        lastProbe = nullptr;
        lastLayout = nullptr;
      }
      return *this;
    }
  };
  KeptLayouts kept_;

  void ForgetLayouts();
  // The mean winter solstice (day number) that opens the layout around d.
  double OpeningSolstice(double d);
  // Fills Leap, MonthNo, QiDays, ShuoDays and MonthLen from the opening solstice w.
  void LayOutFrom(double w);
};
