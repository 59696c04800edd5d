#pragma once
// The engine of the second small method (小六壬二): from a lunar date and hour and one of
// four casting styles it finds the four pillars and four start numbers, turns four rings
// of six items (六道, palace pairs, spirits, palaces) over a dial of six sectors, and
// draws the dial (六壬神盘) on a picture. The computation needs no Qt and runs without a
// picture; only the drawing paints on the QImage the window lends it. The window builds
// the request and shows ErrorText when a cast fails.
#include <array>
#include <cstdint>

#include "calendar/DateTimeRec.h"
#include "calendar/Yidateex.h"
#include "platform/Gbk.h"

class QImage;
class QPainter;

namespace YangNames {

// Rings 0 .. 2, six items each (GBK).
const std::array<AnsiString, 6>& LiuDaoName();       // 人道 修罗 佛道 畜道 仙道 鬼道
const std::array<AnsiString, 6>& GongPairName();     // 事命 田奴 财夫 疾兄 驿子 福父
const std::array<AnsiString, 6>& YangLiuShenName();  // 青龙 腾蛇 朱雀 白虎 勾陈 玄武
// The number label of each sector record, full-width digits.
const std::array<AnsiString, 6>& YangSectorLabel();
// Ring 3 takes the palace names, and the header the lunar month and day names, of the
// first method's tables (JiangNames).

// The sector record shown in sector i (sector i spans 60 i .. 60 i + 60 degrees,
// counterclockwise from 3 o'clock).
inline constexpr int SectorOrder[6] = {2, 1, 0, 5, 4, 3};
// The five circles as fractions of the dial's radius.
inline constexpr float RingRadius[5] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f};

}  // namespace YangNames

// The casting styles.
enum : std::uint8_t { YangStyleTime = 0, YangStyleBaZi = 1, YangStyleRandom = 2, YangStyleNumber = 3 };

// The request, copied whole by Cast.
struct YangLiuRenInput {
  std::uint8_t Style = YangStyleTime;  // 0 时间起课, 1 八字起课, 2 随机起课, 3 报数起课
  DateTimeRec LunarDate{};             // lunar year 1800..2300, month 1..12, day 1..30, hour 0..23
  std::uint8_t Leap = 0;               // 1 for a leap month
  std::int16_t Numbers[4] = {0, 0, 0, 0};  // 1..12 each, 随机起课 only
  std::int16_t Number = 0;             // 0..9999, 报数起课 only
  std::uint8_t Tilt = 0;               // 0 upright characters, 2 turned along the circle
  bool PictureBack = false;            // fill the circles with the textures
};

// The item of each ring standing in one sector record.
struct YangSector {
  std::uint8_t LiuDao = 0;
  std::uint8_t GongPair = 0;
  std::uint8_t Spirit = 0;
  std::uint8_t DiShen = 0;
};

class MYangLiuRen {
 public:
  QImage* Image = nullptr;  // the picture; not owned. Null: cast without drawing.
  std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;  // the square box of the dial
  MYiDateEx Calendar;
  std::int32_t FontSize = 14;
  std::int32_t CharW = 0, CharH = 0;  // extent of "国" at 14 points
  std::int32_t CenterX = 0, CenterY = 0, Radius = 0;
  double SolarJd = 0;  // Julian day of SolarDate
  YangLiuRenInput Input;  // CheckDate replaces LunarDate and Leap
  YangSector Sectors[6];  // by sector record
  DateTimeRec SolarDate{};
  std::int16_t YearGz = 0, MonthGz = 0, DayGz = 0, HourGz = 0;
  AnsiString ErrorText;

  // Keeps the picture to draw on.
  void Init(QImage* image) { Image = image; }
  // False with ErrorText set when the date cannot be used; nothing is drawn then.
  bool Cast(const YangLiuRenInput& input);

  bool CheckDate();
  void CalcSiZhu();
  void TurnRings();
  void Draw();

  // The four start numbers of the request's style (after CheckDate and CalcSiZhu).
  std::array<int, 4> StartNumbers() const;
  // The three lines of the header: the lunar date with the solar month and day, the four
  // pillars, the style tag.
  AnsiString DateLine() const;
  AnsiString PillarLine() const;
  AnsiString StyleTag() const;

  // Files of the circle textures under the program folder, k = 0 (inner circle) .. 4 (outer).
  // When one of them is missing or unreadable the picture background is left out: the
  // circles are drawn plain and the separators and names in their usual colours.
  static std::string TextureFile(int k);
  // Reads all five textures; false as soon as one cannot be read.
  static bool LoadTextures(QImage (&textures)[5]);

 private:
  // textures: the five loaded textures, or null for plain circles.
  void DrawDial(QPainter& p, const QImage* textures);
  // back: the circles carry the textures.
  void DrawSectors(QPainter& p, bool back);
  void DrawArcText(QPainter& p, const AnsiString& text, int theta, int rho, int sigma, float f);
  void DrawArcChar(const AnsiString& ch, QPainter& p, int x, int y, int phi);
};
