// Month general, chart day and hour, the day's voids, the heaven plate with its twelve
// generals, the four lessons, and the attributes of the three transmissions.
#include <cassert>

#include "chart/EngineNames.h"
#include "chart/Liurenex.h"

namespace {

constexpr int kBranchSi = 6;     // 巳
constexpr int kBranchWei = 8;    // 未
constexpr int kBranchChou = 2;   // 丑

// Hour branches 卯 .. 申 are day hours when the noble goes by the hour.
bool IsDayHour(int hourBranch) { return hourBranch >= 4 && hourBranch <= 9; }

}  // namespace

void MLiuRenEx::SetJiangRiShi() {
  switch (rec.keStyle) {
    case 0: {
      int m = FloorMod(monthGZ, 12);
      // With the setting 0 the general changes at the month's 中气, so before it the
      // previous month branch still rules.
      if (yuejiang == 0 && jdIn < jdZhongQi) m = FloorMod(m + 11, 12);
      yueJiang = EngineNames::YueJiangTab[m];
      chartDay = static_cast<std::uint8_t>(FloorMod(dayGZ, 60));
      hourZhi = static_cast<std::uint8_t>(rec.zhanShi != 0 ? FloorMod(rec.zhanShi, 12)
                                                           : FloorMod(hourGZ, 12));
      break;
    }
    case 1:
      // The casting checks these hand-set values before the cast.
      assert(rec.yueJiang1 < 12 && rec.shi1 < 12 && rec.ri1 < 60);
      yueJiang = rec.yueJiang1;
      chartDay = rec.ri1;
      hourZhi = rec.shi1;
      break;
    case 2:
      assert(rec.yueJiang2 < 12 && rec.ri2 < 60);
      yueJiang = rec.yueJiang2;
      chartDay = rec.ri2;
      // The hour only decides day or night here; 正时法 (0) gives 亥.
      hourZhi = static_cast<std::uint8_t>(FloorMod(rec.zhanShi, 12));
      break;
    default:
      yueJiang = 0;
      chartDay = 0;
      hourZhi = 0;
      break;
  }
}

void MLiuRenEx::CalcKongWang() {
  const int n = FloorMod(chartDay - 1, 60);
  const int t = 11 - 2 * (n / 10);
  kong1 = static_cast<std::uint8_t>(FloorMod(t, 12));
  kong2 = static_cast<std::uint8_t>(FloorMod(t + 1, 12));
}

void MLiuRenEx::CalcTianPan() {
  int g = yueJiang;
  int h = FloorMod(hourZhi, 12);
  if (rec.keStyle == 2) {
    assert(rec.ganShen2 < 12);
    g = rec.ganShen2;
    h = EngineNames::JiGongTab[FloorMod(chartDay, 10)];
  }
  const int start = FloorMod(g - h + 12, 12);
  for (int p = 0; p < 12; ++p) tianPan[p].heaven = static_cast<std::uint8_t>((start + p) % 12);

  bool day;
  switch (rec.guiStyle) {
    case 0: day = IsDayHour(FloorMod(hourZhi, 12)); break;
    case 1: day = true; break;
    default: day = false; break;
  }

  const int s = FloorMod(chartDay, 10);
  int noble;
  if (gui157 == 1 && s == 1) {
    noble = day ? kBranchWei : kBranchChou;
  } else {
    noble = EngineNames::GuiRenTab[day ? EngineNames::kGuiDay : EngineNames::kGuiNight][s];
  }

  const int p0 = FloorMod(noble - tianPan[0].heaven + 12, 12);
  // The noble on 亥 .. 辰 leads the generals forward, on 巳 .. 戌 backward.
  const int dir = p0 < kBranchSi ? 1 : -1;
  for (int p = 0; p < 12; ++p) {
    tianPan[p].general = static_cast<std::uint8_t>(FloorMod((p - p0) * dir, 12));
  }
}

void MLiuRenEx::CalcSiKe() {
  const int s = FloorMod(chartDay, 10);
  const int b = FloorMod(chartDay, 12);
  const int l = EngineNames::JiGongTab[s];

  siKe[0].lower = static_cast<std::uint8_t>(s);
  siKe[0].upper = tianPan[l].heaven;
  siKe[0].general = tianPan[l].general;

  siKe[1].lower = siKe[0].upper;
  siKe[1].upper = tianPan[siKe[1].lower].heaven;
  siKe[1].general = tianPan[siKe[1].lower].general;

  siKe[2].lower = static_cast<std::uint8_t>(b);
  siKe[2].upper = tianPan[b].heaven;
  siKe[2].general = tianPan[b].general;

  siKe[3].lower = siKe[2].upper;
  siKe[3].upper = tianPan[siKe[3].lower].heaven;
  siKe[3].general = tianPan[siKe[3].lower].general;
}

void MLiuRenEx::CalcSanChuan() {
  const TSanChuanItem item = GetSanChuan();
  const int branches[3] = {item.chu % 12, item.zhong % 12, item.mo % 12};

  const int s = FloorMod(chartDay, 10);
  const int n = FloorMod(chartDay - 1, 60);
  // The branch of the 甲 day that heads the chart day's ten-day week.
  const int xh = FloorMod(1 - 2 * (n / 10) + 12, 12);
  const int dayElement = EngineNames::GanWuXing[s];

  for (int i = 0; i < 3; ++i) {
    const int c = branches[i];
    SanChuanEntry& e = sanChuan[i];
    e.general = tianPan[FloorMod(c - tianPan[0].heaven + 12, 12)].general;
    int kin = FloorMod(EngineNames::ZhiWuXing[c] - dayElement + 5, 5);
    const int d = FloorMod(c - xh + 12, 12);
    if (d > 9) kin += 10;  // one of the two void branches
    e.kin = static_cast<std::uint8_t>(kin);
    // The void branches take 甲 and 乙, their stems in the following ten-day week.
    const int h = (d + 1) % 10;
    e.ganZhi = static_cast<std::int16_t>(h + 10 * (FloorMod(h - c, 12) / 2));
    e.xianKong = (c == tianPan[kong1 % 12].heaven || c == tianPan[kong2 % 12].heaven) ? 1 : 0;
  }
}
