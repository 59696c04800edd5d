#pragma once
// Plain records of one cast: the heaven plate, the four lessons, the three transmissions
// and the results of the transmission rules. Branches 0 = 亥 .. 11 = 戌, stems 0 = 癸 ..
// 9 = 壬, GanZhi numbers 1 = 甲子 .. 59 = 壬戌 with 0 = 癸亥.
#include <cstdint>
#include <string>

// The remainder that is never negative; every "mod" of the engine goes through it.
constexpr int FloorMod(int a, int m) {
  int r = a % m;
  return r < 0 ? r + m : r;
}

struct TianPanCell {
  std::uint8_t heaven;   // heaven branch over this earth position
  std::uint8_t general;  // 0..11, index into the generals table
};

struct SiKeEntry {
  std::uint8_t upper;    // branch
  std::uint8_t lower;    // stem number for lesson 1, branch number for lessons 2 to 4
  std::uint8_t general;
};

struct SanChuanEntry {
  std::int16_t ganZhi;     // hidden stem and branch of the transmission
  std::uint8_t general;
  std::uint8_t kin;        // 0..4, plus 10 when the branch is void
  std::uint8_t xianKong;   // 1 when the branch is 陷空
};

// One result of the transmission rules; rule and sub-type are GBK texts.
struct TSanChuanItem {
  std::string rule;
  std::string subType;
  std::uint8_t chu = 0, zhong = 0, mo = 0;
};

struct SiKeInfo {
  std::uint8_t dayYang;
  std::uint8_t rel[4];     // 1 = 贼, 2 = 克, 0 = neither, per lesson 1..4
  std::uint8_t keCount;
  std::uint8_t zeiCount;
  std::uint8_t sameUpper;
  bool fuYin;
  bool fanYin;
};
