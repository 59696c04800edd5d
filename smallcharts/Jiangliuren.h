#pragma once
// The engine of the first small method (小六壬一): six palaces on a grid of three columns
// and two rows, each with a branch, a star, a spirit, a kin relation to the 太极 branch and,
// for personal charts, three relation words; lessons by time, number or random draw and
// the personal charts 本命, 大运, 流年 and 流月. It draws the plate on a canvas and writes
// its analysis into a memo, both lent by the window through the small interfaces below;
// the computing part uses no Qt and runs without either.
#include <cstdint>
#include <string>
#include <vector>

#include "calendar/DateTimeRec.h"
#include "calendar/Yidateex.h"
#include "platform/Gbk.h"

// Colours as 0x00BBGGRR.
using TJiangColor = std::uint32_t;

// The drawing surface of the plate: the operations of a picture's canvas. Rectangle(x1,
// y1, x2, y2) covers x1 .. x2 - 1 and y1 .. y2 - 1: the outline in the pen (unless the pen
// is clear), the inside in the brush (unless the brush is clear); without a pen the fill
// may stop one pixel short on the right and below, as the platform's call does. Texts are GBK, drawn
// with their top-left corner at (x, y) and a transparent background.
class MJiangCanvas {
 public:
  virtual ~MJiangCanvas() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual void SetFont(const std::string& name, int size, bool bold) = 0;  // size in points
  virtual void SetFontSize(int size) = 0;
  virtual void SetFontColor(TJiangColor c) = 0;
  virtual void SetBrush(TJiangColor c, bool solid) = 0;
  virtual void SetPen(TJiangColor c, int width, bool solid) = 0;
  virtual void SetPenWidth(int width) = 0;
  virtual void Rectangle(int x1, int y1, int x2, int y2) = 0;
  virtual void MoveTo(int x, int y) = 0;
  virtual void LineTo(int x, int y) = 0;
  virtual void TextOut(int x, int y, const std::string& text) = 0;
  virtual int TextWidth(const std::string& text) = 0;
  virtual int TextHeight(const std::string& text) = 0;
};

// The analysis memo: Clear empties it; Add appends one block, whose text may hold several
// lines separated by CR LF (GBK).
class MJiangMemo {
 public:
  virtual ~MJiangMemo() = default;
  virtual void Clear() = 0;
  virtual void Add(const std::string& text) = 0;
};

namespace JiangNames {

// Name tables (GBK), index from 0 unless said otherwise.
const std::vector<AnsiString>& DiShenName();     // 大安 留连 速喜 赤口 小吉 空亡
const std::vector<AnsiString>& FiveStarName();   // 木星 火星 土星 金星 水星 天空
const std::vector<AnsiString>& LiuShenName();    // 玄武 青龙 朱雀 勾陈 螣蛇 白虎
const std::vector<AnsiString>& QinName();        // 自身 兄弟 子孙 妻财 官鬼 父母
const std::vector<AnsiString>& QinWordByStar();  // 兄弟 儿子 偏财 偏职 父亲
const std::vector<AnsiString>& QinWordByGong();  // 姐妹 女儿 正财 正职 母亲
const std::vector<AnsiString>& MarkName();       // 日 时
const std::vector<AnsiString>& LunarMonthName(); // index 1 .. 12: 正 .. 十二 (0 empty)
const std::vector<AnsiString>& LunarDayName();   // index 1 .. 30: 初一 .. 三十 (0 empty)
// The word of a branch's relation r (0..4) to the 太极, by sex (1 man, 0 woman); r = 0 gives
// 自身 for the 太极 branch itself and 朋友 for another.
AnsiString QinWordByZhi(int r, bool isTaiJi, int sex);

inline constexpr std::uint8_t DiShenWuXing[6] = {1, 2, 3, 4, 0, 3};
inline constexpr std::uint8_t FiveStarWuXing[6] = {1, 2, 3, 4, 0, 10};  // 10: 天空, no element
inline constexpr std::uint8_t LiuShenWuXing[6] = {0, 1, 2, 3, 3, 4};
inline constexpr std::uint8_t DiShenToCell[6] = {3, 0, 1, 2, 5, 4};
inline constexpr std::uint8_t CellToDiShen[6] = {1, 2, 3, 0, 5, 4};
inline constexpr std::uint8_t ZhiToLiuShen[12] = {0, 0, 3, 1, 1, 3, 2, 2, 4, 5, 5, 4};

inline constexpr int StarTianKong = 5;
inline constexpr int GongKongWang = 5;

// The fixed sentences of the analysis (GBK): personality by palace, 受克 by kin, 天空 by kin.
const std::vector<AnsiString>& PersonalitySentence();
const std::vector<AnsiString>& ShouKeSentence();
const std::vector<AnsiString>& TianKongSentence();

}  // namespace JiangNames

// The modes of a request.
enum : std::uint8_t {
  JiangBenMing = 0,
  JiangDaYun = 1,
  JiangLiuNian = 2,
  JiangLiuYue = 3,
  JiangTimeKe = 11,
  JiangNumberKe = 12,
  JiangRandomKe = 13,
};

// The request, copied whole into the engine by Cast.
struct JiangLiuRenInput {
  std::uint8_t Mode = JiangTimeKe;
  std::uint8_t Sex = 1;          // 1 man (男命), 0 woman (女命)
  DateTimeRec LunarDate{};       // lunar year, month 1..12, day 1..30, hour 0..23, minute 0
  std::uint8_t Leap = 0;         // 1 for a leap month
  std::int16_t Age = 1;          // 1..100, personal charts
  std::int16_t LiuYue = 1;       // lunar month 1..12 of the 流月 chart
  std::int64_t Number = 0;       // the number of a 数字课 (>= 1), else 0
  std::int16_t Rand6 = 0;        // 1..6, 随机课 only
  std::int16_t Rand12 = 0;       // 1..12, 随机课 only
  std::int32_t Selected = -1;    // selected grid cell 0..5, -1 none
  bool WuXingColor = false;      // names in their element colours (五行颜色)
  bool ClickTaiJi = false;       // a click makes the clicked palace's branch the 太极
};

// One grid cell of the plate.
struct JiangPalace {
  std::uint8_t DiShen = 0;    // palace 0..5
  std::uint8_t Zhi = 0;       // branch 0..11
  std::uint8_t FiveStar = 0;  // star 0..5
  std::uint8_t LiuShen = 0;   // spirit 0..5
  std::uint8_t Qin = 0;       // kin 0..5, relative to the 太极
  char WordByStar[5] = {};    // two GBK characters, empty when not computed
  char WordByZhi[5] = {};
  char WordByGong[5] = {};
  std::uint8_t Marks[3] = {};  // 0 日, 1 时, in the order added
  std::uint8_t MarkCount = 0;
};

class MJiangLiuRen {
 public:
  MJiangCanvas* Canvas = nullptr;  // the picture drawn on; not owned
  std::int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;  // pixel bounds of the grid
  MJiangMemo* Memo = nullptr;      // the analysis memo; not owned
  std::int32_t FontSize = 14;
  std::int32_t CharW = 0, CharH = 0;  // "国" in the current drawing font
  std::int32_t CellW = 0, CellH = 0;
  std::vector<AnsiString> Lines;   // the lines of the analysis texts "JiangRen"
  JiangLiuRenInput Input{};
  DateTimeRec SolarDate{};
  DateTimeRec LunarDate{};         // counting date: the next day's when the hour is 23
  std::int32_t LiChunYear = 0;
  JiangPalace Cells[6];
  std::int16_t RiCell = 0, ShiCell = 0;
  std::int16_t ShiZhi = 0;
  std::int16_t TaiJi = 0;
  std::int16_t LiuNian = 0;        // sixty-cycle number
  std::int16_t LiuYueZhi = 0;
  MYiDateEx Calendar;
  std::int16_t InitTaiJi = 0;
  std::string ErrorText;

  // Keeps canvas and memo and loads the analysis texts from the program folder's
  // "resources/JiangRen.txt" (GBK); a missing file leaves the texts empty (and false).
  bool Init(MJiangCanvas* canvas, MJiangMemo* memo);
  // Loads the analysis texts from GBK text (lines end in CR LF, LF or CR).
  void LoadLines(const std::string& text);

  // Computes, draws and writes a chart; false with ErrorText when the lunar date does not
  // exist (the picture and memo then keep what they showed).
  bool Cast(const JiangLiuRenInput& input);
  void Refresh();
  void Click(int x, int y);  // picture coordinates of a left-button press
  void SetColor(bool on);
  void SetTaiJi(bool on);

  // Kin index (0..5) of branch z relative to the current 太极.
  int GetQin(int z) const;
  // The rows of the section `name` (with its brackets); false when it is missing or empty.
  bool ReadSection(const std::string& name, std::vector<AnsiString>& rows) const;

  // Drawing and texts (public so that a window or a test can run them alone).
  void Draw();
  void ShowKeText();
  void ShowMingText();

 private:
  bool ConvertDate();
  void PaiPan();
  void PaiKe();
  void PaiMing();
  void MoveDaYun();
  void MoveLiuNian();
  void MoveLiuYue();
  void CalcRelations();
  void CalcWords(JiangPalace& cell);
  void ChangeTaiJi();
  // Relation 0..4 of branch z to the 太极 (兄弟 子孙 妻财 官鬼 父母), before the kin's + 1.
  int Relation(int z) const;
  JiangPalace& CellOfPalace(int p) { return Cells[JiangNames::DiShenToCell[((p % 6) + 6) % 6]]; }
  int CellOfZhi(int z) const;  // first grid cell holding the branch, -1 none
  void LayBranches(int p, int b);
  void LayStars(int p);
  void AddMarker(int m, int p);

  void DrawFrame();
  void DrawKeCells();
  void DrawMingCells();
  void DrawSelection(int i, int x0, int y0);
  AnsiString Header() const;
  TJiangColor ElementColor(int element) const;
};
