// The shared name tables: order, cell padding and the maps between them.
#include "calendar/NameTables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/TestSupport.h"

namespace {

// N and W are deduced from the array reference, so the row count comes from the table itself and
// an added or dropped row changes the joined text.
template <std::size_t N, std::size_t W>
std::string Join(const char (&table)[N][W]) {
  std::string out;
  for (std::size_t i = 0; i < N; ++i) {
    if (i) out += ' ';
    out += U(table[i]);
  }
  return out;
}

// Every cell holds its text and nothing but zeros after it.
template <std::size_t N, std::size_t W>
void ExpectZeroPadded(const char (&table)[N][W]) {
  for (std::size_t i = 0; i < N; ++i) {
    const std::size_t len = std::strlen(table[i]);
    // A cell without a terminator would let strlen run on into the next cell. The fatal assertion
    // then leaves this helper before the byte loop, while the caller goes on to its next table.
    ASSERT_LT(len, W) << i;
    for (std::size_t b = len; b < W; ++b) EXPECT_EQ(table[i][b], '\0') << i << " byte " << b;
  }
}

// The cyclic tables start with their last name, so a remainder works as an index directly: 10 % 10
// = 0 gives 癸, the tenth stem.
TEST(NameTables, TextsInProgramOrder) {
  EXPECT_EQ(Join(TianGanName), "癸 甲 乙 丙 丁 戊 己 庚 辛 壬");
  EXPECT_EQ(Join(DiZhiName), "亥 子 丑 寅 卯 辰 巳 午 未 申 酉 戌");
  EXPECT_EQ(Join(ChangShengName), "长生 沐浴 冠带 临官 帝旺 衰 病 死 墓 绝 胎 养");
  EXPECT_EQ(Join(WuXingName), "水 木 火 土 金");
  EXPECT_EQ(Join(JieQiName),
            "小寒 大寒 立春 雨水 惊蛰 春分 清明 谷雨 立夏 小满 芒种 夏至 小暑 大暑 立秋 处暑 "
            "白露 秋分 寒露 霜降 立冬 小雪 大雪 冬至");
  EXPECT_EQ(Join(ProvinceName),
            "福建省 北京市 天津市 河北省 山西省 内蒙古 辽宁省 吉林省 黑龙江省 上海市 江苏省 "
            "浙江省 安徽省 江西省 山东省 河南省 湖北省 湖南省 广东省 广西 海南省 四川省 重庆市 "
            "贵州省 云南省 西藏 陕西省 甘肃省 青海省 宁夏 新疆 台湾省 香港 澳门 未知地");
}

TEST(NameTables, CellsAreGbkAndZeroPadded) {
  ExpectZeroPadded(TianGanName);
  ExpectZeroPadded(DiZhiName);
  ExpectZeroPadded(ChangShengName);
  ExpectZeroPadded(WuXingName);
  ExpectZeroPadded(JieQiName);
  ExpectZeroPadded(ProvinceName);
  // Four two-byte characters take 8 bytes and the terminator makes 9, so the longest name just
  // fits.
  EXPECT_EQ(sizeof ProvinceName[0], 9u);
  EXPECT_EQ(std::string(ProvinceName[8]), G("黑龙江省"));
  EXPECT_EQ(std::strlen(ProvinceName[8]), 8u);
  EXPECT_EQ(std::strlen(ProvinceName[19]), 4u);  // 广西
  EXPECT_EQ(std::string(ChangShengName[5]), G("衰"));
  EXPECT_EQ(std::string(ProvinceName[34]), G("未知地"));
}

TEST(NameTables, SixtyCycleNumbersNameTheirStemAndBranch) {
  struct Case {
    int n;
    const char* stem;
    const char* branch;
  };
  // Pair 41 gives 41 % 10 = 1, 甲, and 41 % 12 = 5, 辰. The sixtieth pair is written as 0.
  for (const Case& c : {Case{1, "甲", "子"}, Case{0, "癸", "亥"}, Case{59, "壬", "戌"},
                        Case{41, "甲", "辰"}, Case{55, "戊", "午"}}) {
    EXPECT_EQ(U(TianGanName[c.n % 10]), c.stem) << c.n;
    EXPECT_EQ(U(DiZhiName[c.n % 12]), c.branch) << c.n;
  }
}

TEST(NameTables, PhaseMaps) {
  // Stem and branch phases, written as the phase names.
  std::string stems, branches;
  for (int s = 0; s < 10; ++s) stems += U(WuXingName[TianGanWuXing[s]]);
  for (int b = 0; b < 12; ++b) branches += U(WuXingName[DiZhiWuXing[b]]);
  EXPECT_EQ(stems, "水木木火火土土金金水");
  EXPECT_EQ(branches, "水水土木木土火火土金金土");
  EXPECT_EQ(WuXingRGB[0], 0x000000);
  EXPECT_EQ(WuXingRGB[1], 0x008000);
  EXPECT_EQ(WuXingRGB[2], 0x0000FF);
  EXPECT_EQ(WuXingRGB[3], 0x00C0FF);
  EXPECT_EQ(WuXingRGB[4], 0xC0C0C0);
}

TEST(NameTables, CombiningStemsAndPunishments) {
  // Partners lie five apart: 甲 at 1 pairs with 己 at 6, and (6 + 5) % 10 leads back to 1.
  for (int s = 0; s < 10; ++s) {
    EXPECT_EQ(TianGanHe[s], (s + 5) % 10);
    EXPECT_EQ(TianGanHe[TianGanHe[s]], s);  // combining is mutual
  }
  std::string pairs;
  // Unlike the combining stems, this map need not be mutual: 寅 points to 巳, 巳 to 申 and 申 back to
  // 寅. The text therefore fixes the direction of each entry.
  for (int b = 0; b < 12; ++b) pairs += U(DiZhiName[b]) + U(DiZhiName[DiZhiXing[b]]) + " ";
  EXPECT_EQ(pairs, "亥亥 子卯 丑戌 寅巳 卯子 辰辰 巳申 午午 未丑 申寅 酉酉 戌未 ");
  int self = 0;
  for (int b = 0; b < 12; ++b) self += DiZhiXing[b] == b;
  EXPECT_EQ(self, 4);  // 辰 午 酉 亥
}

TEST(NameTables, SinglePrecisionDegreeFactor) {
  EXPECT_EQ(DegToRad, static_cast<float>(3.14159265358979323846 / 180.0));
  // Widening the float exposes its rounding: π/180 in double precision is 0.01745329251994, which
  // differs from the tenth decimal. A table constant changed to double would fail here.
  EXPECT_DOUBLE_EQ(static_cast<double>(DegToRad), 0.01745329238474369);
}

}  // namespace
