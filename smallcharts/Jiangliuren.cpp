/*
 * Casts a six-palace plate from a lunar date, draws it on a canvas and writes the matching
 * sentences to a memo. Cast converts the date, has PaiPan fill the six Cells, then draws and
 * writes; Click, SetColor and SetTaiJi go on working with the Cells of the last cast. TaiJi, the
 * branch the relations are counted from, is the state the steps share: whatever moves it must
 * derive the relations again before the plate is drawn or the texts are written. Init comes first,
 * since it sets the canvas, the memo and the lines that ReadSection searches.
 */
#include "smallcharts/Jiangliuren.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <initializer_list>

#include "calendar/NameTables.h"
#include "platform/Files.h"

// Chinese texts are written in UTF-8 here and turned into GBK once, on first use.

namespace {

std::vector<AnsiString> Table(std::initializer_list<const char*> utf8) {
  std::vector<AnsiString> t;
  for (const char* s : utf8) t.push_back(gbk::FromUtf8(s));
  return t;
}

// Converts a UTF-8 literal to GBK. The cache compares addresses, not characters, so the argument
// must be a literal or constant that lives as long as the program; a reused buffer would give back
// its earlier text.
const AnsiString& T(const char* utf8) {
  // Few distinct literals pass here; each is converted once and kept.
  static std::deque<std::pair<const char*, AnsiString>> cache;  // references stay valid
  for (auto& e : cache)
    if (e.first == utf8) return e.second;
  cache.emplace_back(utf8, gbk::FromUtf8(utf8));
  return cache.back().second;
}

// Colours of the plate (0x00BBGGRR).
constexpr TJiangColor kWhite = 0xFFFFFF;
constexpr TJiangColor kBlack = 0x000000;
constexpr TJiangColor kSelectedFill = 0xF3E3CA;
constexpr TJiangColor kSelfColor = 0x0000FF;   // kin 自身, red
constexpr TJiangColor kKinColor = 0xFF0000;    // every other kin, blue
constexpr TJiangColor kWuXingRGB[5] = {0x000000, 0x008000, 0x0000FF, 0x00C0FF, 0xC0C0C0};

constexpr const char* kFontName = "宋体";
constexpr const char* kMeasureChar = "国";

bool IsEarthBranch(int z) { return z == 2 || z == 5 || z == 8 || z == 11; }

// Trim of the program's string library: blanks and control characters at both ends.
std::string TrimText(const std::string& s) {
  // The casts to unsigned char matter: where char is signed, bytes from 0x80 up are negative and
  // Chinese characters would be trimmed as blanks.
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// Case-blind comparison of two GBK texts: ASCII letters without regard to case, the two
// bytes of a Chinese character exactly (a trail byte may look like a letter).
bool SameTextNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    // A lead byte takes its trail byte with it. Folding the trail bytes too would make two
    // different characters equal whose trails are 0x41 and 0x61.
    if (gbk::IsLeadByte(x) && i + 1 < a.size()) {
      if (x != y || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Taking the array by reference keeps sizeof at 5: four bytes, which are two Chinese characters in
// GBK, and the closing zero. A longer word is cut.
void SetWord(char (&dst)[5], const AnsiString& word) {
  std::snprintf(dst, sizeof dst, "%s", word.c_str());
}

const char* const kRiShiFormat = "%s%s日加%s时：";
const char* const kMark = "★";
const char* const kLineEnd = "\r\n";

}  // namespace

namespace JiangNames {

const std::vector<AnsiString>& DiShenName() {
  static const auto t = Table({"大安", "留连", "速喜", "赤口", "小吉", "空亡"});
  return t;
}
const std::vector<AnsiString>& FiveStarName() {
  static const auto t = Table({"木星", "火星", "土星", "金星", "水星", "天空"});
  return t;
}
const std::vector<AnsiString>& LiuShenName() {
  static const auto t = Table({"玄武", "青龙", "朱雀", "勾陈", "螣蛇", "白虎"});
  return t;
}
const std::vector<AnsiString>& QinName() {
  // Indexed by GetQin: 0 is the 太极 itself, 1 to 5 are Relation's 0 to 4.
  static const auto t = Table({"自身", "兄弟", "子孙", "妻财", "官鬼", "父母"});
  return t;
}
const std::vector<AnsiString>& QinWordByStar() {
  static const auto t = Table({"兄弟", "儿子", "偏财", "偏职", "父亲"});
  return t;
}
const std::vector<AnsiString>& QinWordByGong() {
  static const auto t = Table({"姐妹", "女儿", "正财", "正职", "母亲"});
  return t;
}
const std::vector<AnsiString>& MarkName() {
  static const auto t = Table({"日", "时"});
  return t;
}
const std::vector<AnsiString>& LunarMonthName() {
  static const auto t =
      Table({"", "正", "二", "三", "四", "五", "六", "七", "八", "九", "十", "十一", "十二"});
  return t;
}
const std::vector<AnsiString>& LunarDayName() {
  static const auto t = Table({"",     "初一", "初二", "初三", "初四", "初五", "初六", "初七",
                               "初八", "初九", "初十", "十一", "十二", "十三", "十四", "十五",
                               "十六", "十七", "十八", "十九", "二十", "廿一", "廿二", "廿三",
                               "廿四", "廿五", "廿六", "廿七", "廿八", "廿九", "三十"});
  return t;
}

// r is what Relation gives. Relations 2 and 3 swap their sense with the sex (1 is male): 2 is 妻妾
// for a man and 小人 for a woman. isTaiJi tells the 太极 itself from another branch that also has
// relation 0.
AnsiString QinWordByZhi(int r, bool isTaiJi, int sex) {
  switch (r) {
    case 0: return isTaiJi ? T("自身") : T("朋友");
    case 1: return T("疾病");
    case 2: return sex == 1 ? T("妻妾") : T("小人");
    case 3: return sex == 1 ? T("小人") : T("夫君");
    case 4: return T("贵人");
  }
  return AnsiString();
}

const std::vector<AnsiString>& PersonalitySentence() {
  static const auto t = Table({
      "大安为人安稳，做事稳当，不毛草，为人精明，比较固执。",
      "留连性格不稳，或激或慢，懒惰，比较拧，比较喜欢钱，说话做事易反易复。",
      "速喜性格外向，活泼开朗，做事明朗，性格急躁，快人快语，口才好。",
      "赤口性格不好，脾气暴躁，有勇无谋，凡事艰难坎坷，凡事需要自己努力。",
      "小吉为人温顺和蔼，喜欢交际，做事有条有理，凡事比较顺利。",
      "空亡为人爱幻想，做事不踏实，没有定向，异想天开。",
  });
  return t;
}
const std::vector<AnsiString>& ShouKeSentence() {
  static const auto t = Table({
      "自身受克主自己不吉，求借无望，谋事不顺，诸事不顺利。",
      "兄弟受克主兄弟多灾多难，兄弟间不能相互帮助，无朋少友，没有真诚的朋友。",
      "子孙受克主子孙不吉，子孙多灾多难，诸事不顺利，多病灾。",
      "妻财受克主求财不顺，不利买卖经商，男子求婚不顺利。",
      "官鬼受克主求官求职不利，多是非，官讼之事败诉，女子求婚不顺利。",
      "父母受克主父母无能力，不能得祖业家产。无贵人，或贵人无能力帮你。",
  });
  return t;
}
const std::vector<AnsiString>& TianKongSentence() {
  static const auto t = Table({
      "天空临自身：看自身临喜神还是凶神，临喜神为好事成空，临凶神为凶事化无不凶。",
      "天空临兄弟：主兄弟空，无朋友。",
      "天空临子孙：主子孙空，无灾病。",
      "天空临妻财：主钱财空，或有外财。",
      "天空临官鬼：主事业空，无官职。",
      "天空临父母主父母空，无贵人。",
  });
  return t;
}

}  // namespace JiangNames

using namespace JiangNames;
using CommonNames::DiZhiName;
using CommonNames::DiZhiWuXing;
using CommonNames::TianGanName;

// ---- set-up ----

bool MJiangLiuRen::Init(MJiangCanvas* canvas, MJiangMemo* memo) {
  // If the file cannot be read, the canvas and memo are set all the same and Lines is empty:
  // plates are still drawn, and the texts are limited to the sentences built in above.
  Canvas = canvas;
  Memo = memo;
  Lines.clear();
  std::string data;
  if (!files::ReadFile(files::ProgramDir() + "resources/JiangRen.txt", data)) return false;
  LoadLines(data);
  return true;
}

void MJiangLiuRen::LoadLines(const std::string& text) {
  Lines.clear();
  std::size_t i = 0, start = 0;
  while (i < text.size()) {
    char c = text[i];
    // CR LF counts as one break, and so does a CR or LF alone. Text after the last break is still
    // a line, but a closing break adds no empty one: "a", CR LF, "b", CR LF gives two lines.
    if (c == '\r' || c == '\n') {
      Lines.push_back(text.substr(start, i - start));
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
    ++i;
  }
  if (start < text.size()) Lines.push_back(text.substr(start));
}

// ---- casting ----

bool MJiangLiuRen::Cast(const JiangLiuRenInput& input) {
  Input = input;
  SolarDate = DateTimeRec{};
  LunarDate = DateTimeRec{};
  LiChunYear = 0;
  // Nothing may stay from the last cast: AddMarker appends to the marks a cell already has, and a
  // date that fails to convert leaves an empty plate.
  for (auto& c : Cells) c = JiangPalace{};
  RiCell = ShiCell = ShiZhi = TaiJi = LiuNian = LiuYueZhi = 0;
  if (!ConvertDate()) return false;
  PaiPan();
  // The cell of the 太极 starts as the selected one, so that the texts have a palace to describe.
  // This has to follow PaiPan, which lays that branch on the plate.
  Input.Selected = CellOfZhi(TaiJi);
  Draw();
  if (Input.Mode < JiangTimeKe)
    ShowMingText();
  else
    ShowKeText();
  return true;
}

bool MJiangLiuRen::ConvertDate() {
  ErrorText.clear();
  std::string err;
  if (!Calendar.LunarToSolar(Input.LunarDate, SolarDate, Input.Leap != 0, err)) {
    ErrorText = err;
    return false;
  }
  DateTimeRec d = SolarDate;
  // From 23:00 the lunar date is that of the next day. The step works on a copy: SolarDate stays
  // as converted, and PaiPan takes the year from it.
  if (d.hour == 23) Calendar.NextDay(d);
  Calendar.SolarToLunar(d, LunarDate);
  return true;
}

void MJiangLiuRen::PaiPan() {
  DateTimeRec lichun{};
  Calendar.GetJieQiTime(SolarDate.year, 2, true, lichun);
  LiChunYear = SolarDate.year;
  // The year changes at the start of spring, not on 1 January: a birth in January 1984 counts as
  // 1983.
  if (Calendar.DateToJd(SolarDate) < Calendar.DateToJd(lichun)) --LiChunYear;

  int h = LunarDate.hour;
  // Two hours share a branch and the odd one opens the pair. 23 becomes 0 and gives 0 / 2 + 1 = 1
  // (子), as hour 0 does; 1 becomes 2 and gives 2 (丑); 21 becomes 22 and gives 12 % 12 = 0 (亥).
  if (h % 2 == 1) h = (h + 1) % 24;
  ShiZhi = static_cast<std::int16_t>((h / 2 + 1) % 12);
  // Place in the cycle of sixty, with age 1 in the birth year: 1 + 1984 + 6896 = 8881, and 8881 %
  // 60 = 1, the first of the cycle. Header takes the stem from it by % 10 and the branch by % 12.
  LiuNian = static_cast<std::int16_t>((Input.Age + LiChunYear + 6896) % 60);
  LiuYueZhi = static_cast<std::int16_t>((Input.LiuYue + 2) % 12);

  if (Input.Mode >= JiangTimeKe) {
    TaiJi = Input.Mode == JiangRandomKe ? static_cast<std::int16_t>(Input.Rand12 % 12) : ShiZhi;
    PaiKe();
  } else {
    TaiJi = ShiZhi;
    PaiMing();
    // The steps build on one another, each starting from the palace where the one before left the
    // 太极, and the numeric order of the modes decides how many run. The relations come last because
    // they depend on the final 太极.
    if (Input.Mode >= JiangDaYun) MoveDaYun();
    if (Input.Mode >= JiangLiuNian) MoveLiuNian();
    if (Input.Mode == JiangLiuYue) MoveLiuYue();
    CalcRelations();
  }
  InitTaiJi = TaiJi;
}

// Lays six branches, two apart, on consecutive palaces from p on, so the plate holds either the
// odd or the even branches. With p = 4 and b = 11, palaces 4, 5, 0, 1, 2, 3 get the branches 11,
// 1, 3, 5, 7, 9.
void MJiangLiuRen::LayBranches(int p, int b) {
  for (int k = 0; k < 6; ++k) {
    JiangPalace& c = CellOfPalace(p + k);
    c.DiShen = static_cast<std::uint8_t>((p + k) % 6);
    c.Zhi = static_cast<std::uint8_t>((b + 2 * k) % 12);
  }
}

void MJiangLiuRen::LayStars(int p) {
  for (int k = 0; k < 6; ++k) CellOfPalace(p + k).FiveStar = static_cast<std::uint8_t>(k);
}

void MJiangLiuRen::AddMarker(int m, int p) {
  JiangPalace& c = CellOfPalace(p);
  if (c.MarkCount < 3) c.Marks[c.MarkCount++] = static_cast<std::uint8_t>(m);
}

// Gives -1 for a branch that is not on the plate, as half of the twelve are not. The Move steps
// use the result as an index, so they need TaiJi to be on the plate when they start.
int MJiangLiuRen::CellOfZhi(int z) const {
  for (int i = 0; i < 6; ++i)
    if (Cells[i].Zhi == z) return i;
  return -1;
}

void MJiangLiuRen::PaiKe() {
  int a = ShiZhi == 0 ? 12 : ShiZhi;  // 子 1 .. 戌 11, 亥 12
  int c = 0;
  switch (Input.Mode) {
    case JiangTimeKe: c = LunarDate.day; break;
    case JiangNumberKe:
      c = static_cast<int>(Input.Number % 6);
      if (c == 0) c = 6;
      break;
    default:
      c = Input.Rand6;
      a = Input.Rand12;
      break;
  }
  int d = (c - 1) % 6;
  RiCell = DiShenToCell[d];
  AddMarker(0, d);
  // Counts a palaces on from d, with d itself as the first; 59 stands for -1 modulo 6. Day 15 at 寅
  // (a = 3) gives d = 14 % 6 = 2 and s = (3 + 2 + 59) % 6 = 4.
  int s = (a + d + 59) % 6;
  ShiCell = DiShenToCell[s];
  AddMarker(1, s);
  LayBranches(s, TaiJi);
  for (auto& cell : Cells) {
    cell.LiuShen = ZhiToLiuShen[cell.Zhi];
    cell.Qin = static_cast<std::uint8_t>(GetQin(cell.Zhi));
  }
  LayStars(d);
}

void MJiangLiuRen::PaiMing() {
  int a = ShiZhi == 0 ? 12 : ShiZhi;
  // Month, day and hour are counted on in turn, the next count starting on the palace where the
  // last one ended. Month 5, day 10, 亥 (a = 12): y = 4, r = 73 % 6 = 1, s = 72 % 6 = 0. The
  // branches are laid from s, the stars from r.
  int y = (LunarDate.month - 1) % 6;
  int r = (LunarDate.day + y + 59) % 6;
  int s = (a + r + 59) % 6;
  LayBranches(s, ShiZhi);
  for (auto& cell : Cells) {
    cell.LiuShen = ZhiToLiuShen[cell.Zhi];
    cell.Qin = static_cast<std::uint8_t>(GetQin(cell.Zhi));
  }
  LayStars(r);
}

void MJiangLiuRen::MoveDaYun() {
  int p = Cells[CellOfZhi(TaiJi)].DiShen;
  // One palace on for each full ten years: at 34 the 太极 moves three palaces. The branches stay
  // where they are, while the stars are laid again from the palace of the hour branch.
  TaiJi = CellOfPalace(p + Input.Age / 10).Zhi;
  LayStars(Cells[CellOfZhi(ShiZhi)].DiShen);
}

void MJiangLiuRen::MoveLiuNian() {
  int p = Cells[CellOfZhi(TaiJi)].DiShen;
  // Years into the decade. Ages below 10 count from 1, so ages 1, 10 and 20 give 0, and 34 gives
  // 4.
  int o = Input.Age >= 10 ? Input.Age % 10 : Input.Age - 1;
  TaiJi = static_cast<std::int16_t>(LiuNian % 12);
  LayBranches((p + o) % 6, TaiJi);
  LayStars(p);
}

void MJiangLiuRen::MoveLiuYue() {
  // Read before TaiJi changes and the branches move: p is the palace of the year's 太极, from which
  // the months are counted, month 1 being one palace on.
  int p = Cells[CellOfZhi(TaiJi)].DiShen;
  TaiJi = LiuYueZhi;
  LayBranches((p + Input.LiuYue) % 6, TaiJi);
  LayStars(p);
}

int MJiangLiuRen::Relation(int z) const {
  if (IsEarthBranch(z)) {
    // An earth branch against the 太极: one earth branch is its 兄弟, the other three share
    // one relation that depends on the 太极.
    struct Rule {
      int brother;
      int others;
    };
    static constexpr Rule rules[12] = {
        {2, 3},   // 亥: 丑 兄弟, the others 官鬼
        {5, 3},   // 子: 辰
        {-1, 0},  // 丑
        {5, 2},   // 寅: 辰, the others 妻财
        {8, 2},   // 卯: 未
        {-1, 0},  // 辰
        {8, 1},   // 巳: 未, the others 子孙
        {11, 1},  // 午: 戌
        {-1, 0},  // 未
        {11, 4},  // 申: 戌, the others 父母
        {2, 4},   // 酉: 丑
        {-1, 0},  // 戌
    };
    // A 太极 that is itself an earth branch has -1 here: the other earth branches are its 兄弟,
    // relation 0. With 亥 as the 太极, 丑 gives 0 and 未 gives 3.
    const Rule& rule = rules[TaiJi];
    if (rule.brother < 0 || z == rule.brother) return 0;
    return rule.others;
  }
  return (DiZhiWuXing[z] - DiZhiWuXing[TaiJi] + 5) % 5;
}

int MJiangLiuRen::GetQin(int z) const {
  if (z == TaiJi) return 0;
  return Relation(z) + 1;
}

void MJiangLiuRen::CalcWords(JiangPalace& cell) {
  // Emptied first, because a cell with 天空 or in 空亡 gets no word from that side; DrawMingCells
  // tests the first byte.
  cell.WordByStar[0] = cell.WordByZhi[0] = cell.WordByGong[0] = 0;
  int e = DiZhiWuXing[TaiJi];
  if (cell.FiveStar != StarTianKong)
    SetWord(cell.WordByStar, QinWordByStar()[(FiveStarWuXing[cell.FiveStar] - e + 5) % 5]);
  SetWord(cell.WordByZhi, QinWordByZhi(Relation(cell.Zhi), cell.Zhi == TaiJi, Input.Sex));
  if (cell.DiShen != GongKongWang)
    SetWord(cell.WordByGong, QinWordByGong()[(DiShenWuXing[cell.DiShen] - e + 5) % 5]);
}

void MJiangLiuRen::CalcRelations() {
  for (auto& cell : Cells) CalcWords(cell);
  for (auto& cell : Cells) {
    cell.LiuShen = ZhiToLiuShen[cell.Zhi];
    cell.Qin = static_cast<std::uint8_t>(GetQin(cell.Zhi));
  }
}

void MJiangLiuRen::ChangeTaiJi() {
  if (Input.ClickTaiJi) {
    if (Input.Selected < 0 || Input.Selected > 5 || Cells[Input.Selected].Zhi == TaiJi) return;
    TaiJi = Cells[Input.Selected].Zhi;
  } else {
    TaiJi = InitTaiJi;
    Input.Selected = CellOfZhi(TaiJi);
  }
  // The branches, stars and marks keep their places; what is counted from the 太极 is derived again.
  // The words exist for the chart modes alone.
  if (Input.Mode < JiangTimeKe) {
    CalcRelations();
  } else {
    for (auto& cell : Cells) cell.Qin = static_cast<std::uint8_t>(GetQin(cell.Zhi));
  }
  Refresh();
}

void MJiangLiuRen::Refresh() {
  Draw();
  if (Input.Mode < JiangTimeKe)
    ShowMingText();
  else
    ShowKeText();
}

void MJiangLiuRen::Click(int x, int y) {
  if (!(Left < x && x < Right && Top < y && y < Bottom)) return;
  if (CellW <= 0 || CellH <= 0) return;
  // The grid is rarely an exact multiple of its cells: the pixels between the last cell
  // and the right or bottom frame line belong to the last column or row.
  const int col = std::min((x - Left) / CellW, 2);
  const int row = std::min((y - Top) / CellH, 1);
  int cell = col + 3 * row;
  // A second click on the selected cell takes the selection off: -1 matches no cell in
  // DrawSelection and leaves the palace's own rows out of the texts.
  Input.Selected = cell == Input.Selected ? -1 : cell;
  Refresh();
  if (Input.Selected != -1 && Input.ClickTaiJi) ChangeTaiJi();
}

void MJiangLiuRen::SetColor(bool on) {
  Input.WuXingColor = on;
  Refresh();
}

void MJiangLiuRen::SetTaiJi(bool on) {
  Input.ClickTaiJi = on;
  ChangeTaiJi();
}

// ---- drawing ----

TJiangColor MJiangLiuRen::ElementColor(int element) const {
  if (element < 0 || element > 4) return kWuXingRGB[0];  // 天空 has no element: black
  return kWuXingRGB[element];
}

AnsiString MJiangLiuRen::Header() const {
  char buf[256];
  // Taken from LunarDate, so from 23:00 the day named is the next one, while the hour beside it
  // and the chart headings further down show the date as entered.
  const std::string dayName = LunarDayName()[LunarDate.day >= 1 && LunarDate.day <= 30 ? LunarDate.day : 0];
  const char* zhi = DiZhiName[ShiZhi];
  int hour = Input.LunarDate.hour;
  switch (Input.Mode) {
    case JiangTimeKe:
      std::snprintf(buf, sizeof buf, T("时间课:%s日%d时%s").c_str(), dayName.c_str(), hour, zhi);
      return buf;
    case JiangNumberKe:
      std::snprintf(buf, sizeof buf, T("数字课:%s日%d时%s %lld").c_str(), dayName.c_str(), hour, zhi,
                    static_cast<long long>(Input.Number));
      return buf;
    case JiangRandomKe:
      std::snprintf(buf, sizeof buf, T("随机课:%s日%d时%s %d-%d").c_str(), dayName.c_str(), hour, zhi,
                    Input.Rand6, Input.Rand12);
      return buf;
  }
  AnsiString s = Input.Sex == 1 ? T("男命") : T("女命");
  std::snprintf(buf, sizeof buf, " %d", Input.LunarDate.year);
  s += buf;
  s += T("年");
  int m = Input.LunarDate.month, d = Input.LunarDate.day;
  std::snprintf(buf, sizeof buf, T("%s%s月%s日").c_str(), Input.Leap ? T("闰").c_str() : "",
                LunarMonthName()[m >= 1 && m <= 12 ? m : 0].c_str(),
                LunarDayName()[d >= 1 && d <= 30 ? d : 0].c_str());
  s += buf;
  std::snprintf(buf, sizeof buf, T("%d时%s ").c_str(), hour, zhi);
  s += buf;
  switch (Input.Mode) {
    case JiangBenMing: s += T("本命"); break;
    case JiangDaYun:
      std::snprintf(buf, sizeof buf, T("%d岁大运").c_str(), Input.Age);
      s += buf;
      break;
    case JiangLiuNian:
      std::snprintf(buf, sizeof buf, T("%d岁 %s%s流年").c_str(), Input.Age, TianGanName[LiuNian % 10],
                    DiZhiName[LiuNian % 12]);
      s += buf;
      break;
    default:
      std::snprintf(buf, sizeof buf, T("%d岁 %s%s年%s流月").c_str(), Input.Age, TianGanName[LiuNian % 10],
                    DiZhiName[LiuNian % 12], DiZhiName[LiuYueZhi]);
      s += buf;
      break;
  }
  return s;
}

void MJiangLiuRen::Draw() {
  if (!Canvas) return;
  // Has to go first: it measures the cells that the next step draws in and paints over the old
  // picture.
  DrawFrame();
  if (Input.Mode >= JiangTimeKe)
    DrawKeCells();
  else
    DrawMingCells();
}

void MJiangLiuRen::DrawFrame() {
  MJiangCanvas& c = *Canvas;
  const AnsiString& guo = T(kMeasureChar);
  FontSize = 14;
  c.SetFont(T(kFontName), FontSize, true);
  CharW = c.TextWidth(guo);
  CharH = c.TextHeight(guo);

  Left = CharW;
  Right = c.Width() - CharW;
  Top = 3 * CharH;
  Bottom = c.Height() - CharH;
  CellW = (Right - Left) / 3;
  CellH = (Bottom - Top) / 2;

  c.SetBrush(kWhite, true);
  c.SetPen(kWhite, 1, true);
  c.Rectangle(0, 0, c.Width(), c.Height());
  c.SetBrush(kWhite, false);

  // Header and legend in the smaller size; the grid keeps the geometry measured above.
  c.SetFontSize(FontSize - 2);
  // From here on CharW and CharH belong to the smaller size; DrawKeCells takes its margins and
  // mark boxes from them.
  CharW = c.TextWidth(guo);
  CharH = c.TextHeight(guo);
  c.SetFontColor(kBlack);
  c.TextOut(Left, Top - 2 * CharH, Header());

  c.SetPen(kBlack, 1, true);
  // Five slots in a box seven characters wide, its lower edge half a character above the grid.
  // With CharW 16 the box is 112 wide and a slot 22, which puts a character 3 pixels into its
  // slot.
  int bl = Right - 7 * CharW, bt = Top - 2 * CharH - CharH / 2, br = Right, bb = bt + 2 * CharH;
  c.Rectangle(bl, bt, br, bb);
  int slot = (br - bl) / 5;
  int x = bl + (slot - c.TextWidth(guo)) / 2;
  int y = bt + ((bb - bt) - c.TextHeight(guo)) / 2;
  for (int e = 0; e < 5; ++e) {
    c.SetFontColor(kWuXingRGB[e]);
    c.TextOut(x, y, CommonNames::WuXingName[e]);
    x += slot;
  }

  c.SetPenWidth(2);
  c.Rectangle(Left, Top, Right + 1, Bottom + 1);
  int m = Top + (Bottom - Top) / 2;
  c.MoveTo(Left, m);
  c.LineTo(Right, m);
  for (int j = 1; j <= 2; ++j) {
    c.MoveTo(Left + j * CellW, Top);
    c.LineTo(Left + j * CellW, Bottom);
  }
  c.SetPenWidth(1);
}

void MJiangLiuRen::DrawSelection(int i, int x0, int y0) {
  // Runs before the cell's texts are drawn, since the fill would cover them.
  if (i != Input.Selected) return;
  MJiangCanvas& c = *Canvas;
  c.SetPen(kBlack, 1, false);
  c.SetBrush(kSelectedFill, true);
  // The frame line at the right and bottom of the right-hand column lies one pixel further
  // out, so that column's fill reaches one pixel further.
  int extra = i % 3 == 2 ? 1 : 0;
  c.Rectangle(x0 + 1, y0 + 1, x0 + CellW + extra, y0 + CellH + extra);
  c.SetBrush(kWhite, false);
  c.SetPen(kBlack, 1, true);
}

void MJiangLiuRen::DrawKeCells() {
  MJiangCanvas& c = *Canvas;
  const int band = CellH / 3, half = CellW / 2;
  for (int i = 0; i < 6; ++i) {
    const JiangPalace& p = Cells[i];
    int x0 = Left + (i % 3) * CellW, y0 = Top + (i / 3) * CellH;
    DrawSelection(i, x0, y0);

    // The palace name is measured in the size it is drawn in, so every name is centred.
    const AnsiString& gong = DiShenName()[p.DiShen];
    c.SetFontSize(FontSize + 5);
    int w = c.TextWidth(gong), h = c.TextHeight(gong);
    int gx = x0 + (CellW - w) / 2, gy = y0 + CellH - band + (band - h) / 2;
    c.SetFontColor(ElementColor(DiShenWuXing[p.DiShen]));
    c.TextOut(gx, gy, gong);
    c.SetFontSize(FontSize);

    c.SetFontColor(Input.WuXingColor ? ElementColor(DiZhiWuXing[p.Zhi]) : kBlack);
    c.TextOut(x0 + CharW / 3, gy, DiZhiName[p.Zhi]);

    const AnsiString& shen = LiuShenName()[p.LiuShen];
    h = c.TextHeight(shen);
    c.SetFontColor(Input.WuXingColor ? ElementColor(LiuShenWuXing[p.LiuShen]) : kBlack);
    c.TextOut(x0 + CharW / 3, y0 + band + (band - h) / 2, shen);

    const AnsiString& qin = QinName()[p.Qin];
    w = c.TextWidth(qin);
    h = c.TextHeight(qin);
    c.SetFontColor(p.Qin == 0 ? kSelfColor : kKinColor);
    c.TextOut(x0 + half + (half - w) / 2, y0 + band + (band - h) / 2, qin);

    const AnsiString& star = FiveStarName()[p.FiveStar];
    int sw = c.TextWidth(star), sh = c.TextHeight(star);
    int sx = x0 + CharW / 3, sy = y0 + (band - sh) / 2;
    c.SetFontColor(Input.WuXingColor ? ElementColor(FiveStarWuXing[p.FiveStar]) : kBlack);
    c.TextOut(sx, sy, star);

    if (p.MarkCount > 0) {
      int xs = sx + sw;
      // Shares the room right of the star among the marks and centres each in its share: in a cell
      // 120 wide, with the star ending at 40 and two marks, the step is 40 and the centres lie at
      // 60 and 100.
      int step = (CellW - (xs - x0)) / p.MarkCount;
      int cx = xs + step / 2, cy = sy + sh / 2;
      c.SetFontColor(kBlack);
      for (int k = 0; k < p.MarkCount; ++k) {
        int a = static_cast<int>(CharW * 0.7), b = static_cast<int>(CharH * 0.7);
        c.SetPen(kBlack, 1, true);
        c.SetBrush(kWhite, false);
        int l = cx - a, t = cy - b, r = cx + a, bt = cy + b;
        c.Rectangle(l, t, r, bt);
        const AnsiString& mark = MarkName()[p.Marks[k] < 2 ? p.Marks[k] : 0];
        c.TextOut(l + ((r - l) - c.TextWidth(mark)) / 2, t + ((bt - t) - c.TextHeight(mark)) / 2, mark);
        cx += step;
      }
    }
  }
}

void MJiangLiuRen::DrawMingCells() {
  MJiangCanvas& c = *Canvas;
  const int band = CellH / 3, half = CellW / 2, quarter = CharH / 4;
  c.SetFont(T(kFontName), FontSize, true);
  for (int i = 0; i < 6; ++i) {
    const JiangPalace& p = Cells[i];
    int x0 = Left + (i % 3) * CellW, y0 = Top + (i / 3) * CellH;
    auto leftX = [&](const std::string& s) { return x0 + (half - c.TextWidth(s)) / 2; };
    auto rightX = [&](const std::string& s) { return x0 + half + (half - c.TextWidth(s)) / 2; };
    DrawSelection(i, x0, y0);

    const AnsiString& gong = DiShenName()[p.DiShen];
    c.SetFontColor(ElementColor(DiShenWuXing[p.DiShen]));
    c.TextOut(leftX(gong), y0 + CellH - band + (band - c.TextHeight(gong)) / 2, gong);

    const AnsiString& shen = LiuShenName()[p.LiuShen];
    c.SetFontColor(Input.WuXingColor ? ElementColor(LiuShenWuXing[p.LiuShen]) : kBlack);
    c.TextOut(leftX(shen), y0 + CellH / 2 - c.TextHeight(shen) - quarter, shen);

    const std::string zhi = DiZhiName[p.Zhi];
    c.SetFontColor(Input.WuXingColor ? ElementColor(DiZhiWuXing[p.Zhi]) : kBlack);
    c.TextOut(leftX(zhi), y0 + CellH / 2 + quarter, zhi);

    const AnsiString& star = FiveStarName()[p.FiveStar];
    c.SetFontColor(Input.WuXingColor ? ElementColor(FiveStarWuXing[p.FiveStar]) : kBlack);
    c.TextOut(leftX(star), y0 + (band - c.TextHeight(star)) / 2, star);

    const AnsiString& qin = QinName()[p.Qin];
    // The cell of the 太极 shows one word at mid-height, since its WordByZhi would be 自身 again.
    if (p.Qin == 0) {
      c.SetFontColor(kSelfColor);
      c.TextOut(rightX(qin), y0 + CellH / 2 - c.TextHeight(qin) / 2, qin);
    } else {
      c.SetFontColor(kKinColor);
      c.TextOut(rightX(qin), y0 + CellH / 2 - c.TextHeight(qin) - quarter, qin);
      c.SetFontColor(kBlack);
      c.TextOut(rightX(p.WordByZhi), y0 + CellH / 2 + quarter, p.WordByZhi);
    }

    c.SetFontColor(kBlack);
    if (p.WordByStar[0])
      c.TextOut(rightX(p.WordByStar), y0 + (band - c.TextHeight(p.WordByStar)) / 2, p.WordByStar);
    if (p.WordByGong[0])
      c.TextOut(rightX(p.WordByGong), y0 + 2 * band + (band - c.TextHeight(p.WordByGong)) / 2, p.WordByGong);
  }
}

// ---- texts ----

bool MJiangLiuRen::ReadSection(const std::string& name, std::vector<AnsiString>& rows) const {
  rows.clear();
  bool found = false;
  const std::string endName = "[end]";
  for (const auto& line : Lines) {
    std::string s = TrimText(line);
    // Blank lines do not count as rows, so a row's index is its place among the filled lines.
    // Without an end line the section runs on to the end of the text.
    if (s.empty()) continue;
    if (!found) {
      if (SameTextNoCase(s, name)) found = true;
      continue;
    }
    if (SameTextNoCase(s, endName)) break;
    rows.push_back(s);
  }
  return found && !rows.empty();
}

namespace {

// "★" + the row + CR LF, or nothing when the section holds fewer rows than the index needs.
void AddRow(MJiangMemo& memo, const std::vector<AnsiString>& rows, int index) {
  if (index < 0 || index >= static_cast<int>(rows.size())) return;
  memo.Add(T(kMark) + rows[index] + kLineEnd);
}

}  // namespace

void MJiangLiuRen::ShowKeText() {
  if (!Memo) return;
  MJiangMemo& memo = *Memo;
  memo.Clear();
  std::vector<AnsiString> rows;

  // The day's and the hour's palace together pick the row: 2 and 4 give row 2 * 6 + 4 = 16. The
  // sentence is left out when both fall on one palace.
  if (RiCell != ShiCell && ReadSection("[DiShen_RiShi]", rows)) {
    int d = Cells[RiCell].DiShen, s = Cells[ShiCell].DiShen;
    if (d * 6 + s < static_cast<int>(rows.size())) {
      char buf[64];
      std::snprintf(buf, sizeof buf, T(kRiShiFormat).c_str(), T(kMark).c_str(), DiShenName()[d].c_str(),
                    DiShenName()[s].c_str());
      memo.Add(buf + rows[d * 6 + s] + kLineEnd);
    }
  }

  if (Input.Selected >= 0 && Input.Selected < 6) {
    const JiangPalace& p = Cells[Input.Selected];
    if (ReadSection("[DiShen_Def]", rows)) AddRow(memo, rows, p.DiShen);
    if (ReadSection("[LiuShenDef]", rows)) AddRow(memo, rows, p.LiuShen);
    // Tables with two keys hold six rows for each value of the first: 1 and 3 give row 1 * 6 + 3 =
    // 9.
    if (ReadSection("[LiuShen_Di]", rows)) AddRow(memo, rows, p.LiuShen * 6 + p.DiShen);
    if (ReadSection("[LiuShen_Qin]", rows)) AddRow(memo, rows, p.LiuShen * 6 + p.Qin);
    if (ReadSection("[Qin_DiShen]", rows)) AddRow(memo, rows, p.Qin * 6 + p.DiShen);
    if (ReadSection("[FiveStar_Def]", rows)) AddRow(memo, rows, p.FiveStar);
  }

  for (const auto& p : Cells)
    if (p.FiveStar == StarTianKong) {
      memo.Add(T(kMark) + TianKongSentence()[p.Qin] + kLineEnd);
      break;
    }
}

void MJiangLiuRen::ShowMingText() {
  if (!Memo) return;
  MJiangMemo& memo = *Memo;
  memo.Clear();
  std::vector<AnsiString> rows;

  for (const auto& p : Cells)
    if (p.Qin == 0) {
      memo.Add(T(kMark) + PersonalitySentence()[p.DiShen] + kLineEnd);
      break;
    }

  std::string shouKe;
  for (const auto& p : Cells) {
    if (p.FiveStar == StarTianKong) continue;
    // A difference of 3 means that the star's element overcomes the branch's. The elements are
    // compared directly, without Relation's rule for earth branches. Several cells may match, and
    // their sentences go out as one text.
    if ((FiveStarWuXing[p.FiveStar] - DiZhiWuXing[p.Zhi] + 5) % 5 == 3)
      shouKe += T(kMark) + ShouKeSentence()[p.Qin] + kLineEnd;
  }
  if (!shouKe.empty()) memo.Add(shouKe);

  for (const auto& p : Cells)
    if (p.FiveStar == StarTianKong) {
      memo.Add(T(kMark) + TianKongSentence()[p.Qin] + kLineEnd);
      break;
    }

  if (Input.Selected >= 0 && Input.Selected < 6) {
    const JiangPalace& p = Cells[Input.Selected];
    if (ReadSection("[M_Qin_DiShen]", rows)) AddRow(memo, rows, p.Qin * 6 + p.DiShen);
    if (ReadSection("[M_Shen_Qin]", rows)) AddRow(memo, rows, p.LiuShen * 6 + p.Qin);
    if (ReadSection("[M_Shen_DiShen]", rows)) AddRow(memo, rows, p.LiuShen * 6 + p.DiShen);
  }
}
