#pragma once
// The chart engine's own tables: the twelve heavenly generals, the five kin, the month
// general of each month branch, the lodging branch of each stem, the noble of each day
// stem, the element maps and the route of the 涉害 depth count, with the names of the
// transmission rules. The stem and branch names, punishments and combining stems live in
// the calendar's common name tables; the spirit tables are kept beside the spirit writer.
//
// Texts are GBK byte strings (NUL-terminated constants, so they are usable during static
// initialisation). Branches 0 = 亥 .. 11 = 戌, stems 0 = 癸 .. 9 = 壬, elements 水 0, 木 1,
// 火 2, 土 3, 金 4: element x generates x + 1 and overcomes x + 2 (mod 5).
#include <cstdint>

#include "calendar/NameTables.h"

namespace EngineNames {

// 贵 蛇 雀 合 勾 龙 空 虎 常 玄 阴 后 (贵 is the noble).
extern const char* const TianJiang[12];
// 比 子 财 官 父: same element, the day generates it, the day overcomes it, it overcomes
// the day, it generates the day.
extern const char* const LiuQin[5];

// Month general by month branch (亥 .. 戌): (15 - M) mod 12.
extern const std::uint8_t YueJiangTab[12];
// Lodging branch (寄宫) of a stem (癸 .. 壬).
extern const std::uint8_t JiGongTab[10];
// The noble by day stem: row 0 by day, row 1 by night.
inline constexpr int kGuiDay = 0;
inline constexpr int kGuiNight = 1;
extern const std::uint8_t GuiRenTab[2][10];

// Element of a stem (癸 .. 壬) and of a branch (亥 .. 戌): the common phase maps.
inline constexpr const std::uint8_t (&GanWuXing)[10] = CommonNames::TianGanWuXing;
inline constexpr const std::uint8_t (&ZhiWuXing)[12] = CommonNames::DiZhiWuXing;

// Per earth position 亥 .. 戌: the branch itself, then the stems lodged there, each slot
// holding a stem number or -1. The branch counts by its branch element, the stems by
// their stem element.
extern const std::int8_t SheHaiRoute[12][3];

// Names of the transmission rules and their sub-types.
extern const char* const kRuleZeiKe;     // 贼克
extern const char* const kRuleBiYong;    // 比用
extern const char* const kRuleSheHai;    // 涉害
extern const char* const kRuleYaoKe;     // 遥克
extern const char* const kRuleMaoXing;   // 昴星
extern const char* const kRuleBieZe;     // 别责
extern const char* const kRuleBaZhuan;   // 八专
extern const char* const kRuleFuYin;     // 伏吟
extern const char* const kRuleFanYin;    // 返吟

extern const char* const kSubChongShen;  // 重审
extern const char* const kSubShiRu;      // -始入, appended to 重审
extern const char* const kSubYuanShou;   // 元首
extern const char* const kSubBiYong;     // 比用
extern const char* const kSubZhiYi;      // 知一
extern const char* const kSubHaoShi;     // 蒿矢
extern const char* const kSubDanShe;     // 弹射
extern const char* const kSubHuShi;      // 虎视转篷
extern const char* const kSubDongShe;    // 冬蛇掩目
extern const char* const kSubDuZu;       // 独足
extern const char* const kSubBuYu;       // 不虞
extern const char* const kSubZiRen;      // 自任
extern const char* const kSubZiXin;      // 自信
extern const char* const kSubWuQin;      // 无亲
extern const char* const kSubWuYi;       // 无依

}  // namespace EngineNames
