#pragma once
// The calendar object the rest of the program uses: solar to lunar date and back, solar-term
// times of a month and of a year, stem-branch numbers of days, weekdays, true and local mean
// solar time, date validity and Chinese numerals. It wraps the lunar-year layout (Lunar.h)
// and the time scales (Eph0.h) behind plain records of 16-bit fields; era names live in
// Eras.h, the name tables in NameTables.h.
//
// Dates are Beijing time (UTC+8) unless an operation corrects them; years are astronomical
// (0 = 1 BC), Gregorian from 1582-10-15 and Julian before. Every date is converted at
// hh:mm:01 (whole-day operations at 12:00:01), so that floor(JD) is the Julian day number
// of the civil date; results taken from a Julian day are rounded to the minute.
//
// Stem-branch numbers: stems 0 = 癸, 1 = 甲 .. 9 = 壬; branches 0 = 亥, 1 = 子 .. 11 = 戌;
// the sixty-cycle number runs 1 = 甲子 .. 59 = 壬戌, 0 = 癸亥 (number mod 10 is the stem,
// number mod 12 the branch).
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "calendar/DateTimeRec.h"
#include "calendar/Eph0.h"
#include "calendar/Lunar.h"
#include "platform/Gbk.h"

// The date-time of one solar term and its index 0 = 小寒 .. 23 = 冬至 (JieQiName). A year's
// list of terms ends with a record whose year is JieQiEndYear.
struct JieQiRec {
  std::int16_t year;
  std::int16_t month;
  std::int16_t day;
  std::int16_t hour;
  std::int16_t minute;
  std::int16_t reserved;  // not written by the calendar
  std::int16_t index;
};

inline constexpr std::int16_t JieQiEndYear = -5000;

// The error text of a lunar date that does not exist or cannot be reached (GBK).
extern const char* const kLunarDateMissing;

class MYiDateEx {
 public:
  SSQ_class Ssq;       // new moons, solar terms and the layout of the last converted year
  date_class Time;     // scratch date-time of every conversion
  std::int32_t CurDay = 0;  // day number (JD number - 2451545) of the date last converted

  // Expands the day corrections; construct once and reuse.
  MYiDateEx();

  // Solar date (year, month, day read) to lunar date; hour and minute are copied. Returns
  // true when the lunar month is a leap month.
  bool SolarToLunar(const DateTimeRec& solar, DateTimeRec& lunar);
  // The same, and monthLen = length of the lunar month (29 or 30).
  bool SolarToLunarEx(const DateTimeRec& solar, DateTimeRec& lunar, std::int16_t& monthLen);
  // Lunar date (with its leap flag) to solar date; hour and minute are copied. Returns
  // false when the date does not exist or lies more than 180 days from the solar date with
  // the same numbers: err then holds kLunarDateMissing and solar is left untouched.
  bool LunarToSolar(const DateTimeRec& lunar, DateTimeRec& solar, bool leap, std::string& err);

  // The 节 (isJie) or the 中气 of a Gregorian month, to the minute.
  void GetJieQiTime(std::int16_t year, std::int16_t month, bool isJie, DateTimeRec& out);
  // The branch of the solar month containing the date (3 = 寅 for the month from 立春);
  // out = three date-times of five int16 {year, month, day, hour, minute}: the 节 that opens
  // that month, its 中气, and the 节 that ends it.
  int GetMonthJieQi(const DateTimeRec& date, std::int16_t (&out)[15]);
  // Every solar term of a year in order, then the end record (year JieQiEndYear). Years
  // -4713 .. 9999; outside them the list may be short or hold the end record alone.
  void GetYearJieQi(int year, std::vector<JieQiRec>& out);

  // Sixty-cycle number of a stem and a branch of the same parity.
  int GanZhiIndex(int stem, std::int16_t branch);
  // Julian day of the date-time at second 1.
  double DateToJd(const DateTimeRec& date);
  // Date-time of a Julian day, rounded to the minute.
  void JdToDate(double jd, DateTimeRec& out);
  // Chinese numeral for years, months and days: 1..30 as spoken (十五, 廿一, 三十), every
  // other number digit by digit with at least four places (一九八四, ○○○○) and 前 before a
  // negative one (前五). The whole int16 range is handled.
  AnsiString NumToChinese(std::int16_t n);
  // Whether the date (year, month, day) exists: months 1..12, days from 1 to the month's
  // length, and none of the ten days dropped in October 1582.
  bool IsValidDate(const DateTimeRec& date);
  // The same time of day on the next calendar day.
  void NextDay(DateTimeRec& date);
  // Corrects a Beijing time in place for a longitude (degrees, east positive): type 1 gives
  // true solar time (真太阳时), type 2 local mean time (地方时). Returns the equation of
  // time applied, in whole seconds (0 for type 2). Any other type leaves the date alone.
  int ToSolarTime(float longitude, DateTimeRec& date, int type);
  // 0 = Sunday .. 6 = Saturday.
  int WeekDay(const DateTimeRec& date);
  // Sixty-cycle number of the day.
  int DayGanZhi(const DateTimeRec& date);
  // Equation of time (apparent minus mean solar time) in seconds for a Beijing time.
  double EquationOfTime(const DateTimeRec& date);

 private:
  // Julian day of 12:00:01 on the date, the whole-day reference.
  double NoonJd(const DateTimeRec& date);
  // Beijing time of the solar longitude a degrees (a = -75 is 小寒 of the year, 15 degrees
  // a term) as a Julian day.
  double JieQiJd(int year, int a);
  // The solver behind JieQiJd is costly and every cast asks for the same few terms of its
  // year again: each term asked is kept, keyed by year and longitude.
  std::unordered_map<std::int64_t, double> JieQiKept;
  // Lunar date of day number d0 from the layout computed around it; returns the leap flag
  // and the layout's month index.
  bool LunarOfDay(std::int32_t d0, DateTimeRec& lunar, int& monthIndex);
};
