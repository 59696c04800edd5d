#pragma once
// The rules of the sixty-one common spirits (常用神煞) in the order the chart lists them:
// each spirit is a table of names by one input of the chart (a stem, a branch, the month
// number, the ten-day week or the season), or a short rule on branch numbers.
// Branches 0 = 亥 .. 11 = 戌, stems 0 = 癸 .. 9 = 壬. The writer lives in ShenSha.cpp.
#include <cstdint>

namespace ShenSha {

// The inputs of the rules, all taken from the pillars of the chart time and the chart day.
struct Inputs {
  int Ys;  // year stem
  int Yb;  // year branch
  int Mb;  // month branch
  int m;   // month number, 正月 (寅) = 1 .. 十二月 (丑) = 12
  int Ds;  // chart day stem
  int Db;  // chart day branch
  int x;   // ten-day week of the day pillar, 0 = 甲子 .. 癸酉 .. 5 = 甲寅 .. 癸亥
  int q;   // season, 0 = 春 .. 3 = 冬
};

Inputs MakeInputs(int yearGZ, int monthGZ, int chartDay, int dayGZ);

// What a table is indexed by; kRule: the spirit is a branch found by `rule`.
enum class By : std::uint8_t { kMonthNo, kMonthBranch, kDayStem, kDayBranch, kWeek, kSeason, kYearStem, kYearBranch, kRule };

struct Rule {
  const char* format;  // UTF-8 printf format with one %s (天赦: two)
  By by;
  // UTF-8, one character per index value: stems 癸 .. 壬, branches 亥 .. 戌, months 1 .. 12,
  // weeks 0 .. 5, seasons 0 .. 3. Null for a kRule spirit.
  const char* names;
  int (*rule)(const Inputs&);  // branch number, for kRule
  const char* names2;          // the second name of 天赦 (its branch), else null
};

inline constexpr int kCount = 61;
extern const Rule Rules[kCount];

// Index value of a table rule for the given inputs.
int IndexOf(By by, const Inputs& in);

}  // namespace ShenSha
