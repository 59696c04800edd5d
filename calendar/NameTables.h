#pragma once
// The name and mapping tables shared by the chart engine, the case search, the windows and
// the small charts: stems, branches, stages of life, the five phases with the phase of each
// stem and branch, solar terms, provinces, combining stems, punishments and phase colours.
// Read-only data used by index; the numbering here is the numbering of the whole program.
//
// Texts are GBK bytes in fixed-width, zero-terminated, zero-padded cells (written as GBK
// escapes, the characters beside them). A name is the cell's text up to its zero.
#include <cstdint>

namespace CommonNames {

// Stem 0 is 癸, so that a sixty-cycle number mod 10 is its stem.
inline constexpr char TianGanName[10][3] = {
    "\xB9\xEF",  // 0 癸
    "\xBC\xD7",  // 1 甲
    "\xD2\xD2",  // 2 乙
    "\xB1\xFB",  // 3 丙
    "\xB6\xA1",  // 4 丁
    "\xCE\xEC",  // 5 戊
    "\xBC\xBA",  // 6 己
    "\xB8\xFD",  // 7 庚
    "\xD0\xC1",  // 8 辛
    "\xC8\xC9",  // 9 壬
};

// Branch 0 is 亥, so that a sixty-cycle number mod 12 is its branch.
inline constexpr char DiZhiName[12][3] = {
    "\xBA\xA5",  // 0 亥
    "\xD7\xD3",  // 1 子
    "\xB3\xF3",  // 2 丑
    "\xD2\xFA",  // 3 寅
    "\xC3\xAE",  // 4 卯
    "\xB3\xBD",  // 5 辰
    "\xCB\xC8",  // 6 巳
    "\xCE\xE7",  // 7 午
    "\xCE\xB4",  // 8 未
    "\xC9\xEA",  // 9 申
    "\xD3\xCF",  // 10 酉
    "\xD0\xE7",  // 11 戌
};

// The twelve stages of life.
inline constexpr char ChangShengName[12][5] = {
    "\xB3\xA4\xC9\xFA",  // 0 长生
    "\xE3\xE5\xD4\xA1",  // 1 沐浴
    "\xB9\xDA\xB4\xF8",  // 2 冠带
    "\xC1\xD9\xB9\xD9",  // 3 临官
    "\xB5\xDB\xCD\xFA",  // 4 帝旺
    "\xCB\xA5",  // 5 衰
    "\xB2\xA1",  // 6 病
    "\xCB\xC0",  // 7 死
    "\xC4\xB9",  // 8 墓
    "\xBE\xF8",  // 9 绝
    "\xCC\xA5",  // 10 胎
    "\xD1\xF8",  // 11 养
};

// The five phases; every phase index of the program points here.
inline constexpr char WuXingName[5][3] = {
    "\xCB\xAE",  // 0 水
    "\xC4\xBE",  // 1 木
    "\xBB\xF0",  // 2 火
    "\xCD\xC1",  // 3 土
    "\xBD\xF0",  // 4 金
};

// The 24 solar terms from 小寒; the term index of JieQiRec.
inline constexpr char JieQiName[24][5] = {
    "\xD0\xA1\xBA\xAE",  // 0 小寒
    "\xB4\xF3\xBA\xAE",  // 1 大寒
    "\xC1\xA2\xB4\xBA",  // 2 立春
    "\xD3\xEA\xCB\xAE",  // 3 雨水
    "\xBE\xAA\xD5\xDD",  // 4 惊蛰
    "\xB4\xBA\xB7\xD6",  // 5 春分
    "\xC7\xE5\xC3\xF7",  // 6 清明
    "\xB9\xC8\xD3\xEA",  // 7 谷雨
    "\xC1\xA2\xCF\xC4",  // 8 立夏
    "\xD0\xA1\xC2\xFA",  // 9 小满
    "\xC3\xA2\xD6\xD6",  // 10 芒种
    "\xCF\xC4\xD6\xC1",  // 11 夏至
    "\xD0\xA1\xCA\xEE",  // 12 小暑
    "\xB4\xF3\xCA\xEE",  // 13 大暑
    "\xC1\xA2\xC7\xEF",  // 14 立秋
    "\xB4\xA6\xCA\xEE",  // 15 处暑
    "\xB0\xD7\xC2\xB6",  // 16 白露
    "\xC7\xEF\xB7\xD6",  // 17 秋分
    "\xBA\xAE\xC2\xB6",  // 18 寒露
    "\xCB\xAA\xBD\xB5",  // 19 霜降
    "\xC1\xA2\xB6\xAC",  // 20 立冬
    "\xD0\xA1\xD1\xA9",  // 21 小雪
    "\xB4\xF3\xD1\xA9",  // 22 大雪
    "\xB6\xAC\xD6\xC1",  // 23 冬至
};

// The provinces in the order of the input lists, so that a province number indexes this
// table; the last entry is for a place outside the list.
inline constexpr char ProvinceName[35][9] = {
    "\xB8\xA3\xBD\xA8\xCA\xA1",  // 0 福建省
    "\xB1\xB1\xBE\xA9\xCA\xD0",  // 1 北京市
    "\xCC\xEC\xBD\xF2\xCA\xD0",  // 2 天津市
    "\xBA\xD3\xB1\xB1\xCA\xA1",  // 3 河北省
    "\xC9\xBD\xCE\xF7\xCA\xA1",  // 4 山西省
    "\xC4\xDA\xC3\xC9\xB9\xC5",  // 5 内蒙古
    "\xC1\xC9\xC4\xFE\xCA\xA1",  // 6 辽宁省
    "\xBC\xAA\xC1\xD6\xCA\xA1",  // 7 吉林省
    "\xBA\xDA\xC1\xFA\xBD\xAD\xCA\xA1",  // 8 黑龙江省
    "\xC9\xCF\xBA\xA3\xCA\xD0",  // 9 上海市
    "\xBD\xAD\xCB\xD5\xCA\xA1",  // 10 江苏省
    "\xD5\xE3\xBD\xAD\xCA\xA1",  // 11 浙江省
    "\xB0\xB2\xBB\xD5\xCA\xA1",  // 12 安徽省
    "\xBD\xAD\xCE\xF7\xCA\xA1",  // 13 江西省
    "\xC9\xBD\xB6\xAB\xCA\xA1",  // 14 山东省
    "\xBA\xD3\xC4\xCF\xCA\xA1",  // 15 河南省
    "\xBA\xFE\xB1\xB1\xCA\xA1",  // 16 湖北省
    "\xBA\xFE\xC4\xCF\xCA\xA1",  // 17 湖南省
    "\xB9\xE3\xB6\xAB\xCA\xA1",  // 18 广东省
    "\xB9\xE3\xCE\xF7",  // 19 广西
    "\xBA\xA3\xC4\xCF\xCA\xA1",  // 20 海南省
    "\xCB\xC4\xB4\xA8\xCA\xA1",  // 21 四川省
    "\xD6\xD8\xC7\xEC\xCA\xD0",  // 22 重庆市
    "\xB9\xF3\xD6\xDD\xCA\xA1",  // 23 贵州省
    "\xD4\xC6\xC4\xCF\xCA\xA1",  // 24 云南省
    "\xCE\xF7\xB2\xD8",  // 25 西藏
    "\xC9\xC2\xCE\xF7\xCA\xA1",  // 26 陕西省
    "\xB8\xCA\xCB\xE0\xCA\xA1",  // 27 甘肃省
    "\xC7\xE0\xBA\xA3\xCA\xA1",  // 28 青海省
    "\xC4\xFE\xCF\xC4",  // 29 宁夏
    "\xD0\xC2\xBD\xAE",  // 30 新疆
    "\xCC\xA8\xCD\xE5\xCA\xA1",  // 31 台湾省
    "\xCF\xE3\xB8\xDB",  // 32 香港
    "\xB0\xC4\xC3\xC5",  // 33 澳门
    "\xCE\xB4\xD6\xAA\xB5\xD8",  // 34 未知地
};

// Phase index of each stem: 水 for 壬 癸, 木 for 甲 乙, 火 for 丙 丁, 土 for 戊 己, 金 for 庚 辛.
inline constexpr std::uint8_t TianGanWuXing[10] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 0};

// Phase index of each branch, 亥 .. 戌.
inline constexpr std::uint8_t DiZhiWuXing[12] = {0, 0, 3, 1, 1, 3, 2, 2, 3, 4, 4, 3};

// The stem that combines with each stem, (s + 5) mod 10: 癸戊, 甲己, 乙庚, 丙辛, 丁壬.
inline constexpr std::uint8_t TianGanHe[10] = {5, 6, 7, 8, 9, 0, 1, 2, 3, 4};

// The branch that each branch punishes: 亥亥, 子卯, 丑戌, 寅巳, 卯子, 辰辰, 巳申, 午午, 未丑,
// 申寅, 酉酉, 戌未.
inline constexpr std::uint8_t DiZhiXing[12] = {0, 4, 11, 6, 1, 5, 9, 7, 2, 3, 10, 8};

// Phase colours as 0x00BBGGRR, in phase order: 水 black, 木 green, 火 red, 土 orange,
// 金 silver.
inline constexpr std::int32_t WuXingRGB[5] = {0x000000, 0x008000, 0x0000FF, 0x00C0FF, 0xC0C0C0};

// Degrees to radians in single precision (the float nearest pi/180, 0.01745329238474369);
// drawing code multiplies float angles by it.
inline constexpr float DegToRad = 0.01745329238474369f;

}  // namespace CommonNames

// Every user reads the tables by their bare names; the namespace only groups them.
using namespace CommonNames;
