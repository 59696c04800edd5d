#pragma once
// The main method's chart object: takes one case record, prepares the time, computes the
// pillars, month general, heaven plate, generals, four lessons, three transmissions,
// voids, year of life and travelling year, and writes the chart into a rich-text sink.
// The window owns the sink and shows errText when a cast fails.
#include <cstdint>
#include <string>
#include <vector>

#include "calendar/DateTimeRec.h"
#include "calendar/Yidateex.h"
#include "chart/ChartTypes.h"
#include "chart/RecordData.h"
#include "platform/RichText.h"

class MLiuRenEx {
 public:
  explicit MLiuRenEx(TRichEditSink* pane);
  virtual ~MLiuRenEx();

  bool PaiPan(const TRecordData& record);
  double GetPanTime(DateTimeRec& out) const;
  void JdToDate(double jd, DateTimeRec& out);
  void LoadSet();

  TRichEditSink* output;
  DateTimeRec panTime;
  DateTimeRec lunarTime;
  DateTimeRec inTime;
  std::string lineText;
  double jdIn;
  double jdZhongQi;
  double jdJie;
  double jdNextJie;
  MYiDateEx cal;
  std::int32_t ileft;
  std::uint8_t gui157, yuejiang, iDate, iSheHai;
  std::int16_t yearGZ, monthGZ, dayGZ, hourGZ;
  std::uint8_t yueJiang;
  std::uint8_t chartDay;
  std::uint8_t hourZhi;
  std::int16_t nianMing;
  std::int16_t xingNian;
  SanChuanEntry sanChuan[3];
  SiKeEntry siKe[4];
  TianPanCell tianPan[12];
  std::uint8_t kong1, kong2;
  TRecordPlain rec;
  std::string errText;

  // ---- time, pillars, text, spirits (Liurenex.cpp, ShenSha.cpp) ----
  std::uint8_t DayItemToGanZhi(std::uint8_t item);
  bool PrepareTime();
  void CalcSiZhu();
  void WritePan();
  void WriteHengPan();
  void WriteShenSha();

  // ---- month general, voids, plate, lessons, transmissions (TianPan.cpp, SanChuan.cpp) ----
  void SetJiangRiShi();
  void CalcKongWang();  // kong1, kong2 of chartDay
  void CalcTianPan();
  void CalcSiKe();
  void CalcSanChuan();
  // The rule chain; `all` receives every result in the order of appending when given.
  TSanChuanItem GetSanChuan(std::vector<TSanChuanItem>* all = nullptr);
  SiKeInfo AnalyseSiKe() const;
};
