// The three transmissions: the analysis of the four lessons and the ordered chain of
// rules. Every rule that applies appends one result; the last result gives 初 中 末.
#include <algorithm>

#include "calendar/NameTables.h"
#include "chart/EngineNames.h"
#include "chart/Liurenex.h"

namespace {

// Branches run 0 = 亥 .. 11 = 戌 and stems 0 = 癸 .. 9 = 壬, so 0 is a real value; the rules below use
// -1 for "not found".
constexpr int kBranchYou = 10;  // 酉
constexpr int kStemYi = 2;      // 乙
constexpr int kStemGui = 0;     // 癸

// Odd is yang for stems, branches and sixty-cycle days alike: 10 and 12 are even, so chartDay has
// the parity of both its stem and its branch. Day 5 (戊辰) is stem 5 and branch 5.
bool IsYang(int n) { return n % 2 == 1; }

int Punish(int b) { return CommonNames::DiZhiXing[FloorMod(b, 12)]; }

// The post horse of a day branch: 申子辰 寅, 寅午戌 申, 巳酉丑 亥, 亥卯未 巳.
int PostHorse(int b) {
  // Members of a three-harmony group stand four branches apart, so the remainder mod 4 names the
  // group: 未 = 8 leaves 0, falls to the default and gives 巳 = 6.
  switch (FloorMod(b, 12) % 4) {
    case 1: return 3;   // 子 辰 申 -> 寅
    case 3: return 9;   // 寅 午 戌 -> 申
    case 2: return 0;   // 丑 巳 酉 -> 亥
    default: return 6;  // 亥 卯 未 -> 巳
  }
}

// Narrows to bytes without a range check, so callers reduce their sums mod 12 first.
TSanChuanItem MakeItem(const char* rule, const std::string& subType, int chu, int zhong,
                       int mo) {
  TSanChuanItem item;
  item.rule = rule;
  item.subType = subType;
  item.chu = static_cast<std::uint8_t>(chu);
  item.zhong = static_cast<std::uint8_t>(zhong);
  item.mo = static_cast<std::uint8_t>(mo);
  return item;
}

}  // namespace

int MLiuRenEx::Heaven(int earth) const { return tianPan[FloorMod(earth, 12)].heaven; }

// Inverse of Heaven. The plate is a pure rotation, so the branch on position 0 fixes all other
// seats: with 3 there, branch 1 sits at 1 - 3 + 12 = 10, and Heaven(10) is 13 mod 12 = 1.
int MLiuRenEx::EarthUnder(int branch) const {
  return FloorMod(branch - tianPan[0].heaven + 12, 12);
}

// Each further transmission is the branch lying over the seat named by the one before. With 3 on
// position 0, chu 5 gives zhong 8 and mo 11.
TSanChuanItem MLiuRenEx::Chain(const char* rule, const std::string& subType, int chu) const {
  const int zhong = Heaven(chu);
  return MakeItem(rule, subType, chu, zhong, Heaven(zhong));
}

// Reads tianPan and siKe, so the plate and the lessons must be set before the call.
SiKeInfo MLiuRenEx::AnalyseSiKe() const {
  SiKeInfo info{};
  info.dayYang = IsYang(chartDay) ? 1 : 0;
  for (int i = 0; i < 4; ++i) {
    // Only the first lesson has a stem as its lower, the day stem; the others have branches, hence
    // the two element tables.
    const int lowerElement = i == 0 ? EngineNames::GanWuXing[siKe[0].lower % 10]
                                    : EngineNames::ZhiWuXing[siKe[i].lower % 12];
    const int upperElement = EngineNames::ZhiWuXing[siKe[i].upper % 12];
    // Element n overcomes n + 2 mod 5. A difference of 3 therefore means that the lower overcomes
    // the upper (rel 1), and 2 that the upper overcomes the lower (rel 2): lower 3 with upper 0
    // gives 3, and 3 + 2 comes round to 0.
    const int d = FloorMod(lowerElement - upperElement + 5, 5);
    info.rel[i] = d == 3 ? 1 : (d == 2 ? 2 : 0);
    if (info.rel[i] == 1) ++info.zeiCount;
    if (info.rel[i] == 2) ++info.keCount;
  }
  int best = 0;
  for (int i = 0; i < 4; ++i) {
    int same = 0;
    for (int j = 0; j < 4; ++j) {
      if (siKe[j].upper == siKe[i].upper) ++same;
    }
    best = std::max(best, same);
  }
  // Size of the largest group of equal uppers, 0 when all four differ. Uppers 3 5 5 7 give 2, and
  // so do two separate pairs such as 3 5 3 5.
  info.sameUpper = static_cast<std::uint8_t>(best > 1 ? best : 0);
  // As the plate is a rotation, 0 on position 0 means that each branch lies on its own seat, and 6
  // that it lies on the opposite one.
  info.fuYin = tianPan[0].heaven == 0 && tianPan[1].heaven == 1;
  info.fanYin = tianPan[0].heaven == 6 && tianPan[1].heaven == 7;
  return info;
}

// An empty list gives true without touching front(), so callers test for candidates first.
bool MLiuRenEx::IsAllSame(const std::vector<std::uint8_t>& branches) {
  return std::all_of(branches.begin(), branches.end(),
                     [&](std::uint8_t b) { return b == branches.front(); });
}

int MLiuRenEx::FindSanChuanItem(const std::vector<TSanChuanItem>& list,
                                const std::string& rule) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].rule == rule) return static_cast<int>(i);
  }
  return -1;
}

// Keeps lesson order and duplicates. Both matter later: a shared highest depth goes to the earlier
// lesson, and equal uppers count separately in the parity test.
std::vector<std::uint8_t> MLiuRenEx::PassCandidates(const SiKeInfo& info, int pass) const {
  std::vector<std::uint8_t> out;
  const int want = pass == 1 ? 1 : 2;
  for (int i = 0; i < 4; ++i) {
    if (info.rel[i] == want) out.push_back(siKe[i].upper);
  }
  return out;
}

// The passes exclude each other, since one overcoming lower is enough to put the rel 2 lessons out
// of play. Counts zei 2, ke 1 select pass 1; zei 0, ke 3 select pass 2; zei 1 selects neither and
// belongs to RuleZeiKe.
bool MLiuRenEx::PassApplies(const SiKeInfo& info, int pass) {
  return pass == 1 ? info.zeiCount >= 2 : (info.zeiCount == 0 && info.keCount >= 2);
}

// A single rel 1 lesson decides whatever the rel 2 lessons say: rel 0 1 2 0 takes lesson index 1,
// and the keCount of 1 only leaves off the second part of the subtype.
bool MLiuRenEx::RuleZeiKe(const SiKeInfo& info, std::vector<TSanChuanItem>& list) const {
  int lesson = -1;
  std::string sub;
  if (info.zeiCount == 1) {
    for (int i = 0; i < 4; ++i) {
      if (info.rel[i] == 1) lesson = i;
    }
    sub = EngineNames::kSubChongShen;
    if (info.keCount == 0) sub += EngineNames::kSubShiRu;
  } else if (info.zeiCount == 0 && info.keCount == 1) {
    for (int i = 0; i < 4; ++i) {
      if (info.rel[i] == 2) lesson = i;
    }
    sub = EngineNames::kSubYuanShou;
  }
  if (lesson < 0) return false;
  list.push_back(Chain(EngineNames::kRuleZeiKe, sub, siKe[lesson].upper));
  return true;
}

// Settles several candidates by the day's parity. On a yang day uppers 3 and 8 leave 3 as chu;
// uppers 3 and 5 both remain, so the result is false and RuleSheHai has to decide.
bool MLiuRenEx::RuleBiYong(const SiKeInfo& info, std::vector<TSanChuanItem>& list) const {
  for (int pass = 1; pass <= 2; ++pass) {
    if (!PassApplies(info, pass)) continue;
    std::vector<std::uint8_t> alike;
    for (std::uint8_t c : PassCandidates(info, pass)) {
      if (IsYang(c) == (info.dayYang == 1)) alike.push_back(c);
    }
    // Two lessons with the same upper count twice and decide nothing.
    if (alike.size() == 1) {
      list.push_back(Chain(EngineNames::kRuleBiYong,
                           pass == 1 ? EngineNames::kSubBiYong : EngineNames::kSubZhiYi,
                           alike.front()));
      return true;
    }
  }
  return false;
}

// Returns the candidate with the highest count, or -1 when all counts are equal. Counts 2 4 4
// return the second candidate, counts 3 3 return -1.
int MLiuRenEx::SheHaiDepth(const std::vector<std::uint8_t>& candidates, int pass) const {
  // Pass 1 counts what overcomes the candidate, pass 2 what the candidate overcomes.
  const int k = pass == 1 ? 3 : 2;
  std::vector<int> counts;
  for (std::uint8_t c : candidates) {
    const int target = (EngineNames::ZhiWuXing[c % 12] + k) % 5;
    int count = 0;
    // Walks from the seat the candidate lies on to its home position; the seat is counted, the
    // home is not. Branch 5 on seat 2 visits 2, 3 and 4, and a branch already at home counts 0.
    for (int p = EarthUnder(c); p != c % 12; p = (p + 1) % 12) {
      const std::int8_t* route = EngineNames::SheHaiRoute[p];
      if (EngineNames::ZhiWuXing[route[0]] == target) ++count;
      for (int slot = 1; slot < 3; ++slot) {
        // A negative slot holds no stem and must be tested before it is used as an index.
        if (route[slot] >= 0 && EngineNames::GanWuXing[route[slot]] == target) ++count;
      }
    }
    counts.push_back(count);
  }
  if (counts.empty() ||
      std::all_of(counts.begin(), counts.end(), [&](int n) { return n == counts.front(); })) {
    return -1;
  }
  const auto best = std::max_element(counts.begin(), counts.end());  // first of the highest
  return candidates[static_cast<std::size_t>(best - counts.begin())];
}

// Narrows the candidates by parity, then by depth if the setting asks for it, then by the class of
// their seat. It returns true whenever some lesson overcomes, because line-up by day parity
// supplies a chu when nothing else does.
bool MLiuRenEx::RuleSheHai(const SiKeInfo& info, std::vector<TSanChuanItem>& list) const {
  if (info.zeiCount == 0 && info.keCount == 0) return false;
  int chu = -1;
  for (int pass = 1; pass <= 2 && chu < 0; ++pass) {
    if (!PassApplies(info, pass)) continue;
    const std::vector<std::uint8_t> all = PassCandidates(info, pass);
    std::vector<std::uint8_t> cands;
    for (std::uint8_t c : all) {
      if (IsYang(c) == (info.dayYang == 1)) cands.push_back(c);
    }
    // With no candidate of the day's parity, all of them stay in play.
    if (cands.empty()) cands = all;

    if (iSheHai == 1) {
      const int r = SheHaiDepth(cands, pass);
      if (r != -1) {
        chu = r;
        break;
      }
    }
    // 孟 (寅 巳 申 亥), 仲 (子 卯 午 酉), 季 (丑 辰 未 戌): earth position mod 3 = 0, 1, 2.
    for (int cls = 0; cls < 3; ++cls) {
      std::vector<std::uint8_t> taken;
      for (std::uint8_t c : cands) {
        if (EarthUnder(c) % 3 == cls) taken.push_back(c);
      }
      // Two lessons with the same upper share one seat and still give one answer; different
      // branches in a class leave it undecided and the next class is tried. With 5 on seat 3 and 7
      // on seat 5, class 0 holds only 5, which becomes chu.
      if (!taken.empty() && IsAllSame(taken)) {
        chu = taken.front();
        break;
      }
    }
  }
  if (chu < 0) chu = info.dayYang ? siKe[0].upper : siKe[2].upper;
  list.push_back(Chain(EngineNames::kRuleSheHai, std::string(), chu));
  return true;
}

bool MLiuRenEx::RuleYaoKe(const SiKeInfo& info, std::vector<TSanChuanItem>& list) const {
  if (info.zeiCount != 0 || info.keCount != 0) return false;
  const int stemElement = EngineNames::GanWuXing[FloorMod(chartDay, 10)];
  for (int pass = 1; pass <= 2; ++pass) {
    // Pass 1 (蒿矢): uppers that overcome the day stem; pass 2 (弹射): uppers it overcomes.
    const int want = (stemElement + (pass == 1 ? 3 : 2)) % 5;
    std::vector<std::uint8_t> cands;
    // The first lesson cannot match: its lower is the day stem itself, and its relation is already
    // known to be 0.
    for (int i = 0; i < 4; ++i) {
      if (EngineNames::ZhiWuXing[siKe[i].upper % 12] == want) cands.push_back(siKe[i].upper);
    }
    int chu = -1;
    if (cands.size() == 1) {
      chu = cands.front();
    } else if (cands.size() >= 2) {
      std::vector<std::uint8_t> alike;
      for (std::uint8_t c : cands) {
        if (IsYang(c) == (info.dayYang == 1)) alike.push_back(c);
      }
      if (alike.size() == 1) {
        chu = alike.front();
      } else if (alike.empty() && IsAllSame(cands)) {
        chu = cands.front();
      }
    }
    if (chu >= 0) {
      list.push_back(Chain(EngineNames::kRuleYaoKe,
                           pass == 1 ? EngineNames::kSubHaoShi : EngineNames::kSubDanShe, chu));
      return true;
    }
  }
  return false;
}

// Must run after RuleYaoKe, whose result it looks for in the list. With 3 on position 0, a yang
// day starts from Heaven(10) = 1, a yin day from EarthUnder(10) = 7.
bool MLiuRenEx::RuleMaoXing(const SiKeInfo& info, std::vector<TSanChuanItem>& list) const {
  if (info.zeiCount != 0 || info.keCount != 0 || info.sameUpper != 0 ||
      FindSanChuanItem(list, EngineNames::kRuleYaoKe) != -1) {
    return false;
  }
  const int ganShang = siKe[0].upper;
  const int zhiShang = siKe[2].upper;
  if (info.dayYang) {
    list.push_back(MakeItem(EngineNames::kRuleMaoXing, EngineNames::kSubHuShi,
                            Heaven(kBranchYou), zhiShang, ganShang));
  } else {
    list.push_back(MakeItem(EngineNames::kRuleMaoXing, EngineNames::kSubDongShe,
                            EarthUnder(kBranchYou), ganShang, zhiShang));
  }
  return true;
}

bool MLiuRenEx::RuleBieZe(const SiKeInfo& info, std::vector<TSanChuanItem>& list) const {
  if (info.zeiCount != 0 || info.keCount != 0 || info.sameUpper != 2 ||
      FindSanChuanItem(list, EngineNames::kRuleYaoKe) != -1) {
    return false;
  }
  const int s = FloorMod(chartDay, 10);
  const int b = FloorMod(chartDay, 12);
  const int ganShang = siKe[0].upper;
  // A yang day takes the branch over the seat of the stem paired with the day stem. A yin day uses
  // the day branch alone, without the plate: 丑 = 2 gives 巳 = 6.
  const int chu = info.dayYang ? Heaven(EngineNames::JiGongTab[CommonNames::TianGanHe[s]])
                               : (b + 4) % 12;  // next branch of the three-harmony group
  list.push_back(MakeItem(EngineNames::kRuleBieZe, std::string(), chu, ganShang, ganShang));
  return true;
}

// Applies when the day stem's seat is the day branch, which makes the first and third lessons
// share an upper. RuleBieZe may have fired too; this result is appended later and so prevails.
bool MLiuRenEx::RuleBaZhuan(const SiKeInfo& info, std::vector<TSanChuanItem>& list) const {
  const int s = FloorMod(chartDay, 10);
  const int b = FloorMod(chartDay, 12);
  if (info.zeiCount != 0 || info.keCount != 0 ||
      FindSanChuanItem(list, EngineNames::kRuleYaoKe) != -1 ||
      b != EngineNames::JiGongTab[s]) {
    return false;
  }
  const int ganShang = siKe[0].upper;
  // Two steps forward from the first upper, or two back from the fourth: 11 gives 1, and 1 gives
  // 11. Only the yin case can land on ganShang again.
  const int chu = info.dayYang ? (ganShang + 2) % 12 : (siKe[3].upper + 10) % 12;
  list.push_back(MakeItem(EngineNames::kRuleBaZhuan,
                          chu == ganShang ? EngineNames::kSubDuZu : "", chu, ganShang,
                          ganShang));
  return true;
}

// Lets the two special plates reuse the chu already found. GetSanChuan appends only one of these
// three rules, so the search order does not affect the result.
int MLiuRenEx::FirstChainChu(const SiKeInfo& info, const std::vector<TSanChuanItem>& list) {
  if (info.zeiCount + info.keCount == 0) return -1;
  for (const char* rule :
       {EngineNames::kRuleZeiKe, EngineNames::kRuleBiYong, EngineNames::kRuleSheHai}) {
    const int i = FindSanChuanItem(list, rule);
    if (i != -1) return list[static_cast<std::size_t>(i)].chu;
  }
  return -1;
}

bool MLiuRenEx::RuleFuYin(const SiKeInfo& info, std::vector<TSanChuanItem>& list) const {
  if (!info.fuYin) return false;
  const int s = FloorMod(chartDay, 10);
  const int ganShang = siKe[0].upper;
  const int zhiShang = siKe[2].upper;

  int chu = FirstChainChu(info, list);
  if (chu < 0) chu = info.dayYang ? ganShang : zhiShang;

  int zhong = Punish(chu);
  // A branch that punishes itself would repeat chu, so zhong moves to one of the two uppers.
  if (zhong == chu) zhong = (s == kStemYi || info.dayYang) ? zhiShang : ganShang;

  int mo;
  // 丁卯, 己卯 and 辛卯 (GanZhi 4, 16 and 28).
  if (chartDay == 4 || chartDay == 16 || chartDay == 28) {
    // On these days chu 卯 = 4 punishes 子 = 1, which punishes 卯 in turn; the opposite of 子, 1 + 6 =
    // 7, keeps mo from returning to chu.
    mo = (zhong + 6) % 12;
  } else {
    mo = Punish(zhong);
    if (mo == zhong) mo = (zhong + 6) % 12;
  }

  const char* sub;
  if (s == kStemGui) {
    sub = EngineNames::kSubBuYu;
  } else if (s == kStemYi) {
    sub = "";
  } else {
    sub = info.dayYang ? EngineNames::kSubZiRen : EngineNames::kSubZiXin;
  }
  list.push_back(MakeItem(EngineNames::kRuleFuYin, sub, chu, zhong, mo));
  return true;
}

bool MLiuRenEx::RuleFanYin(const SiKeInfo& info, std::vector<TSanChuanItem>& list) const {
  if (!info.fanYin) return false;
  const int b = FloorMod(chartDay, 12);
  const int ganShang = siKe[0].upper;
  const int zhiShang = siKe[2].upper;

  TSanChuanItem item;
  const int x = FirstChainChu(info, list);
  if (x >= 0) {
    // On a half-turned plate two steps lead back to the start: x = 3 gives 3, 9, 3.
    const int zhong = (x + 6) % 12;
    item = MakeItem(EngineNames::kRuleFanYin, EngineNames::kSubWuYi, x, zhong, (zhong + 6) % 12);
  } else if (chartDay == 44 || chartDay == 56) {  // 丁未, 己未
    item = MakeItem(EngineNames::kRuleFanYin, "", PostHorse(b), ganShang, ganShang);
  } else {
    item = MakeItem(EngineNames::kRuleFanYin, EngineNames::kSubWuQin, PostHorse(b), zhiShang,
                    ganShang);
  }
  if (chartDay == 5 || chartDay == 35) {  // 戊辰, 戊戌: 巳 亥 巳
    // Replaces whatever the branches above produced.
    item = MakeItem(EngineNames::kRuleFanYin, EngineNames::kSubWuYi, 6, 0, 6);
  }
  list.push_back(item);
  return true;
}

// Order is precedence, because the last appended result wins. The first three rules are
// alternatives; the later ones each test their own conditions. RuleYaoKe must precede the rules
// that look for it, and the two special plates come last to override the ordinary results.
TSanChuanItem MLiuRenEx::GetSanChuan(std::vector<TSanChuanItem>* all) {
  const SiKeInfo info = AnalyseSiKe();
  std::vector<TSanChuanItem> list;
  if (!RuleZeiKe(info, list) && !RuleBiYong(info, list)) RuleSheHai(info, list);
  RuleYaoKe(info, list);
  RuleMaoXing(info, list);
  RuleBieZe(info, list);
  RuleBaZhuan(info, list);
  RuleFuYin(info, list);
  RuleFanYin(info, list);

  TSanChuanItem result;
  if (list.empty()) {
    // Every plate finds a rule; should one not, the transmissions stay on 干上.
    result.chu = result.zhong = result.mo = siKe[0].upper;
  } else {
    result = list.back();
  }
  // The list is moved away only after result has been copied from its back.
  if (all != nullptr) *all = std::move(list);
  return result;
}
