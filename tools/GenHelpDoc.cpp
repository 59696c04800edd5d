// Writes the help document that 相关知识 opens: the page template tools/HelpDoc.html.in
// with every example filled in by the program's own engines (charts cast by MLiuRenEx,
// dates by MYiDateEx, the spirits' tables by ShenSha::Rules), so that the page shows what
// the program computes. A template line "@name@" is replaced by the example of that name;
// an unknown name, or an example the template never uses, stops the run.
//
//   gen_help_doc TEMPLATE > resources/program/resources/Vorlanth.html
//   gen_help_doc --check PAGE TEMPLATE   exit 1, naming the first differing line, when PAGE
//                                        is not what TEMPLATE gives today
//
// The casts run in a throw-away program folder with an empty commentary table, so the
// output depends on nothing but the sources.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "calendar/Eras.h"
#include "calendar/NameTables.h"
#include "calendar/Yidateex.h"
#include "chart/EngineNames.h"
#include "chart/Liurenex.h"
#include "chart/ShenShaTables.h"
#include "platform/Files.h"
#include "platform/Gbk.h"
#include "platform/IniFile.h"
#include "platform/RichText.h"
#include "platform/StringRes.h"

namespace {

std::string G(const char* utf8) { return gbk::FromUtf8(utf8); }
std::string U(const std::string& gbkText) { return gbk::ToUtf8(gbkText); }

std::string Esc(const std::string& utf8) {
  std::string out;
  for (char c : utf8) {
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else if (c == '&') out += "&amp;";
    else out += c;
  }
  return out;
}

std::string Gan(int stem) { return U(TianGanName[FloorMod(stem, 10)]); }
std::string Zhi(int branch) { return U(DiZhiName[FloorMod(branch, 12)]); }
std::string GanZhi(int g) { return Gan(g) + Zhi(g); }

// ---- casting -------------------------------------------------------------------------

struct Settings {
  int gui157 = 0, yuejiang = 0, iDate = 0, ileft = 0, iSheHai = 0;
};

class Caster {
 public:
  Caster() : doc_(10), chart_(&doc_) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qv-helpdoc-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) {
      std::fprintf(stderr, "cannot make a temporary folder\n");
      std::exit(1);
    }
    dir_ = tmpl + "/";
    files::ForceDirectories(dir_ + "dat");
    files::SetProgramDir(dir_);
    SetResourceTable(TStringTable{});
  }
  ~Caster() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Casts the record with the settings; the pane holds the chart afterwards.
  MLiuRenEx& Cast(const TRecordData& r, const Settings& s) {
    if (!written_ || std::memcmp(&s, &last_, sizeof s) != 0) WriteSettings(s);
    if (!chart_.PaiPan(r)) {
      std::fprintf(stderr, "cast failed: %s\n", U(chart_.errText).c_str());
      std::exit(1);
    }
    return chart_;
  }
  const TRichDocument& Doc() const { return doc_; }

 private:
  void WriteSettings(const Settings& s) {
    TIniFile ini(dir_ + "dat/qmx.ini");
    ini.WriteInteger("set", "gui157", s.gui157);
    ini.WriteInteger("set", "yuejiang", s.yuejiang);
    ini.WriteInteger("set", "iDate", s.iDate);
    ini.WriteInteger("set", "ileft", s.ileft);
    ini.WriteInteger("set", "iSheHai", s.iSheHai);
    last_ = s;
    written_ = true;
  }

  Settings last_;
  bool written_ = false;
  std::string dir_;
  TRichDocument doc_;
  MLiuRenEx chart_;
};

Caster* caster = nullptr;

// The asker of every example: the input panel's own start values (某人, a man born in
// 1978, 诚心求问), at Beijing.
TRecordData BaseRecord() {
  TRecordData r;
  std::strcpy(r.name, G("某人").c_str());
  std::strcpy(r.event, G("诚心求问").c_str());
  std::strcpy(r.addrName, G("北京市-北京,").c_str());
  r.lon = 116.0f + 24.0f / 60.0f;
  r.lat = 39.0f + 54.0f / 60.0f;
  r.date = {2024, 3, 1, 6, 0};
  r.male = 1;
  r.birthYear = 1978;
  return r;
}

// The day list item of the other-casting dialog that holds the sixty-cycle day g.
std::uint8_t DayItem(int g) {
  const int group = FloorMod(g % 10 + 9, 10);  // 甲 0 .. 癸 9
  const int b = g % 12;
  const int k = group % 2 == 0 ? (b - 1) / 2 : FloorMod(b - 2, 12) / 2;
  return static_cast<std::uint8_t>(group * 7 + k);
}

constexpr int kExampleHour = 7;  // 午 (branch number and 占时 item alike): a day hour

// A lesson cast with 其它起课法 > 干上神起课: chart day g, branch over the day stem, hour 午;
// the month general is the one that puts the same plate over the hour.
TRecordData LessonRecord(int g, int ganShang) {
  TRecordData r = BaseRecord();
  r.keStyle = 2;
  r.ri2 = DayItem(g);
  r.ganShen2 = static_cast<std::uint8_t>(ganShang);
  r.zhanShi = kExampleHour;
  const int start = FloorMod(ganShang - EngineNames::JiGongTab[g % 10], 12);
  r.yueJiang2 = static_cast<std::uint8_t>(FloorMod(start + kExampleHour, 12));
  return r;
}

// Casts the lesson and gives the results of the rule chain in the order they came.
std::vector<TSanChuanItem> CastLesson(int g, int ganShang, int sheHai) {
  MLiuRenEx& m = caster->Cast(LessonRecord(g, ganShang), Settings{0, 0, 0, 0, sheHai});
  if (m.chartDay != g || m.siKe[0].upper != ganShang) {
    std::fprintf(stderr, "the lesson of %s with %s over the stem was not cast as asked\n", GanZhi(g).c_str(),
                 Zhi(ganShang).c_str());
    std::exit(1);
  }
  std::vector<TSanChuanItem> all;
  m.GetSanChuan(&all);
  return all;
}

// ---- chart text to HTML --------------------------------------------------------------

std::string ColourClass(TColor c) {
  switch (c) {
    case clBlue: return "b";
    case clRed: return "r";
    case clGreen: return "g";
    case clMaroon: return "m";
    default: return "";
  }
}

std::vector<std::string> PlainLines(const TRichDocument& doc) {
  std::vector<std::string> out;
  for (const TRichParagraph& p : doc.Paragraphs()) out.push_back(U(p.PlainText()));
  return out;
}

int FindLine(const TRichDocument& doc, const char* prefix, int from = 0) {
  const std::vector<std::string> lines = PlainLines(doc);
  for (int i = from; i < static_cast<int>(lines.size()); ++i)
    if (lines[i].rfind(prefix, 0) == 0) return i;
  std::fprintf(stderr, "no chart line starts with %s\n", prefix);
  std::exit(1);
}

// Paragraphs [from, to) as the lines of a <pre>, in the pane's colours and weights; empty
// lines at the end are left out, and with `tight` a run of empty lines shows as one.
std::string Pre(const TRichDocument& doc, int from, int to, bool tight = false) {
  const auto& paras = doc.Paragraphs();
  if (to > static_cast<int>(paras.size())) to = static_cast<int>(paras.size());
  while (to > from && paras[to - 1].PlainText().empty()) --to;
  std::string out = "<pre class=\"chart\">";
  for (int i = from; i < to; ++i) {
    if (tight && i > from && paras[i].PlainText().empty() && paras[i - 1].PlainText().empty()) continue;
    if (i > from) out += "\n";
    for (const TRichRun& run : paras[i].runs) {
      std::string text = Esc(U(run.text));
      const std::string c = ColourClass(run.attr.Color);
      if (run.attr.Style & fsBold) text = "<b>" + text + "</b>";
      if (!c.empty()) text = "<span class=\"" + c + "\">" + text + "</span>";
      out += text;
    }
  }
  return out + "</pre>\n";
}

std::string WholeChart(const TRichDocument& doc) { return Pre(doc, 0, 1 << 20); }

// From the month general line to the end of the plate.
std::string PlatePart(const TRichDocument& doc) {
  return Pre(doc, FindLine(doc, "    月将:"), FindLine(doc, "常用神煞："), true);
}

std::string ResultChain(const std::vector<TSanChuanItem>& all) {
  std::string out;
  for (const TSanChuanItem& item : all) {
    if (!out.empty()) out += "，";
    out += U(item.rule);
    if (!item.subType.empty()) out += "（" + U(item.subType) + "）";
  }
  return out;
}

// ---- the examples --------------------------------------------------------------------

using Example = std::function<std::string()>;
std::map<std::string, Example> examples;

std::string MainChart(int panStyle) {
  TRecordData r = BaseRecord();
  r.panStyle = static_cast<std::uint8_t>(panStyle);
  caster->Cast(r, Settings{});
  return panStyle == 0 ? WholeChart(caster->Doc()) : PlatePart(caster->Doc());
}

// ---- the common spirits' tables -------------------------------------------------------

// The tables are read off the engine's own rules: a table rule by its index, a rule on
// branch numbers by evaluating it for every value of the one input it depends on.
enum class Dim { kDayStem, kDayBranch, kWeek, kSeason, kMonth, kYearStem, kYearBranch, kCount };

int DimSize(Dim d) {
  switch (d) {
    case Dim::kDayStem: case Dim::kYearStem: return 10;
    case Dim::kWeek: return 6;
    case Dim::kSeason: return 4;
    default: return 12;
  }
}

// The inputs with one dimension set to its i-th value in reading order (甲 first, 子
// first, 正月 first); the rest stay at the base values.
ShenSha::Inputs Vary(ShenSha::Inputs in, Dim d, int i) {
  switch (d) {
    case Dim::kDayStem: in.Ds = (i + 1) % 10; break;
    case Dim::kDayBranch: in.Db = (i + 1) % 12; break;
    case Dim::kWeek: in.x = i; break;
    case Dim::kSeason: in.q = i; in.m = 3 * i + 1; in.Mb = (in.m + 2) % 12; break;
    case Dim::kMonth: in.m = i + 1; in.Mb = (i + 3) % 12; in.q = i / 3; break;
    case Dim::kYearStem: in.Ys = (i + 1) % 10; break;
    case Dim::kYearBranch: in.Yb = (i + 1) % 12; break;
    case Dim::kCount: break;
  }
  return in;
}

std::string Heading(Dim d, int i) {
  static const char* const weeks[6] = {"甲子旬", "甲戌旬", "甲申旬", "甲午旬", "甲辰旬", "甲寅旬"};
  static const char* const seasons[4] = {"春", "夏", "秋", "冬"};
  switch (d) {
    case Dim::kDayStem: case Dim::kYearStem: return Gan(i + 1);
    case Dim::kWeek: return weeks[i];
    case Dim::kSeason: return seasons[i];
    case Dim::kMonth: return Zhi(i + 3) + "月";
    default: return Zhi(i + 1);
  }
}

std::string SpiritName(const ShenSha::Rule& r) {
  const std::string f = r.format;
  return f.substr(0, f.find(':'));
}

std::string SpiritValue(const ShenSha::Rule& r, const ShenSha::Inputs& in) {
  if (r.by == ShenSha::By::kRule) return Zhi(r.rule(in));
  const int k = ShenSha::IndexOf(r.by, in);
  std::string v = std::string(r.names).substr(3 * k, 3);
  if (r.names2) v += std::string(r.names2).substr(3 * k, 3);
  return v;
}

Dim DimOf(const ShenSha::Rule& r, const ShenSha::Inputs& base) {
  switch (r.by) {
    case ShenSha::By::kMonthNo: case ShenSha::By::kMonthBranch: return Dim::kMonth;
    case ShenSha::By::kDayStem: return Dim::kDayStem;
    case ShenSha::By::kDayBranch: return Dim::kDayBranch;
    case ShenSha::By::kWeek: return Dim::kWeek;
    case ShenSha::By::kSeason: return Dim::kSeason;
    case ShenSha::By::kYearStem: return Dim::kYearStem;
    case ShenSha::By::kYearBranch: return Dim::kYearBranch;
    case ShenSha::By::kRule: break;
  }
  // The one dimension (besides the season, which follows the month) that moves the rule.
  std::vector<Dim> moving;
  for (Dim d : {Dim::kDayStem, Dim::kDayBranch, Dim::kWeek, Dim::kMonth, Dim::kYearStem, Dim::kYearBranch}) {
    std::set<int> seen;
    for (int i = 0; i < DimSize(d); ++i) seen.insert(r.rule(Vary(base, d, i)));
    if (seen.size() > 1) moving.push_back(d);
  }
  if (moving.size() != 1) {
    std::fprintf(stderr, "spirit %s does not follow one input\n", SpiritName(r).c_str());
    std::exit(1);
  }
  return moving[0];
}

std::string SpiritTables() {
  static const char* const titles[] = {"按日干", "按日支", "按日柱所在的旬", "按季节", "按月建", "按年干", "按年支"};
  const ShenSha::Inputs base = ShenSha::MakeInputs(1, 3, 1, 1);
  std::string out;
  for (int d = 0; d < static_cast<int>(Dim::kCount); ++d) {
    const Dim dim = static_cast<Dim>(d);
    std::string rows;
    for (const ShenSha::Rule& r : ShenSha::Rules) {
      if (DimOf(r, base) != dim) continue;
      rows += "<tr><th>" + SpiritName(r) + "</th>";
      for (int i = 0; i < DimSize(dim); ++i) rows += "<td>" + SpiritValue(r, Vary(base, dim, i)) + "</td>";
      rows += "</tr>\n";
    }
    if (rows.empty()) continue;
    out += "<table class=\"ss\"><caption>" + std::string(titles[d]) + "</caption>\n<tr><th></th>";
    for (int i = 0; i < DimSize(dim); ++i) out += "<th>" + Heading(dim, i) + "</th>";
    out += "</tr>\n" + rows + "</table>\n";
  }
  return out;
}

// ---- the engine's small tables -------------------------------------------------------

std::string TableRow(const std::string& head, const std::vector<std::string>& cells) {
  std::string out = "<tr><th>" + head + "</th>";
  for (const std::string& c : cells) out += "<td>" + c + "</td>";
  return out + "</tr>\n";
}

// The noble of each day stem by day and by night, and the lodging branch of each stem.
std::string StemTables() {
  std::vector<std::string> stems, day, night, lodge;
  for (int i = 1; i <= 10; ++i) {
    const int s = i % 10;
    stems.push_back(Gan(s));
    day.push_back(Zhi(EngineNames::GuiRenTab[0][s]));
    night.push_back(Zhi(EngineNames::GuiRenTab[1][s]));
    lodge.push_back(Zhi(EngineNames::JiGongTab[s]));
  }
  return "<table class=\"ss\">\n" + TableRow("日干", stems) + TableRow("昼贵", day) + TableRow("夜贵", night) +
         TableRow("寄宫", lodge) + "</table>\n";
}

std::string MonthGeneralTable() {
  std::vector<std::string> months, generals;
  for (int i = 0; i < 12; ++i) {
    const int b = (i + 3) % 12;  // from 寅
    months.push_back(Zhi(b) + "月");
    generals.push_back(Zhi(EngineNames::YueJiangTab[b]));
  }
  return "<table class=\"ss\">\n" + TableRow("月建", months) + TableRow("月将", generals) + "</table>\n";
}

// How often each rule decides over all 720 lessons, under each 涉害 setting.
std::string RuleCounts() {
  static const char* const rules[] = {"贼克", "比用", "涉害", "遥克", "昴星", "别责", "八专", "伏吟", "返吟"};
  std::map<std::string, int> count[2];
  int differ = 0;
  for (int g = 0; g < 60; ++g)
    for (int u = 0; u < 12; ++u) {
      TSanChuanItem last[2];
      for (int s = 0; s < 2; ++s) {
        last[s] = CastLesson(g, u, s).back();
        ++count[s][U(last[s].rule)];
      }
      if (last[0].chu != last[1].chu || last[0].zhong != last[1].zhong || last[0].mo != last[1].mo) ++differ;
    }
  std::vector<std::string> names, c0, c1;
  for (const char* r : rules) {
    names.push_back(r);
    c0.push_back(std::to_string(count[0][r]));
    c1.push_back(std::to_string(count[1][r]));
  }
  return "<table class=\"ss\">\n" + TableRow("规则", names) + TableRow("直取孟仲季", c0) +
         TableRow("算涉害深浅", c1) + "</table>\n<p>两种涉害算法下三传不同的课共 " + std::to_string(differ) +
         " 课。</p>\n";
}

// ---- calendar examples ---------------------------------------------------------------

std::string MonthName(MYiDateEx& cal, int month, bool leap) {
  std::string n = month == 1 ? "正月" : U(cal.NumToChinese(static_cast<std::int16_t>(month))) + "月";
  return (leap ? "闰" : "") + n;
}

std::string DateText(const DateTimeRec& d) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%d-%d-%d", d.year, d.month, d.day);
  return buf;
}

// The months of one lunar year: their first days and lengths.
std::string LunarYearMonths(int year) {
  MYiDateEx cal;
  std::string out = "<table class=\"cal\"><tr><th>农历月</th><th>初一（公历）</th><th>天数</th></tr>\n";
  DateTimeRec solar{static_cast<std::int16_t>(year), 1, 1, 12, 0}, lunar{};
  double jd = cal.DateToJd(solar);
  for (int n = 0; n < 420; ++n, jd += 1) {
    cal.JdToDate(jd, solar);
    std::int16_t len = 0;
    const bool leap = cal.SolarToLunarEx(solar, lunar, len);
    if (lunar.day != 1) continue;
    if (lunar.year != year) {
      if (lunar.year > year) break;
      continue;
    }
    out += "<tr><td>" + MonthName(cal, lunar.month, leap) + "</td><td>" + DateText(solar) + "</td><td>" +
           std::to_string(len) + "</td></tr>\n";
  }
  return out + "</table>\n";
}

std::string YearTerms(int year) {
  MYiDateEx cal;
  std::vector<JieQiRec> terms;
  cal.GetYearJieQi(year, terms);
  std::string out = "<table class=\"cal\"><tr><th>节</th><th>时刻</th><th>中气</th><th>时刻</th></tr>\n";
  for (std::size_t i = 0; i + 1 < terms.size() && terms[i].year != JieQiEndYear; i += 2) {
    out += "<tr>";
    for (std::size_t k = i; k < i + 2 && terms[k].year != JieQiEndYear; ++k) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%d-%d-%d %d:%02d", terms[k].year, terms[k].month, terms[k].day, terms[k].hour,
                    terms[k].minute);
      out += "<td>" + U(JieQiName[terms[k].index]) + "</td><td>" + buf + "</td>";
    }
    out += "</tr>\n";
  }
  return out + "</table>\n";
}

std::string EraExamples() {
  obb_class era;
  std::string out = "<table class=\"cal\"><tr><th>公历年</th><th>年号</th></tr>\n";
  for (int y : {-100, 618, 1127, 1644, 1912, 2024})
    out += "<tr><td>" + std::to_string(y <= 0 ? y - 1 : y) + "</td><td>" + Esc(U(era.GetNianHao(y))) + "</td></tr>\n";
  return out + "</table>\n";
}

std::string Caption(const std::string& text) { return "<p class=\"cap\">" + text + "</p>\n"; }

// The lesson of the rule search: every chart day in the order of the cycle from 甲子,
// every branch over the day stem from 子; the first lesson for which `pick` holds.
struct Lesson {
  int day = -1, ganShang = -1;
};

Lesson FindLesson(const std::function<bool(int day, int ganShang)>& pick) {
  for (int n = 1; n <= 60; ++n) {
    for (int k = 1; k <= 12; ++k)
      if (pick(n % 60, k % 12)) return {n % 60, k % 12};
  }
  std::fprintf(stderr, "no lesson for a rule example\n");
  std::exit(1);
}

std::string LessonExample(const Lesson& l, int sheHai, const std::string& setting = "") {
  const std::vector<TSanChuanItem> all = CastLesson(l.day, l.ganShang, sheHai);
  std::string caption = GanZhi(l.day) + "日，干上" + Zhi(l.ganShang);
  if (!setting.empty()) caption += "，" + setting;
  caption += "<br>规则：" + ResultChain(all);
  return "<div class=\"ex\">" + Caption(caption) + PlatePart(caster->Doc()) + "</div>\n";
}

// The header lines, pillars and month general line of a cast, from its first line.
std::string HeadPart(const TRichDocument& doc) {
  return Pre(doc, 0, FindLine(doc, "    月将:") + 1);
}

// 使用时间: the same moment at a place far west of Beijing under each time basis.
std::string TimeBasisExample() {
  TRecordData r = BaseRecord();
  std::strcpy(r.addrName, G("新疆-乌鲁木齐,").c_str());
  r.lon = 87.0f + 37.0f / 60.0f;
  r.lat = 43.0f + 50.0f / 60.0f;
  static const char* const names[3] = {"北京时间", "真太阳时", "地方时"};
  std::string out;
  for (int i = 0; i < 3; ++i) {
    caster->Cast(r, Settings{0, 0, i, 0, 0});
    out += "<div class=\"ex\">" + Caption(std::string("使用时间：") + names[i]) + HeadPart(caster->Doc()) + "</div>\n";
  }
  return out;
}

// 贵人: a 甲 day by day under both rules.
std::string NobleExample() {
  static const char* const names[2] = {"甲戊庚牛羊", "甲羊戊庚牛"};
  std::string out;
  for (int i = 0; i < 2; ++i) {
    caster->Cast(BaseRecord(), Settings{i, 0, 0, 0, 0});
    out += "<div class=\"ex\">" + Caption(std::string("贵人：") + names[i]) + PlatePart(caster->Doc()) + "</div>\n";
  }
  return out;
}

// 月将: a moment after the month's 节 and before its 中气.
std::string MonthGeneralExample() {
  TRecordData r = BaseRecord();
  r.date = {2024, 2, 10, 6, 0};
  static const char* const names[2] = {"以中气定", "以节入定"};
  std::string out;
  for (int i = 0; i < 2; ++i) {
    caster->Cast(r, Settings{0, i, 0, 0, 0});
    const TRichDocument& d = caster->Doc();
    out += "<div class=\"ex\">" + Caption(std::string("月将：") + names[i]) +
           Pre(d, FindLine(d, "节气："), FindLine(d, "    月将:") + 1) + "</div>\n";
  }
  return out;
}

// Ends with the rule (and the sub-type, when one is given) of the last result.
auto LastIs(const char* rule, const char* subType) {
  return [rule, subType](const std::vector<TSanChuanItem>& all, int) {
    if (all.empty() || U(all.back().rule) != rule) return false;
    return subType == nullptr || U(all.back().subType) == subType;
  };
}

auto OnDay(const char* rule, const char* subType, bool yang) {
  return [=](const std::vector<TSanChuanItem>& all, int day) {
    return LastIs(rule, subType)(all, day) && (day % 2 == 1) == yang;
  };
}

void RuleExample(const char* name, const std::function<bool(const std::vector<TSanChuanItem>&, int)>& pick) {
  examples[name] = [pick] {
    return LessonExample(FindLesson([&](int g, int u) { return pick(CastLesson(g, u, 0), g); }), 0);
  };
}

void AddRuleExamples() {
  RuleExample("rule-zeike-chongshen", LastIs("贼克", "重审"));
  RuleExample("rule-zeike-shiru", LastIs("贼克", "重审-始入"));
  RuleExample("rule-zeike-yuanshou", LastIs("贼克", "元首"));
  RuleExample("rule-biyong-biyong", LastIs("比用", "比用"));
  RuleExample("rule-biyong-zhiyi", LastIs("比用", "知一"));
  RuleExample("rule-yaoke-haoshi", LastIs("遥克", "蒿矢"));
  RuleExample("rule-yaoke-danshe", LastIs("遥克", "弹射"));
  RuleExample("rule-maoxing-yang", LastIs("昴星", "虎视转篷"));
  RuleExample("rule-maoxing-yin", LastIs("昴星", "冬蛇掩目"));
  RuleExample("rule-bieze-yang", OnDay("别责", nullptr, true));
  RuleExample("rule-bieze-yin", OnDay("别责", nullptr, false));
  RuleExample("rule-bazhuan-duzu", LastIs("八专", "独足"));
  RuleExample("rule-bazhuan", LastIs("八专", ""));
  RuleExample("rule-fuyin-ziren", LastIs("伏吟", "自任"));
  RuleExample("rule-fuyin-zixin", LastIs("伏吟", "自信"));
  RuleExample("rule-fuyin-buyu", LastIs("伏吟", "不虞"));
  RuleExample("rule-fuyin-yi", LastIs("伏吟", ""));
  RuleExample("rule-fanyin-wuyi", LastIs("返吟", "无依"));
  RuleExample("rule-fanyin-wuqin", LastIs("返吟", "无亲"));
  RuleExample("rule-fanyin-none", LastIs("返吟", ""));
  // 涉害: the first lesson whose transmissions differ between the two settings, cast
  // with each.
  examples["rule-shehai"] = [] {
    const Lesson l = FindLesson([](int g, int u) {
      const TSanChuanItem direct = CastLesson(g, u, 0).back(), depth = CastLesson(g, u, 1).back();
      return U(direct.rule) == "涉害" && U(depth.rule) == "涉害" && direct.chu != depth.chu;
    });
    return LessonExample(l, 0, "涉害法计算：直取孟仲季") + LessonExample(l, 1, "涉害法计算：算涉害深浅");
  };
}

}  // namespace

int main(int argc, char** argv) {
  std::string page, tmplPath;
  if (argc == 4 && std::strcmp(argv[1], "--check") == 0) {
    page = argv[2];
    tmplPath = argv[3];
  } else if (argc == 2) {
    tmplPath = argv[1];
  } else {
    std::fprintf(stderr, "usage: gen_help_doc TEMPLATE | gen_help_doc --check PAGE TEMPLATE\n");
    return 2;
  }
  Caster c;
  caster = &c;
  examples["chart-main"] = [] { return MainChart(0); };
  examples["chart-heng"] = [] { return MainChart(1); };
  examples["setting-idate"] = TimeBasisExample;
  examples["setting-gui157"] = NobleExample;
  examples["setting-yuejiang"] = MonthGeneralExample;
  examples["spirits-tables"] = SpiritTables;
  examples["table-stems"] = StemTables;
  examples["table-yuejiang"] = MonthGeneralTable;
  examples["rule-counts"] = RuleCounts;
  examples["cal-months-2023"] = [] { return LunarYearMonths(2023); };
  examples["cal-terms-2024"] = [] { return YearTerms(2024); };
  examples["cal-eras"] = EraExamples;
  AddRuleExamples();

  std::ifstream in(tmplPath);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", tmplPath.c_str());
    return 1;
  }
  std::string out, line;
  std::set<std::string> used;
  while (std::getline(in, line)) {
    if (line.size() > 2 && line.front() == '@' && line.back() == '@') {
      const std::string name = line.substr(1, line.size() - 2);
      auto it = examples.find(name);
      if (it == examples.end()) {
        std::fprintf(stderr, "unknown example %s\n", name.c_str());
        return 1;
      }
      used.insert(name);
      out += it->second();
    } else {
      out += line + "\n";
    }
  }
  for (const auto& [name, make] : examples)
    if (!used.count(name)) {
      std::fprintf(stderr, "example %s is not used by the template\n", name.c_str());
      return 1;
    }
  const std::string banner =
      "<!-- Generated by tools/GenHelpDoc.cpp from tools/HelpDoc.html.in; do not edit.\n"
      "     Regenerate: cmake --build build --target gen_help_doc &&\n"
      "     build/bin/gen_help_doc tools/HelpDoc.html.in > resources/program/resources/Vorlanth.html -->\n";
  out = banner + out;
  if (page.empty()) {
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
  }
  std::ifstream shipped(page, std::ios::binary);
  std::stringstream have;
  have << shipped.rdbuf();
  if (!shipped || have.str() != out) {
    // Name the first line that differs, so a stale example is found at once.
    std::istringstream a(have.str()), b(out);
    std::string la, lb;
    int n = 1;
    while (true) {
      const bool ga = static_cast<bool>(std::getline(a, la)), gb = static_cast<bool>(std::getline(b, lb));
      if (!ga && !gb) break;
      if (!ga || !gb || la != lb) {
        std::fprintf(stderr, "%s differs from the generator's output at line %d:\n  page:      %s\n  generated: %s\n",
                     page.c_str(), n, ga ? la.c_str() : "(end)", gb ? lb.c_str() : "(end)");
        break;
      }
      ++n;
    }
    return 1;
  }
  return 0;
}
