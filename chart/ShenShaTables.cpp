/*
 * Supplies the inputs, table indexes and rows from which the chart's spirit block is written. The
 * writer calls MakeInputs once, then walks Rules in order: a table row gets its character position
 * from IndexOf, a kRule row calls its function on the same Inputs and yields a branch number. Row
 * order is output order, and the formats carry the spacing and line breaks, so moving a row
 * changes the layout. The number of rows must agree with kCount, as a missing one would be left
 * with null pointers.
 */
#include "chart/ShenShaTables.h"

#include "chart/ChartTypes.h"

namespace ShenSha {

// Takes sixty-cycle numbers, whose remainders mod 10 and mod 12 are the stem and the branch. The
// week comes from dayGZ and not from chartDay, so a hand-set chart day changes Ds and Db but
// leaves x alone.
Inputs MakeInputs(int yearGZ, int monthGZ, int chartDay, int dayGZ) {
  Inputs in{};
  in.Ys = FloorMod(yearGZ, 10);
  in.Yb = FloorMod(yearGZ, 12);
  in.Mb = FloorMod(monthGZ, 12);
  in.m = in.Mb - 2;
  // Months count from 寅 = 3, so the branches before it wrap: 丑 = 2 gives 0 and becomes 12, 亥 = 0
  // gives -2 and becomes 10.
  if (in.m < 1) in.m += 12;
  in.Ds = FloorMod(chartDay, 10);
  in.Db = FloorMod(chartDay, 12);
  // Subtracting 1 first puts 甲子 = 1 at the start of week 0 and lets 癸亥 = 0 wrap to 59, the end of
  // week 5.
  in.x = FloorMod(dayGZ - 1, 60) / 10;
  // Integer division groups three months to a season: months 1 to 3 give 0, months 10 to 12 give
  // 3.
  in.q = (in.m - 1) / 3;
  return in;
}

// Results are zero-based character positions in a row's names. Only the month number needs the
// shift by 1; stems and branches already start at 0.
int IndexOf(By by, const Inputs& in) {
  switch (by) {
    case By::kMonthNo: return in.m - 1;
    case By::kMonthBranch: return in.Mb;
    case By::kDayStem: return in.Ds;
    case By::kDayBranch: return in.Db;
    case By::kWeek: return in.x;
    case By::kSeason: return in.q;
    case By::kYearStem: return in.Ys;
    case By::kYearBranch: return in.Yb;
    // A kRule row has no table, and ShenShaText calls its function instead of asking for an index.
    case By::kRule: break;
  }
  return 0;
}

namespace {
// These functions return branch numbers 0 .. 11. An added constant is a fixed distance from the
// input branch: 子 = 1 gives 6 (巳) here.
int ZhiDe(const Inputs& i) { return FloorMod(i.Db + 5, 12); }
// Each week starts two branches earlier than the last, hence the -2 per week: week 0 gives 16 mod
// 12 = 4 (卯), week 5 gives 6 (巳).
int DingShen(const Inputs& i) { return FloorMod(16 - 2 * i.x, 12); }
int YuShi(const Inputs& i) { return FloorMod(i.Db + 8, 12); }
int QingLang(const Inputs& i) { return FloorMod(i.Db + 6, 12); }
// Steps of -3 repeat after four branches, so a three-harmony group shares one answer: 子 = 1, 辰 = 5
// and 申 = 9 give 61, 49 and 37, all 1 mod 12.
int JiangJun(const Inputs& i) { return FloorMod(64 - 3 * i.Db, 12); }
// The branch of the 甲 day that opens the week: week 0 gives 13 mod 12 = 1 (子), week 1 gives 11
// (戌).
int XunYi(const Inputs& i) { return FloorMod(13 - 2 * i.x, 12); }
int ShengQi(const Inputs& i) { return FloorMod(i.Mb + 10, 12); }
// Two branches per month, so the cycle closes after six months: months 1 and 7 both give 7 (午).
int TianMa(const Inputs& i) { return FloorMod(2 * i.m + 5, 12); }
int TianYi(const Inputs& i) { return FloorMod(i.m + 10, 12); }
// Lies opposite ShengQi: Mb equals m + 2 mod 12, so Mb + 10 comes to m, six branches from m + 6.
int SiQi(const Inputs& i) { return FloorMod(i.m + 6, 12); }
int XueZhi(const Inputs& i) { return FloorMod(i.m + 1, 12); }
int SuiMu(const Inputs& i) { return FloorMod(i.m + 7, 12); }
// Runs backward through the branches as the months advance: month 1 gives 11 (戌), month 12 gives 0
// (亥).
int YueYan(const Inputs& i) { return FloorMod(12 - i.m, 12); }
int YueHe(const Inputs& i) { return FloorMod(13 - i.m, 12); }
int TianCai(const Inputs& i) { return FloorMod(2 * i.m + 3, 12); }
// The integer division must come before the doubling, as it makes two months share a branch:
// months 1 and 2 give 9 (申), months 3 and 4 give 11 (戌).
int JieShen(const Inputs& i) { return FloorMod(2 * ((i.m - 1) / 2) + 9, 12); }
int YuePo(const Inputs& i) { return FloorMod(i.Mb + 6, 12); }
int HuoZhu(const Inputs& i) { return FloorMod(i.m + 5, 12); }
// Three branches back per month, repeating every four months: 10, 7, 4, 1 for months 1 to 4.
int TianGui(const Inputs& i) { return FloorMod(73 - 3 * i.m, 12); }
int FeiHun(const Inputs& i) { return FloorMod(i.m + 11, 12); }
int DiYi(const Inputs& i) { return FloorMod(i.m, 12); }
int TianEn(const Inputs& i) { return FloorMod(2 * i.m + 6, 12); }
// A year branch and its partner add up to 3 mod 12, so the relation works both ways: 子 = 1 gives 2
// (丑), and 丑 = 2 gives 1.
int SuiHe(const Inputs& i) { return FloorMod(27 - i.Yb, 12); }
int SuiPo(const Inputs& i) { return FloorMod(i.Yb + 6, 12); }
// Shares its -3 step with ZaiSha and SuiSha, whose constants are one and two higher, so the three
// fall on neighbouring branches: year 子 = 1 gives 6, 7 and 8.
int JieSha(const Inputs& i) { return FloorMod(69 - 3 * i.Yb, 12); }
int ZaiSha(const Inputs& i) { return FloorMod(70 - 3 * i.Yb, 12); }
int SangMen(const Inputs& i) { return FloorMod(i.Yb + 2, 12); }
// Adding 10 steps two branches back, the mirror of SangMen's two forward: year 子 = 1 gives 11 here
// and 3 there.
int DiaoKe(const Inputs& i) { return FloorMod(i.Yb + 10, 12); }
int BingFu(const Inputs& i) { return FloorMod(i.Yb + 11, 12); }
int GuanFu(const Inputs& i) { return FloorMod(i.Yb + 4, 12); }
int SuiSha(const Inputs& i) { return FloorMod(71 - 3 * i.Yb, 12); }
int DaSha(const Inputs& i) { return FloorMod(64 - 3 * i.Yb, 12); }
}  // namespace

// Group rules are spelled out per branch (亥 子 丑 寅 卯 辰 巳 午 未 申 酉 戌).
const Rule Rules[kCount] = {
    {"天德:%s　　", By::kMonthNo, "丁申壬辛亥甲癸寅丙乙巳庚", nullptr, nullptr},
    {"月德:%s　　", By::kMonthBranch, "甲壬庚丙甲壬庚丙甲壬庚丙", nullptr, nullptr},
    {"日德:%s　　", By::kDayStem, "巳寅申巳亥巳寅申巳亥", nullptr, nullptr},
    {"支德:%s\r\n", By::kRule, nullptr, ZhiDe, nullptr},
    {"日禄:%s　　", By::kDayStem, "子寅卯巳午巳午申酉亥", nullptr, nullptr},
    {"日马:%s　　", By::kDayBranch, "巳寅亥申巳寅亥申巳寅亥申", nullptr, nullptr},
    {"丁神:%s　　", By::kRule, nullptr, DingShen, nullptr},
    {"阳刃:%s\r\n", By::kDayStem, "丑卯辰午未午未酉戌子", nullptr, nullptr},
    {"游都:%s　　", By::kDayStem, "申丑子寅巳申丑子寅巳", nullptr, nullptr},
    {"鲁都:%s　　", By::kDayStem, "寅未午申亥寅未午申亥", nullptr, nullptr},
    {"直符:%s　　", By::kDayStem, "戌巳辰卯寅丑午未申酉", nullptr, nullptr},
    {"日医:%s\r\n", By::kDayStem, "巳卯亥丑未巳卯亥丑未", nullptr, nullptr},
    {"日解:%s　　", By::kDayStem, "酉亥申未丑酉亥申未丑", nullptr, nullptr},
    {"五合:%s　　", By::kDayStem, "巳未申戌亥丑寅辰巳未", nullptr, nullptr},
    {"华盖:%s　　", By::kDayBranch, "未辰丑戌未辰丑戌未辰丑戌", nullptr, nullptr},
    {"破碎:%s\r\n", By::kDayBranch, "酉巳丑酉巳丑酉巳丑酉巳丑", nullptr, nullptr},
    {"桃花:%s　　", By::kDayBranch, "子酉午卯子酉午卯子酉午卯", nullptr, nullptr},
    {"雷电:%s　　", By::kDayBranch, "卯辰辰未未戌戌丑丑寅寅卯", nullptr, nullptr},
    {"雨师:%s　　", By::kRule, nullptr, YuShi, nullptr},
    {"晴朗:%s\r\n", By::kRule, nullptr, QingLang, nullptr},
    {"将军:%s　　", By::kRule, nullptr, JiangJun, nullptr},
    {"旬奇:%s　　", By::kWeek, "亥亥子子丑丑", nullptr, nullptr},
    {"旬仪:%s　　\r\n\r\n", By::kRule, nullptr, XunYi, nullptr},
    {"皇诏:%s　　", By::kSeason, "寅巳申亥", nullptr, nullptr},
    {"天喜:%s　　", By::kSeason, "戌丑辰未", nullptr, nullptr},
    {"丧车:%s　　", By::kSeason, "酉子卯午", nullptr, nullptr},
    {"天赦:%s%s\r\n", By::kSeason, "戊甲戊甲", nullptr, "寅午申子"},
    {"生气:%s　　", By::kRule, nullptr, ShengQi, nullptr},
    {"天马:%s　　", By::kRule, nullptr, TianMa, nullptr},
    {"天医:%s　　", By::kRule, nullptr, TianYi, nullptr},
    {"死气:%s\r\n", By::kRule, nullptr, SiQi, nullptr},
    {"血支:%s　　", By::kRule, nullptr, XueZhi, nullptr},
    {"血忌:%s　　", By::kMonthNo, "丑未寅申卯酉辰戌巳亥午子", nullptr, nullptr},
    {"岁墓:%s　　", By::kRule, nullptr, SuiMu, nullptr},
    {"月厌:%s\r\n", By::kRule, nullptr, YueYan, nullptr},
    {"月合:%s　　", By::kRule, nullptr, YueHe, nullptr},
    {"天财:%s　　", By::kRule, nullptr, TianCai, nullptr},
    {"解神:%s　　", By::kRule, nullptr, JieShen, nullptr},
    {"月破:%s\r\n", By::kRule, nullptr, YuePo, nullptr},
    {"月刑:%s　　", By::kMonthNo, "巳子辰申午丑寅酉未亥卯戌", nullptr, nullptr},
    {"咸池:%s　　", By::kMonthBranch, "子酉午卯子酉午卯子酉午卯", nullptr, nullptr},
    {"火烛:%s　　", By::kRule, nullptr, HuoZhu, nullptr},
    {"飞廉:%s\r\n", By::kMonthNo, "戌巳午未寅卯辰亥子丑申酉", nullptr, nullptr},
    {"天鬼:%s　　", By::kRule, nullptr, TianGui, nullptr},
    {"飞魂:%s　　", By::kRule, nullptr, FeiHun, nullptr},
    {"地医:%s　　", By::kRule, nullptr, DiYi, nullptr},
    {"天恩:%s\r\n\r\n", By::kRule, nullptr, TianEn, nullptr},
    {"岁合:%s　　", By::kRule, nullptr, SuiHe, nullptr},
    {"岁破:%s　　", By::kRule, nullptr, SuiPo, nullptr},
    {"岁刑:%s　　", By::kYearBranch, "亥卯戌巳子辰申午丑寅酉未", nullptr, nullptr},
    {"劫煞:%s\r\n", By::kRule, nullptr, JieSha, nullptr},
    {"灾煞:%s　　", By::kRule, nullptr, ZaiSha, nullptr},
    {"丧门:%s　　", By::kRule, nullptr, SangMen, nullptr},
    {"吊客:%s　　", By::kRule, nullptr, DiaoKe, nullptr},
    {"病符:%s\r\n", By::kRule, nullptr, BingFu, nullptr},
    {"官符:%s　　", By::kRule, nullptr, GuanFu, nullptr},
    {"岁煞:%s　　", By::kRule, nullptr, SuiSha, nullptr},
    {"大煞:%s　　", By::kRule, nullptr, DaSha, nullptr},
    {"岁德:%s\r\n", By::kYearStem, "戊甲庚丙壬戊甲庚丙壬", nullptr, nullptr},
    {"天廷:%s　　", By::kYearStem, "亥丑寅辰巳辰巳未申戌", nullptr, nullptr},
    {"岁德合:%s", By::kYearStem, "癸己乙辛丁癸己乙辛丁", nullptr, nullptr},
};

}  // namespace ShenSha
