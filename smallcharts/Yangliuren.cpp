/*
 * Turns a lunar moment into four start numbers and paints the resulting dial. Cast runs CheckDate,
 * CalcSiZhu, TurnRings and Draw in that order, and each step reads members that an earlier one
 * left: the corrected date, the pillar indices, then Sectors. StartNumbers is where the casting
 * styles part; after it, all styles share one path. In the drawing half, DrawDial must come before
 * DrawSectors, because it clears the picture and sets the centre and radius that all later
 * positions are measured from.
 */
#include "smallcharts/Yangliuren.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "calendar/NameTables.h"
#include "chart/SiZhu.h"
#include "platform/Files.h"
#include "smallcharts/Jiangliuren.h"

namespace {

const char* const kYearOutOfRange = "时间越界，年份在1800 - 2300之间";
const char* const kFontName = "宋体";

// Converts UTF-8 literals to GBK. The list must not hold more than N items, as the writes are not
// bounded; a shorter list leaves the remaining entries empty.
template <std::size_t N>
std::array<AnsiString, N> GbkTable(std::initializer_list<const char*> utf8) {
  std::array<AnsiString, N> t;
  std::size_t i = 0;
  for (const char* s : utf8) t[i++] = gbk::FromUtf8(s);
  return t;
}

// Colours as 0x00BBGGRR, the program's colour form.
constexpr std::uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0x0000FF,
                        kGreen = 0x008000, kBlue = 0xFF0000;

// Red sits in the low byte, so 0x0000FF gives QColor(255, 0, 0).
QColor FromColorRef(std::uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

bool YearInRange(int y) { return y >= 1800 && y <= 2300; }

// Remainder that is not negative for a positive m, unlike the built-in operator: Mod(-1, 12) is
// 11. TurnRings needs this, since a negative start could give a negative index.
int Mod(int a, int m) { return ((a % m) + m) % m; }

// Point sizes become pixel heights as on a 96-dpi screen, whatever the picture's own
// resolution, so the dial has the same geometry on every machine.
void SetFont(QPainter& p, int pointSize) {
  QFont f(QString::fromUtf8(kFontName));
  // Adding 36, half of 72, rounds to the nearest pixel: 14 points give 1380 / 72 = 19, and 9
  // points give 12.
  f.setPixelSize((pointSize * 96 + 36) / 72);
  f.setBold(true);
  p.setFont(f);
}

int TextW(QPainter& p, const AnsiString& s) {
  return QFontMetrics(p.font()).horizontalAdvance(QString::fromStdString(gbk::ToUtf8(s)));
}
int TextH(QPainter& p) { return QFontMetrics(p.font()).height(); }

// Text with its cell's top-left corner at (x, y).
void TextOut(QPainter& p, int x, int y, const AnsiString& s) {
  // drawText takes the baseline, so the ascent is added to make y the top of the cell.
  p.drawText(x, y + QFontMetrics(p.font()).ascent(), QString::fromStdString(gbk::ToUtf8(s)));
}

}  // namespace

namespace YangNames {

const std::array<AnsiString, 6>& LiuDaoName() {
  static const auto t = GbkTable<6>({"人道", "修罗", "佛道", "畜道", "仙道", "鬼道"});
  return t;
}
const std::array<AnsiString, 6>& GongPairName() {
  static const auto t = GbkTable<6>({"事命", "田奴", "财夫", "疾兄", "驿子", "福父"});
  return t;
}
const std::array<AnsiString, 6>& YangLiuShenName() {
  static const auto t = GbkTable<6>({"青龙", "腾蛇", "朱雀", "白虎", "勾陈", "玄武"});
  return t;
}
const std::array<AnsiString, 6>& YangSectorLabel() {
  // Record r carries the two numbers that leave r when divided by 6: 6 and 12 in record 0, 1 and 7
  // in record 1. This matches the a[m] % 6 of TurnRings, so the order must not change.
  static const auto t = GbkTable<6>({"６巳亥１２", "１子午７", "２丑未８", "３寅申９",
                                     "４卯酉１０", "５辰戌１１"});
  return t;
}

}  // namespace YangNames

bool MYangLiuRen::Cast(const YangLiuRenInput& input) {
  Input = input;
  // Old results are cleared before the check, so a refused date does not leave the previous cast's
  // sectors or pillars behind.
  for (auto& s : Sectors) s = YangSector{};
  SolarDate = DateTimeRec{};
  YearGz = MonthGz = DayGz = HourGz = 0;
  if (!CheckDate()) return false;
  CalcSiZhu();
  TurnRings();
  Draw();
  return true;
}

bool MYangLiuRen::CheckDate() {
  ErrorText.clear();
  std::string err;
  if (!Calendar.LunarToSolar(Input.LunarDate, SolarDate, Input.Leap != 0, err)) {
    ErrorText = err;
    return false;
  }
  if (!YearInRange(SolarDate.year)) {
    ErrorText = gbk::FromUtf8(kYearOutOfRange);
    return false;
  }
  // Taken from the moment as entered, before the shift for hour 23; CalcSiZhu receives this same
  // unshifted pair.
  SolarJd = Calendar.DateToJd(SolarDate);
  // A moment of hour 23 belongs to the next day: its lunar date is the next day's.
  DateTimeRec t = SolarDate;
  if (t.hour == 23) Calendar.NextDay(t);
  // The range is tested again because the shift can leave it: 31 December 2300 at hour 23 passes
  // the first test but belongs to 2301.
  if (!YearInRange(t.year)) {
    ErrorText = gbk::FromUtf8(kYearOutOfRange);
    return false;
  }
  // The lunar date is rebuilt from the shifted copy t, while SolarDate stays as entered. Only this
  // step replaces the request's lunar date and leap flag, so a refused date keeps them as given.
  Input.Leap = Calendar.SolarToLunar(t, Input.LunarDate) ? 1 : 0;
  return true;
}

// The program's four-pillar rule, applied to the one moment SolarDate (no correction to
// local or true solar time).
void MYangLiuRen::CalcSiZhu() {
  const TSiZhu p = CalcSiZhuOf(Calendar, SolarDate, SolarJd, SolarDate);
  YearGz = p.yearGZ;
  MonthGz = p.monthGZ;
  DayGz = p.dayGZ;
  HourGz = p.hourGZ;
}

// The order of the four numbers is the order of the rings: 六道, palace pairs, spirits, palaces.
// Results may be 0, which TurnRings treats like 6 or 12.
std::array<int, 4> MYangLiuRen::StartNumbers() const {
  std::array<int, 4> a{};
  switch (Input.Style) {
    case YangStyleTime:
      // Month and day come from the lunar date as CheckDate left it. Month 1 gives 3, month 11
      // gives 13 % 12 = 1, and day 15 gives 3.
      a = {YearGz % 12, (Input.LunarDate.month + 2) % 12, Input.LunarDate.day % 12, HourGz % 12};
      break;
    case YangStyleBaZi:
      a = {YearGz % 12, MonthGz % 12, DayGz % 12, HourGz % 12};
      break;
    case YangStyleRandom:
      for (int i = 0; i < 4; ++i) a[i] = Mod(Input.Numbers[i], 12);
      break;
    default: {
      const int n = Input.Number;
      const int digits[4] = {n / 1000 % 10, n / 100 % 10, n / 10 % 10, n % 10};
      // A digit 0 counts as 10, which lands in record 4 rather than record 0. The number 1050
      // gives 1, 10, 5, 10, so its rings start in records 1, 4, 5 and 4.
      for (int i = 0; i < 4; ++i) a[i] = digits[i] == 0 ? 10 : Mod(digits[i], 10);
      break;
    }
  }
  return a;
}

void MYangLiuRen::TurnRings() {
  const auto a = StartNumbers();
  for (int m = 0; m < 4; ++m)
    for (int l = 0; l < 6; ++l) {
      // Item 0 goes to the start record and the others follow in rising record order, wrapping
      // after 5. With start 10, item 0 stands in record 4, item 1 in 5 and item 2 in 0. The six
      // values of l reach six different records, so a ring fills every sector exactly once.
      YangSector& s = Sectors[(a[m] % 6 + l) % 6];
      const auto item = static_cast<std::uint8_t>(l);
      switch (m) {
        case 0: s.LiuDao = item; break;
        case 1: s.GongPair = item; break;
        case 2: s.Spirit = item; break;
        default: s.DiShen = item; break;
      }
    }
}

AnsiString MYangLiuRen::DateLine() const {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%d", Input.LunarDate.year);
  AnsiString s = buf + gbk::FromUtf8("年");
  if (Input.Leap) s += gbk::FromUtf8("闰");
  const int mo = Input.LunarDate.month, dd = Input.LunarDate.day;
  // The name tables are indexed from 1 by month and day; a value outside the range leaves its name
  // empty instead of reading past the table.
  s += (mo >= 1 && mo <= 12 ? JiangNames::LunarMonthName()[mo] : AnsiString()) + gbk::FromUtf8("月");
  s += dd >= 1 && dd <= 30 ? JiangNames::LunarDayName()[dd] : AnsiString();
  s += CommonNames::DiZhiName[HourGz % 12];
  // This is the solar date as entered, so at hour 23 it is one day behind the lunar date in the
  // same line.
  std::snprintf(buf, sizeof buf, "(%d-%d)", SolarDate.month, SolarDate.day);
  return s + gbk::FromUtf8("时") + buf;
}

AnsiString MYangLiuRen::PillarLine() const {
  using CommonNames::DiZhiName;
  using CommonNames::TianGanName;
  // One index into the cycle of sixty yields both signs: 13 takes stem entry 3 and branch entry 1.
  auto gz = [](int g) { return AnsiString(TianGanName[g % 10]) + DiZhiName[g % 12]; };
  return gz(YearGz) + gbk::FromUtf8("年 ") + gz(MonthGz) + gbk::FromUtf8("月 ") + gz(DayGz) +
         gbk::FromUtf8("日 ") + gz(HourGz) + gbk::FromUtf8("时");
}

AnsiString MYangLiuRen::StyleTag() const {
  char buf[64];
  switch (Input.Style) {
    case YangStyleTime: return gbk::FromUtf8("【时间起课】");
    case YangStyleBaZi: return gbk::FromUtf8("【八字起课】");
    case YangStyleRandom:
      std::snprintf(buf, sizeof buf, "%d-%d-%d-%d", Input.Numbers[0], Input.Numbers[1],
                    Input.Numbers[2], Input.Numbers[3]);
      return gbk::FromUtf8("【随机起课:") + buf + gbk::FromUtf8("】");
    default:
      // Padding to four places shows the digits just as StartNumbers splits them: 57 appears as
      // 0057.
      std::snprintf(buf, sizeof buf, "%04d", Input.Number);
      return gbk::FromUtf8("【报数起课:") + buf + gbk::FromUtf8("】");
  }
}

std::string MYangLiuRen::TextureFile(int k) {
  char name[32];
  std::snprintf(name, sizeof name, "resources/yang%d.bmp", k);
  return files::ProgramDir() + name;
}

bool MYangLiuRen::LoadTextures(QImage (&textures)[5]) {
  for (int k = 0; k < 5; ++k)
    if (!textures[k].load(QString::fromStdString(TextureFile(k)))) return false;
  return true;
}

void MYangLiuRen::Draw() {
  // Having no picture is not a failure: Cast still returns true with the sectors filled.
  if (!Image || Image->isNull()) return;
  // The picture background needs all five textures: the separators and the palace pairs
  // are drawn white over them, which would vanish on a disc left plain white.
  QImage textures[5];
  const bool textured = Input.PictureBack && LoadTextures(textures);
  QPainter p(Image);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  DrawDial(p, textured ? textures : nullptr);
  DrawSectors(p, textured);
}

void MYangLiuRen::DrawDial(QPainter& p, const QImage* textures) {
  FontSize = 14;
  SetFont(p, FontSize);
  const AnsiString guo = gbk::FromUtf8("国");
  CharW = TextW(p, guo);
  CharH = TextH(p);

  // The box is a square sized by the picture's height and placed at the left, which leaves the
  // right side to the header. For a height of 521 with CharW 19 and CharH 20, the box runs from 20
  // to 501 vertically, Radius is 240 and the centre is (249, 260).
  Top = CharH;
  Bottom = Image->height() - CharH;
  Left = CharW / 2;
  Right = Left + (Bottom - Top);
  CenterX = Left + (Right - Left) / 2;
  CenterY = Top + (Bottom - Top) / 2;
  Radius = (Right - Left) / 2;

  p.setPen(FromColorRef(kWhite));
  p.setBrush(FromColorRef(kWhite));
  p.drawRect(0, 0, Image->width(), Image->height());
  p.setBrush(Qt::NoBrush);
  p.setPen(FromColorRef(kBlack));
  SetFont(p, 12);

  TextOut(p, CharW / 2, CharH / 3, gbk::FromUtf8("六壬神盘"));
  // Measured in the 12-point font set just above, unlike CharW, which belongs to 14 points. The
  // lines start fifteen such characters from the right edge.
  const int x = Image->width() - 15 * TextW(p, guo);
  const int y1 = CharH / 3;
  const int y2 = y1 + CharH + CharH / 5;
  const int y3 = y2 + CharH + CharH / 5;
  TextOut(p, x, y1, DateLine());
  TextOut(p, x, y2, PillarLine());
  TextOut(p, x + TextW(p, gbk::FromUtf8("国干支 ")), y3, StyleTag());

  SetFont(p, FontSize);
  p.setPen(QPen(FromColorRef(kBlack), 2));
  // From the outermost circle inwards: a textured disc is filled, so drawing a larger one later
  // would cover those inside it.
  for (int k = 4; k >= 0; --k) {
    const int r = static_cast<int>(static_cast<float>(Radius) * YangNames::RingRadius[k]);
    if (textures)
      p.setBrush(QBrush(textures[k]));
    else
      p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRect(CenterX - r, CenterY - r, 2 * r, 2 * r));
    p.setBrush(Qt::NoBrush);
  }
}

void MYangLiuRen::DrawSectors(QPainter& p, bool back) {
  using namespace YangNames;
  p.setBrush(Qt::NoBrush);
  // The distance of the arc midway between circles k and k + 1.
  auto between = [this](int k) {
    // k runs from 0 to 3. With Radius 240, between(1) is the middle of 0.4 and 0.6, which is 120
    // pixels.
    return static_cast<int>(((RingRadius[k + 1] - RingRadius[k]) * 0.5 + RingRadius[k]) * Radius);
  };
  for (int i = 0; i < 6; ++i) {
    const int theta = 60 * i;
    // i counts counterclockwise but the records run clockwise: record 1 stands at the top (60 to
    // 120 degrees), and record 2 follows to its right at i = 0.
    const YangSector& s = Sectors[SectorOrder[i]];
    p.setPen(QPen(FromColorRef(back ? kWhite : kBlack), 2));
    const double rad = static_cast<float>(theta) * CommonNames::DegToRad;
    p.drawLine(CenterX, CenterY, static_cast<int>(CenterX + Radius * std::cos(rad)),
               static_cast<int>(CenterY - Radius * std::sin(rad)));

    SetFont(p, 20);
    p.setPen(FromColorRef(kBlack));
    DrawArcText(p, YangSectorLabel()[SectorOrder[i]], theta, between(3), 9, 1.0f);

    SetFont(p, 14);
    p.setPen(FromColorRef(back ? kRed : kGreen));
    // The step in degrees grows towards the centre (8, 13, 20) to offset the shorter radius. With
    // Radius 240 the characters of the three rings stay roughly 23, 27 and 25 pixels apart.
    DrawArcText(p, LiuDaoName()[s.LiuDao], theta, between(2), 8, 0.5f);

    p.setPen(FromColorRef(back ? kWhite : (s.GongPair == 0 ? kRed : kBlue)));
    DrawArcText(p, GongPairName()[s.GongPair], theta, between(1), 13, 0.5f);

    p.setPen(FromColorRef(kBlack));
    DrawArcText(p, YangLiuShenName()[s.Spirit], theta, between(0), 20, 0.5f);

    // The palace name runs along the radius, its first character further out.
    SetFont(p, 9);
    const AnsiString& name = JiangNames::DiShenName()[s.DiShen];
    const int phi = theta + 30;
    const double prad = static_cast<float>(phi) * CommonNames::DegToRad;
    const int r2 = static_cast<int>(Radius * RingRadius[0] * 0.5);
    const int r1 = static_cast<int>(Radius * RingRadius[0] * 0.8);
    // Names are GBK, two bytes a character, so this is the second character and the call below
    // draws the first.
    DrawArcChar(name.substr(2, 2), p, static_cast<int>(CenterX + r2 * std::cos(prad)),
                static_cast<int>(CenterY - r2 * std::sin(prad)), phi);
    DrawArcChar(name.substr(0, 2), p, static_cast<int>(CenterX + r1 * std::cos(prad)),
                static_cast<int>(CenterY - r1 * std::sin(prad)), phi);
    SetFont(p, 14);
  }
}

// Writes a text clockwise along the arc at distance rho through the middle of the sector
// starting at theta, sigma degrees a character.
void MYangLiuRen::DrawArcText(QPainter& p, const AnsiString& text, int theta, int rho,
                              int sigma, float f) {
  const int n = static_cast<int>(text.size() / 2);  // every character is double-byte
  // f balances the text about the middle of the sector. Five characters at sigma 9 and f 1 start
  // at theta + 48 and end at theta + 12; two at sigma 8 and f 0.5 stand at theta + 34 and theta +
  // 26. The cast drops any half degree.
  int phi = static_cast<int>(theta + 30 + (n / 2) * sigma * f);
  for (int c = 0; c < n; ++c) {
    if (c > 0) phi -= sigma;
    const double rad = static_cast<float>(phi) * CommonNames::DegToRad;
    DrawArcChar(text.substr(2 * c, 2), p, static_cast<int>(CenterX + rho * std::cos(rad)),
                static_cast<int>(CenterY - rho * std::sin(rad)), phi);
  }
}

// One character centred on (x, y); with Tilt 2 its top points away from the centre.
void MYangLiuRen::DrawArcChar(const AnsiString& ch, QPainter& p, int x, int y, int phi) {
  const int w = TextW(p, ch);
  const int h = TextH(p);
  if (Input.Tilt != 2) {
    TextOut(p, x - w / 2, y - h / 2, ch);
    return;
  }
  // At the top of the dial phi is 90, so psi is 360 and the character stands upright.
  const int psi = phi + 270;
  const float a = h * 0.5f, b = w * 0.5f;
  // b / (h - a) is the slope from the cell's centre to its corner, and d is half the diagonal.
  // With psi at 0 the corner comes out at (x - w / 2, y - h / 2), the same place as in the upright
  // branch.
  const float alpha = std::atan(b / (h - a)) + static_cast<float>(psi) * CommonNames::DegToRad;
  const float d = std::sqrt((h - a) * (h - a) + b * b);
  // The cell's top-left corner, about which the text turns counterclockwise by psi.
  const int rx = static_cast<int>(x - d * std::sin(alpha));
  const int ry = static_cast<int>(y - d * std::cos(alpha));
  // Without save and restore the shift and turn would add up and displace whatever is drawn next.
  p.save();
  p.translate(rx, ry);
  // Qt turns clockwise for positive angles, hence the minus sign.
  p.rotate(-static_cast<double>(psi % 360));
  TextOut(p, 0, 0, ch);
  p.restore();
}
