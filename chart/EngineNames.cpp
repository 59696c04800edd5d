// The chart engine's tables. GBK byte escapes, the UTF-8 text beside each.
#include "chart/EngineNames.h"

namespace EngineNames {

const char* const TianJiang[12] = {
    "\xB9\xF3",  // 贵
    "\xC9\xDF",  // 蛇
    "\xC8\xB8",  // 雀
    "\xBA\xCF",  // 合
    "\xB9\xB4",  // 勾
    "\xC1\xFA",  // 龙
    "\xBF\xD5",  // 空
    "\xBB\xA2",  // 虎
    "\xB3\xA3",  // 常
    "\xD0\xFE",  // 玄
    "\xD2\xF5",  // 阴
    "\xBA\xF3",  // 后
};

const char* const LiuQin[5] = {
    "\xB1\xC8",  // 比
    "\xD7\xD3",  // 子
    "\xB2\xC6",  // 财
    "\xB9\xD9",  // 官
    "\xB8\xB8",  // 父
};

// 寅 丑 子 亥 戌 酉 申 未 午 巳 辰 卯
const std::uint8_t YueJiangTab[12] = {3, 2, 1, 0, 11, 10, 9, 8, 7, 6, 5, 4};
// 丑 寅 辰 巳 未 巳 未 申 戌 亥
const std::uint8_t JiGongTab[10] = {2, 3, 5, 6, 8, 6, 8, 9, 11, 0};
const std::uint8_t GuiRenTab[2][10] = {
    {6, 2, 1, 0, 0, 2, 1, 2, 7, 6},      // day: 巳 丑 子 亥 亥 丑 子 丑 午 巳
    {4, 8, 9, 10, 10, 8, 9, 8, 3, 4},    // night: 卯 未 申 酉 酉 未 申 未 寅 卯
};

const std::int8_t SheHaiRoute[12][3] = {
    {0, 9, -1},   // 亥 壬
    {1, -1, -1},  // 子
    {2, 0, -1},   // 丑 癸
    {3, 1, -1},   // 寅 甲
    {4, -1, -1},  // 卯
    {5, 2, -1},   // 辰 乙
    {6, 3, 5},    // 巳 丙 戊
    {7, -1, -1},  // 午
    {8, 6, 4},    // 未 己 丁
    {9, 7, -1},   // 申 庚
    {10, -1, -1}, // 酉
    {11, 8, -1},  // 戌 辛
};

const char* const kRuleZeiKe = "\xD4\xF4\xBF\xCB";    // 贼克
const char* const kRuleBiYong = "\xB1\xC8\xD3\xC3";   // 比用
const char* const kRuleSheHai = "\xC9\xE6\xBA\xA6";   // 涉害
const char* const kRuleYaoKe = "\xD2\xA3\xBF\xCB";    // 遥克
const char* const kRuleMaoXing = "\xEA\xC4\xD0\xC7";  // 昴星
const char* const kRuleBieZe = "\xB1\xF0\xD4\xF0";    // 别责
const char* const kRuleBaZhuan = "\xB0\xCB\xD7\xA8";  // 八专
const char* const kRuleFuYin = "\xB7\xFC\xD2\xF7";    // 伏吟
const char* const kRuleFanYin = "\xB7\xB5\xD2\xF7";   // 返吟

const char* const kSubChongShen = "\xD6\xD8\xC9\xF3";             // 重审
const char* const kSubShiRu = "-\xCA\xBC\xC8\xEB";                // -始入
const char* const kSubYuanShou = "\xD4\xAA\xCA\xD7";              // 元首
const char* const kSubBiYong = "\xB1\xC8\xD3\xC3";                // 比用
const char* const kSubZhiYi = "\xD6\xAA\xD2\xBB";                 // 知一
const char* const kSubHaoShi = "\xDD\xEF\xCA\xB8";                // 蒿矢
const char* const kSubDanShe = "\xB5\xAF\xC9\xE4";                // 弹射
const char* const kSubHuShi = "\xBB\xA2\xCA\xD3\xD7\xAA\xC5\xF1";  // 虎视转篷
const char* const kSubDongShe = "\xB6\xAC\xC9\xDF\xD1\xDA\xC4\xBF";  // 冬蛇掩目
const char* const kSubDuZu = "\xB6\xC0\xD7\xE3";                  // 独足
const char* const kSubBuYu = "\xB2\xBB\xD3\xDD";                  // 不虞
const char* const kSubZiRen = "\xD7\xD4\xC8\xCE";                 // 自任
const char* const kSubZiXin = "\xD7\xD4\xD0\xC5";                 // 自信
const char* const kSubWuQin = "\xCE\xDE\xC7\xD7";                 // 无亲
const char* const kSubWuYi = "\xCE\xDE\xD2\xC0";                  // 无依

}  // namespace EngineNames
