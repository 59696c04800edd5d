// The frame of a cast: settings, the checks of the stored or entered values, the chart
// time and four pillars, year of life and travelling year, and the chart text around the
// plate (header, pillars, month general, the two plate layouts, commentary and hint).
#include "chart/Liurenex.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "calendar/NameTables.h"
#include "chart/EngineNames.h"
#include "chart/SiZhu.h"
#include "platform/Files.h"
#include "platform/Gbk.h"
#include "platform/IniFile.h"
#include "platform/StringRes.h"

namespace {

// Texts of the chart, converted once to GBK.
struct ChartTexts {
  // The pane and the format calls take bytes, so each literal is converted as its member is
  // initialised; a text with % marks must keep them in the order and type of the arguments its
  // Format call passes.
  static std::string G(const char* utf8) { return gbk::FromUtf8(utf8); }

  // Errors of the time preparation.
  std::string errYear = G("年份在1900 - 2200之间");
  std::string errNoDate = G("不存在这个日期");
  std::string errRangeLunar = G("时间越界，年份在1900 - 2200之间");
  std::string errRangeSolar = G("时间越界，年份在1900-2200之间");
  // Errors of values that a stored case or a dialog may hold out of range.
  std::string errKeStyle = G("起课方式无效，只能是0、1或2");
  std::string errLunarFlag = G("农历标志无效，只能是0或1");
  std::string errTime = G("时间无效，时在0-23之间，分在0-59之间");
  std::string errZhanShi = G("占时无效，只能是正时法或子时至亥时");
  std::string errDay = G("所选的日干支无效");
  std::string errShi = G("所选的时辰无效");
  std::string errYueJiang = G("所选的月将无效");
  std::string errGanShen = G("所选的干上神无效");

  // Header.
  std::string asker = G("求测人：%s");
  std::string nianMing = G("(年命:%s%s");
  std::string xingNian = G("、行年:%s%s)，");
  std::string noXingNian = G(")，");
  std::string place = G("预测地:%s");
  std::string lunar = G("农历：");
  std::string year = G("%s年");
  std::string month = G(" %s月 ");
  std::string firstMonth = G(" 正月 ");
  std::string leap = G(" 闰");
  std::string day = G("%s日");
  std::string early = G("初");
  std::string hour = G(" %s时。");
  std::string event0 = G("\r\n占问事宜：%s\r\n");
  std::string lonLat = G("经度:%s,纬度:%s。\r\n");  // degrees with one decimal, OneDecimal
  std::string event1 = G("占问事宜：%s\r\n");
  std::string beijing = G("公历：%d年%d月%d日%d时%d分(北京时间)\r\n");
  std::string corrected = G("公历：%d年%d月%d日%d时%d分");
  std::string trueSolar = G("(真太阳时)\r\n");
  std::string localMean = G("(地方时)\r\n");
  std::string jie = G("节气：%s%d-%d %d:%d");
  std::string zhongQi = G("，%s%d-%d %d:%d");
  // The width in %4s counts bytes: a stem name of two GBK bytes gets two spaces in front, which
  // separates the four pillars.
  std::string pillars = G("干支：%s%s年%4s%s月%4s%s日%4s%s时");
  std::string general = G("    月将:%s    占时:%s%s日%s时");
  std::string voids = G("   (日空:%s、%s)\r\n");

  // Plate.
  std::string indent = G("　　　");  // I, the indent of the plate text
  std::string sp = G("　");
  std::string sp2 = G("　　");
  std::string sp4 = G("　　　　");
  std::string sp5 = G("　　　　　");
  std::string title = G("Vorlanth课盘：\r\n");
  std::string voidMark = G("◎");
  std::string xianKongMark = G("⊙");
  std::string heaven = G("天　");
  std::string earth = G("地　");
  std::string si = G("　四　　");
  std::string san = G("　　三　　");
  std::string ke = G("　课　　");
  std::string chuan = G("　　传　　");

  // Commentary and hint.
  std::string zhiZhi = G("\r\n\r\n御定Vorlanth直指：");
  std::string hint = G("【提示：◎=空亡，⊙=陷空】\r\n");
};

// Built on the first call and kept until the program ends, so the conversion does not run during
// static initialisation.
const ChartTexts& Tx() {
  static const ChartTexts texts;
  return texts;
}

// vsnprintf returns the length the full text needs without its NUL. Up to 1023 bytes fit the stack
// buffer; from 1024 on a second pass writes into a string of the exact size.
std::string FormatC(const char* fmt, ...) {
  char buf[1024];
  va_list ap;
  va_start(ap, fmt);
  int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  if (n < 0) return std::string();
  if (static_cast<std::size_t>(n) < sizeof buf) return std::string(buf, n);
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  // The first pass has used up the argument list, so it must be started again before the arguments
  // are read a second time.
  va_start(ap, fmt);
  std::vsnprintf(big.data(), big.size(), fmt, ap);
  va_end(ap);
  // Drops the extra byte that held the terminating NUL.
  big.resize(n);
  return big;
}

// Arguments go on through C varargs, where nothing checks them against the format: pass c_str() of
// a std::string, never the object itself.
template <class... Args>
std::string Format(const std::string& fmt, Args... args) {
  return FormatC(fmt.c_str(), args...);
}

// A number with one decimal and a decimal point whatever the C locale says (the window
// toolkit switches the process to the user's locale, where it may be a comma).
std::string OneDecimal(double v) {
  char buf[64];
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 1);
  // 116.38 gives "116.4". A number too long for the buffer gives an empty text instead of a cut
  // one.
  return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string();
}

// Stem and branch numbers can be taken straight from a sexagenary number, since 10 and 12 both
// divide 60: 13 gives stem 3 丙 and branch 1 子, thus 丙子. FloorMod keeps negative numbers inside the
// tables too.
const char* Gan(int stem) { return TianGanName[FloorMod(stem, 10)]; }
const char* Zhi(int branch) { return DiZhiName[FloorMod(branch, 12)]; }
const char* Jiang(int general) { return EngineNames::TianJiang[FloorMod(general, 12)]; }

// Every member that a cast writes; a failed cast puts them back, so the object keeps the
// previous chart and its times.
struct ChartSnapshot {
  DateTimeRec panTime, lunarTime, inTime;
  std::string lineText;
  double jdIn, jdZhongQi, jdJie, jdNextJie;
  std::int32_t ileft;
  std::uint8_t gui157, yuejiang, iDate, iSheHai;
  std::int16_t yearGZ, monthGZ, dayGZ, hourGZ;
  std::uint8_t yueJiang, chartDay, hourZhi;
  std::int16_t nianMing, xingNian;
  SanChuanEntry sanChuan[3];
  SiKeEntry siKe[4];
  TianPanCell tianPan[12];
  std::uint8_t kong1, kong2;
  TRecordPlain rec;
};

// The snapshot and the object name these members alike, so one copy serves both ways.
template <class Dst, class Src>
void CopyCastState(Dst& d, const Src& s) {
  // A member that a cast changes must stand both here and in ChartSnapshot, or a refused cast
  // would leave its new value beside the old chart. errText is left out on purpose of the copy,
  // because it has to survive the restore.
  d.panTime = s.panTime;
  d.lunarTime = s.lunarTime;
  d.inTime = s.inTime;
  d.lineText = s.lineText;
  d.jdIn = s.jdIn;
  d.jdZhongQi = s.jdZhongQi;
  d.jdJie = s.jdJie;
  d.jdNextJie = s.jdNextJie;
  d.ileft = s.ileft;
  d.gui157 = s.gui157;
  d.yuejiang = s.yuejiang;
  d.iDate = s.iDate;
  d.iSheHai = s.iSheHai;
  d.yearGZ = s.yearGZ;
  d.monthGZ = s.monthGZ;
  d.dayGZ = s.dayGZ;
  d.hourGZ = s.hourGZ;
  d.yueJiang = s.yueJiang;
  d.chartDay = s.chartDay;
  d.hourZhi = s.hourZhi;
  d.nianMing = s.nianMing;
  d.xingNian = s.xingNian;
  std::memcpy(d.sanChuan, s.sanChuan, sizeof d.sanChuan);
  std::memcpy(d.siKe, s.siKe, sizeof d.siKe);
  std::memcpy(d.tianPan, s.tianPan, sizeof d.tianPan);
  d.kong1 = s.kong1;
  d.kong2 = s.kong2;
  d.rec = s.rec;
}

ChartSnapshot TakeSnapshot(const MLiuRenEx& c) {
  ChartSnapshot s;
  CopyCastState(s, c);
  return s;
}

void RestoreSnapshot(MLiuRenEx& c, const ChartSnapshot& s) { CopyCastState(c, s); }

// Clears the derived values from yearGZ to kong2 before a cast.
void ClearDerived(MLiuRenEx& c) {
  // Only results are cleared; the settings, the times and the Julian days keep their values until
  // LoadSet, PrepareTime and CalcSiZhu write them.
  c.yearGZ = c.monthGZ = c.dayGZ = c.hourGZ = 0;
  c.yueJiang = c.chartDay = c.hourZhi = 0;
  c.nianMing = c.xingNian = 0;
  std::memset(c.sanChuan, 0, sizeof c.sanChuan);
  std::memset(c.siKe, 0, sizeof c.siKe);
  std::memset(c.tianPan, 0, sizeof c.tianPan);
  c.kong1 = c.kong2 = 0;
}

// The day list of the other-casting dialog has 70 items; every seventh is a separator.
bool IsDayItem(int item) { return item >= 0 && item < 70 && item % 7 != 6; }

// The values that later steps use as table indices or as plain numbers of a moment; a
// stored case or a dialog may hold anything there. Empty when all are usable.
std::string CheckRecord(const TRecordPlain& r) {
  // The first failing check decides the message. Day, hour, month general and upper are checked
  // only for the casting style that uses them; the year and the calendar date are left to
  // PrepareTime.
  const ChartTexts& t = Tx();
  if (r.keStyle > 2) return t.errKeStyle;
  if (r.lunar > 1) return t.errLunarFlag;
  if (r.date.hour < 0 || r.date.hour > 23 || r.date.minute < 0 || r.date.minute > 59) return t.errTime;
  if (r.zhanShi > 12) return t.errZhanShi;
  if (r.keStyle == 1) {
    if (!IsDayItem(r.ri1)) return t.errDay;
    if (r.shi1 > 11) return t.errShi;
    if (r.yueJiang1 > 11) return t.errYueJiang;
  } else if (r.keStyle == 2) {
    if (!IsDayItem(r.ri2)) return t.errDay;
    if (r.ganShen2 > 11) return t.errGanShen;
    if (r.yueJiang2 > 11) return t.errYueJiang;
  }
  return std::string();
}

bool YearInRange(int year) { return year >= 1900 && year <= 2200; }

// Branch of a clock hour: 23 and 0 give 子, 1 and 2 give 丑, ... 21 and 22 give 亥.
int HourBranch(int hour) {
  // An odd hour is moved up to the even hour in the middle of its double hour: 13 becomes 14, and
  // 14 / 2 + 1 = 8 is 未. 21 becomes 22, and 12 mod 12 = 0 is 亥.
  int h = hour;
  if (h % 2 != 0) h = (h + 1) % 24;
  return (h / 2 + 1) % 12;
}

}  // namespace

// The pane is only pointed to, so it must outlive this object. The settings stay 0 until LoadSet
// runs, which PaiPan does on each cast.
MLiuRenEx::MLiuRenEx(TRichEditSink* pane)
    : output(pane),
      panTime{},
      lunarTime{},
      inTime{},
      jdIn(0),
      jdZhongQi(0),
      jdJie(0),
      jdNextJie(0),
      ileft(0),
      gui157(0),
      yuejiang(0),
      iDate(0),
      iSheHai(0),
      yearGZ(0),
      monthGZ(0),
      dayGZ(0),
      hourGZ(0),
      yueJiang(0),
      chartDay(0),
      hourZhi(0),
      nianMing(0),
      xingNian(0),
      sanChuan{},
      siKe{},
      tianPan{},
      kong1(0),
      kong2(0),
      rec{} {}

MLiuRenEx::~MLiuRenEx() = default;

// Gives the moment as entered, in solar calendar form, and its Julian day. The solar time
// correction is not in it; that one is held in panTime.
double MLiuRenEx::GetPanTime(DateTimeRec& out) const {
  out = inTime;
  return jdIn;
}

void MLiuRenEx::JdToDate(double jd, DateTimeRec& out) { cal.JdToDate(jd, out); }

// PaiPan calls this after taking its snapshot, so settings changed in the file take effect at the
// next cast and a refused cast puts the former ones back. A key that is absent reads as 0.
void MLiuRenEx::LoadSet() {
  std::string dir = files::ProgramDir();
  if (dir.empty() || dir.back() != '/') dir += '/';
  TIniFile ini(dir + "dat/qmx.ini");
  // The four small settings keep the low byte of what the file holds.
  gui157 = static_cast<std::uint8_t>(ini.ReadInteger("set", "gui157", 0) & 0xFF);
  // Masking wraps instead of clamping: 258 is kept as 2, and -1 as 255.
  yuejiang = static_cast<std::uint8_t>(ini.ReadInteger("set", "yuejiang", 0) & 0xFF);
  iDate = static_cast<std::uint8_t>(ini.ReadInteger("set", "iDate", 0) & 0xFF);
  ileft = ini.ReadInteger("set", "ileft", 0);
  iSheHai = static_cast<std::uint8_t>(ini.ReadInteger("set", "iSheHai", 0) & 0xFF);
  // Only Beijing, true solar and local mean time exist; anything else is Beijing time.
  if (iDate > 2) iDate = 0;
}

// Turns a dialog list item into a sexagenary number. Each stem fills seven items, six days and a
// separator, and a stem pairs only with branches of its own parity: item 8 has g = 1 and k = 1, so
// stem 2 乙 with branch 4 卯.
std::uint8_t MLiuRenEx::DayItemToGanZhi(std::uint8_t item) {
  const int g = item / 7;  // 0 = 甲 .. 9 = 癸
  const int k = (item % 7) % 6;
  if (g % 2 == 0) return static_cast<std::uint8_t>(cal.GanZhiIndex(g + 1, static_cast<std::int16_t>(2 * k + 1)));
  // The tenth stem 癸 is number 0, hence the mod 10; the mod 12 turns branch 12 into 0 亥, as for
  // item 12, 乙亥.
  return static_cast<std::uint8_t>(cal.GanZhiIndex((g + 1) % 10, static_cast<std::int16_t>((2 * k + 2) % 12)));
}

// Fills inTime and jdIn with the entered moment, panTime with the clock the chart is cast for, and
// lunarTime with its lunar date. It needs rec and iDate set, and on false some of these members
// may already be changed, so PaiPan restores them.
bool MLiuRenEx::PrepareTime() {
  const ChartTexts& t = Tx();
  errText.clear();
  if (!YearInRange(rec.date.year)) {
    errText = t.errYear;
    return false;
  }
  const bool lunarInput = rec.lunar == 1;
  if (lunarInput) {
    std::string err;
    if (!cal.LunarToSolar(rec.date, panTime, rec.leap != 0, err)) {
      errText = err;
      return false;
    }
    // The lunar year runs past the solar one, so a date late in lunar 2200 can fall in solar 2201
    // and has to be refused here.
    if (!YearInRange(panTime.year)) {
      errText = t.errRangeLunar;
      return false;
    }
    // Copied before the correction below, so that inTime stays Beijing time and the header can
    // show both clocks.
    inTime = panTime;
    jdIn = cal.DateToJd(inTime);
  } else {
    if (!cal.IsValidDate(rec.date)) {
      errText = t.errNoDate;
      return false;
    }
    jdIn = cal.DateToJd(rec.date);
    panTime = rec.date;
    inTime = rec.date;
  }
  // Moves panTime by the longitude, which may change its date or even its year as well as the
  // clock.
  if (iDate != 0) cal.ToSolarTime(rec.lon, panTime, iDate);
  // From 23:00 on the lunar date is that of the next day. The step is made on a copy, so panTime
  // keeps its own date: 31 December 2200 at 23:30 gives a day in 2201 and is refused.
  DateTimeRec day = panTime;
  if (panTime.hour == 23) cal.NextDay(day);
  if (!YearInRange(day.year)) {
    errText = lunarInput ? t.errRangeLunar : t.errRangeSolar;
    return false;
  }
  const bool leapMonth = cal.SolarToLunar(day, lunarTime);
  // The lunar date may be that of the next day, but the clock shown beside it remains the one of
  // panTime.
  lunarTime.hour = panTime.hour;
  lunarTime.minute = panTime.minute;
  // Until here rec.leap told which month the user meant; from now on it tells whether the month
  // found is a leap month, for solar input too, and WriteHeader relies on that.
  rec.leap = leapMonth ? 1 : 0;
  return true;
}

// Needs the times from PrepareTime. The solar term moments are stored as Julian days, and
// WriteHeader turns them back into dates.
void MLiuRenEx::CalcSiZhu() {
  const TSiZhu p = CalcSiZhuOf(cal, inTime, jdIn, panTime);
  yearGZ = p.yearGZ;
  monthGZ = p.monthGZ;
  dayGZ = p.dayGZ;
  hourGZ = p.hourGZ;
  jdJie = cal.DateToJd(p.jie);
  jdZhongQi = cal.DateToJd(p.zhongQi);
  jdNextJie = cal.DateToJd(p.nextJie);
}

void MLiuRenEx::CalcNianMing() {
  // Year 4 is a 甲子 year, number 1, hence the 3: 1984 - 3 = 1981 leaves 1, again 甲子.
  nianMing = static_cast<std::int16_t>(FloorMod(rec.birthYear - 3, 60));
  const int y = panTime.year;
  int age = y - rec.birthYear + 1;
  // 6897 is 115 * 60 - 3, so this is the same number as y - 3. For 2024 it is 41, while in January
  // yearGZ is still 40 and the age is one less. CalcSiZhu must have run before.
  if (FloorMod(y + 6897, 60) != yearGZ) --age;  // before that year's 立春
  // Age counts the birth year as 1. A man starts at 3 丙寅 and goes forward a step a year, a woman
  // starts at 189 mod 60 = 9 壬申 and goes back. Outside 1 to 119 the value is -1, and the header
  // leaves it out.
  if (age >= 1 && age < 120)
    xingNian = static_cast<std::int16_t>(rec.male ? FloorMod(age + 2, 60) : FloorMod(190 - age, 60));
  else
    xingNian = -1;
}

// Has to come first among the writers: it empties the pane and sets the default size from which
// the plate title and the commentary heading take theirs.
void MLiuRenEx::WriteHeader() {
  const ChartTexts& t = Tx();
  TTextAttributes def = output->DefAttributes();
  output->Clear();
  def.Size = output->FontSize();
  def.Color = clBlack;
  def.Style = 0;
  output->SetDefAttributes(def);
  output->SetParagraphAlignment(taLeftJustify);
  output->SetParagraphFirstIndent(ileft);

  lineText = Format(t.asker, rec.name);
  lineText += Format(t.nianMing, Gan(nianMing), Zhi(nianMing));
  if (xingNian == -1)
    lineText += t.noXingNian;
  else
    lineText += Format(t.xingNian, Gan(xingNian), Zhi(xingNian));
  lineText += Format(t.place, rec.addrName);

  // The lunar date is collected in a and appended only after the solar one, which is made in b
  // further down.
  std::string a = t.lunar + Format(t.year, cal.NumToChinese(lunarTime.year).c_str());
  std::string b = Format(t.month, cal.NumToChinese(lunarTime.month).c_str());
  if (lunarTime.month == 1) b = t.firstMonth;
  // Both month texts begin with one ASCII space; it is cut off so that the leap mark, with its own
  // space, joins the month directly.
  if (rec.leap) b = t.leap + b.substr(1);
  a += b;
  b = Format(t.day, cal.NumToChinese(lunarTime.day).c_str());
  if (lunarTime.day >= 1 && lunarTime.day <= 10) b = t.early + b;
  a += b;
  a += Format(t.hour, Zhi(HourBranch(lunarTime.hour)));

  if (iDate == 0) {
    lineText += Format(t.event0, rec.event);
    b = Format(t.beijing, inTime.year, inTime.month, inTime.day, inTime.hour, inTime.minute);
  } else {
    lineText += Format(t.lonLat, OneDecimal(rec.lon).c_str(), OneDecimal(rec.lat).c_str());
    lineText += Format(t.event1, rec.event);
    b = Format(t.beijing, inTime.year, inTime.month, inTime.day, inTime.hour, inTime.minute);
    b += Format(t.corrected, panTime.year, panTime.month, panTime.day, panTime.hour, panTime.minute);
    if (iDate == 1) b += t.trueSolar;
    if (iDate == 2) b += t.localMean;
  }
  lineText += b;
  lineText += a;
  lineText += "\r\n";

  // Branch 3 寅 gives k = 1 and the names 2 and 3; branch 1 子 gives -1, wrapped to 11, and the
  // names 22 and 23. The even entry is the term that opens the month, the odd one its middle term.
  const int k = FloorMod(FloorMod(monthGZ, 12) - 2, 12);
  DateTimeRec jie{}, zhongQi{};
  JdToDate(jdJie, jie);
  JdToDate(jdZhongQi, zhongQi);
  lineText += Format(t.jie, JieQiName[2 * k], jie.month, jie.day, jie.hour, jie.minute);
  lineText += Format(t.zhongQi, JieQiName[2 * k + 1], zhongQi.month, zhongQi.day, zhongQi.hour, zhongQi.minute);
  output->LinesAdd(lineText);

  lineText = Format(t.pillars, Gan(yearGZ), Zhi(yearGZ), Gan(monthGZ), Zhi(monthGZ), Gan(dayGZ), Zhi(dayGZ),
                    Gan(hourGZ), Zhi(hourGZ));
  output->SetSelColor(clBlue);
  output->LinesAdd(lineText);
}

// Needs SetJiangRiShi and CalcKongWang done. It prints chartDay and hourZhi, the values the plate
// is cast with, not the day and hour pillars of the header.
void MLiuRenEx::WriteYueJiangLine() {
  const ChartTexts& t = Tx();
  lineText = Format(t.general, Zhi(yueJiang), Gan(chartDay), Zhi(chartDay), Zhi(hourZhi));
  lineText += Format(t.voids, Zhi(kong1), Zhi(kong2));
  output->SetSelColor(clRed);
  output->LinesAdd(lineText);
}

std::string MLiuRenEx::SanChuanText(int i, int width) const {
  const ChartTexts& t = Tx();
  const SanChuanEntry& c = sanChuan[i];
  // kin holds two facts: the last digit is the index of the kin, and 10 or more marks a void. 12
  // is thus 财 with ◎.
  std::string s = EngineNames::LiuQin[c.kin % 10];
  s += t.sp + Gan(c.ganZhi) + Zhi(c.ganZhi) + t.sp;
  s += std::string(Jiang(c.general)) + t.sp;
  int marks = 0;
  if (c.kin >= 10) {
    s += t.voidMark;
    ++marks;
  }
  if (c.xianKong == 1) {
    s += t.xianKongMark;
    ++marks;
  }
  // A full-width space stands in for each mark not used, so text placed after a line, and its
  // right edge, stay level with the other two.
  for (; marks < width; ++marks) s += t.sp;
  return s;
}

// The largest number of marks, 0 to 2, on one of the three transmissions; passed to SanChuanText
// as the common width.
int MLiuRenEx::SanChuanMarkWidth() const {
  int w = 0;
  for (const SanChuanEntry& c : sanChuan) {
    const int marks = (c.kin >= 10 ? 1 : 0) + (c.xianKong == 1 ? 1 : 0);
    if (marks > w) w = marks;
  }
  return w;
}

// The position counts characters from the start of the pane's text, not GBK bytes, so callers add
// up names and full-width spaces as one each.
void MLiuRenEx::MarkChar(int pos, TColor color) {
  output->SetSelStart(pos);
  output->SetSelLength(1);
  output->SetSelColor(color);
}

void MLiuRenEx::WritePlateTitle() {
  const ChartTexts& t = Tx();
  lineText = t.title;
  const int size = output->DefAttributes().Size + 2;
  output->SetSelColor(clBlue);
  output->SetSelStyle(fsBold);
  output->SetSelSize(size);
  output->LinesAdd(lineText);
}

// Writes the transmissions, then the lessons, then the square plate. All the Calc steps must be
// done, since it only reads their results.
void MLiuRenEx::WritePan() {
  const ChartTexts& t = Tx();
  WritePlateTitle();

  const int w = SanChuanMarkWidth();
  lineText.clear();
  for (int i = 0; i < 3; ++i) lineText += t.indent + SanChuanText(i, w) + "\r\n";
  output->SetSelColor(clGreen);
  output->LinesAdd(lineText);

  lineText = " \r\n";
  std::string generals = t.indent, uppers = t.indent, lowers = t.indent;
  // The lessons run from right to left, the first one at the right edge.
  for (int i = 3; i >= 0; --i) {
    generals += std::string(Jiang(siKe[i].general)) + t.sp;
    uppers += std::string(Zhi(siKe[i].upper)) + t.sp;
    // Only the first lesson stands on the day stem; the lowers of the other three are branches, so
    // the name table differs.
    lowers += std::string(i == 0 ? Gan(siKe[i].lower) : Zhi(siKe[i].lower)) + t.sp;
  }
  lineText += generals + "\r\n" + uppers + "\r\n" + lowers + "\r\n";
  output->SetSelColor(clBlue);
  output->LinesAdd(lineText);
  output->LinesAdd("\r\n");

  // The square plate: earth positions along the rows, with marks for the noble and the
  // heaven branches over the voids. Each cell is one character; `marks` holds positions
  // within the line.
  struct Mark {
    int pos;
    TColor color;
  };
  enum Cell { kGeneral, kHeaven };
  auto writeLine = [&](const std::vector<std::pair<int, Cell>>& cells, bool leadingSpace, bool spaced,
                       int gapAfter) {
    std::string line = t.indent;
    // Starts at 3 for the indent and must grow with each character added to line. In the top row
    // the cells fall at 4, 6, 8 and 10; in a side row at 3, 4, 10 and 11.
    int pos = 3;
    std::vector<Mark> marks;
    if (leadingSpace) {
      line += t.sp;
      ++pos;
    }
    for (std::size_t n = 0; n < cells.size(); ++n) {
      const int p = cells[n].first;
      if (cells[n].second == kGeneral) {
        line += Jiang(tianPan[p].general);
        if (tianPan[p].general == 0) marks.push_back({pos, clRed});
      } else {
        line += Zhi(tianPan[p].heaven);
        if (p == kong1 || p == kong2) marks.push_back({pos, clMaroon});
      }
      ++pos;
      if (spaced) {
        line += t.sp;
        ++pos;
      }
      // A gapAfter of -1 matches no cell, so those rows have no gap; 1 opens the empty middle of
      // the square after the second cell.
      if (static_cast<int>(n) == gapAfter) {
        line += t.sp5;
        pos += 5;
      }
    }
    // The length is read before the line is appended, which makes it the start of that line; the
    // marks can be coloured only once the text is there.
    const int start = output->TextLength();
    output->LinesAdd(line);
    for (const Mark& m : marks) MarkChar(start + m.pos, m.color);
  };
  // Earth positions: 巳 6, 午 7, 未 8, 申 9, 辰 5, 酉 10, 卯 4, 戌 11, 寅 3, 丑 2, 子 1, 亥 0.
  writeLine({{6, kGeneral}, {7, kGeneral}, {8, kGeneral}, {9, kGeneral}}, true, true, -1);
  // Generals stand on the outer side and heaven branches on the inner one, so the top has its
  // generals first and the bottom has them last.
  writeLine({{6, kHeaven}, {7, kHeaven}, {8, kHeaven}, {9, kHeaven}}, true, true, -1);
  writeLine({{5, kGeneral}, {5, kHeaven}, {10, kHeaven}, {10, kGeneral}}, false, false, 1);
  writeLine({{4, kGeneral}, {4, kHeaven}, {11, kHeaven}, {11, kGeneral}}, false, false, 1);
  writeLine({{3, kHeaven}, {2, kHeaven}, {1, kHeaven}, {0, kHeaven}}, true, true, -1);
  writeLine({{3, kGeneral}, {2, kGeneral}, {1, kGeneral}, {0, kGeneral}}, true, true, -1);
  output->LinesAdd("\r\n");
}

// Writes the plate as three rows of twelve columns, then the lessons with the transmissions beside
// them. Each row opens with two characters, so column c stands at character 2 + 2 * c in all
// three.
void MLiuRenEx::WriteHengPan() {
  const ChartTexts& t = Tx();
  WritePlateTitle();

  // Earth positions 子 丑 .. 戌 亥 from left to right; each cell is a name and a space.
  auto posAt = [](int column) { return (column + 1) % 12; };
  std::string line = t.sp2;
  int start = output->TextLength();
  for (int c = 0; c < 12; ++c) line += std::string(Jiang(tianPan[posAt(c)].general)) + t.sp;
  output->LinesAdd(line);
  int nobleColumn = -1;
  for (int c = 0; c < 12; ++c)
    if (tianPan[posAt(c)].general == 0) {
      nobleColumn = c;
      MarkChar(start + 2 + 2 * c, clRed);
    }

  line = t.heaven;
  start = output->TextLength();
  for (int c = 0; c < 12; ++c) line += std::string(Zhi(tianPan[posAt(c)].heaven)) + t.sp;
  output->LinesAdd(line);
  // The heaven branch under the noble is marked as well, in the column found in the row above.
  if (nobleColumn >= 0) MarkChar(start + 2 + 2 * nobleColumn, clRed);

  line = t.earth;
  start = output->TextLength();
  for (int c = 0; c < 12; ++c) line += std::string(Zhi(posAt(c))) + t.sp;
  output->LinesAdd(line);
  // Here the voids are marked on the earth branches themselves, while the square plate, which has
  // no earth row, marks the heaven branches over them.
  for (int c = 0; c < 12; ++c)
    if (posAt(c) == kong1 || posAt(c) == kong2) MarkChar(start + 2 + 2 * c, clMaroon);
  output->LinesAdd("\r\n");

  const int w = SanChuanMarkWidth();
  line = t.sp4;
  // Unlike in WritePan the lessons run from left to right. The opening, four cells and the middle
  // text take 4 + 8 + 5 characters in each row, so the three transmissions start at the same
  // column.
  for (int i = 0; i < 4; ++i) line += std::string(Jiang(siKe[i].general)) + t.sp;
  line += t.sp5 + SanChuanText(0, w);
  output->LinesAdd(line);
  line = t.si;
  for (int i = 0; i < 4; ++i) line += std::string(Zhi(siKe[i].upper)) + t.sp;
  line += t.san + SanChuanText(1, w);
  output->LinesAdd(line);
  line = t.ke;
  for (int i = 0; i < 4; ++i) line += std::string(i == 0 ? Gan(siKe[i].lower) : Zhi(siKe[i].lower)) + t.sp;
  line += t.chuan + SanChuanText(2, w);
  output->LinesAdd(line);
  output->LinesAdd("\r\n");
}

void MLiuRenEx::WriteCommentary() {
  const ChartTexts& t = Tx();
  const int size = output->DefAttributes().Size + 3;
  output->SetSelColor(clBlue);
  output->SetSelStyle(fsBold);
  output->SetSelSize(size);
  output->LinesAdd(t.zhiZhi);
  const int id = ZhiZhiTextId(chartDay, siKe[0].upper);
  // A commentary is stored as two consecutive strings, joined here without anything between them.
  output->LinesAdd(LoadResString(id) + LoadResString(id + 1));
  output->LinesAdd(t.hint);
}

int MLiuRenEx::ZhiZhiTextId(int dayGanZhi, int ganShang) {
  // Twelve uppers for each of sixty days, two ids apiece: day 1 with upper 3 gives 100 + 2 * 15 =
  // 130, and 131 for the second half. The last pair is 1538 and 1539.
  return 100 + 2 * (FloorMod(dayGanZhi, 60) * 12 + FloorMod(ganShang, 12));
}

// Casts one record and writes it to the pane. On false errText holds the reason, and the former
// chart is kept both in the members and on the pane, because the pane is first touched after the
// last check.
bool MLiuRenEx::PaiPan(const TRecordData& record) {
  const std::string refused = CheckRecord(record);
  if (!refused.empty()) {
    errText = refused;
    return false;
  }
  const ChartSnapshot before = TakeSnapshot(*this);

  // Takes only the plain part; the strings of the record are not needed for a cast.
  rec = static_cast<const TRecordPlain&>(record);
  ClearDerived(*this);
  LoadSet();
  // From here on ri1 and ri2 hold sexagenary numbers instead of list items, so this must run just
  // once per cast, after CheckRecord has seen the items.
  rec.ri1 = DayItemToGanZhi(rec.ri1);
  rec.ri2 = DayItemToGanZhi(rec.ri2);
  if (!PrepareTime()) {
    const std::string why = errText;
    RestoreSnapshot(*this, before);
    errText = why;
    return false;
  }
  CalcSiZhu();
  CalcNianMing();

  // The chart is a few dozen appends and marks; a shown pane brings it on screen once.
  struct HeldPane {
    // The destructor ends the update on every way out, an exception included; otherwise the pane
    // could stay held.
    TRichEditSink* pane;
    explicit HeldPane(TRichEditSink* p) : pane(p) { pane->BeginUpdate(); }
    ~HeldPane() { pane->EndUpdate(); }
    HeldPane(const HeldPane&) = delete;
    HeldPane& operator=(const HeldPane&) = delete;
  } held(output);

  WriteHeader();
  // Sets the month general, day and hour of the plate; the voids follow because they are taken
  // from chartDay.
  SetJiangRiShi();
  CalcKongWang();
  WriteYueJiangLine();

  CalcTianPan();
  CalcSiKe();
  CalcSanChuan();
  if (rec.panStyle == 0)
    WritePan();
  else
    WriteHengPan();
  WriteShenSha();
  WriteCommentary();

  // Puts the caret at the top so that the chart is shown from its header; held is released after
  // this, on return.
  output->SetFocus();
  output->SetSelStart(0);
  output->SetSelLength(0);
  output->ScrollCaret();
  return true;
}
