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

 private:
  void CalcNianMing();        // year of life and travelling year
  void WriteHeader();         // header lines and pillars
  void WriteYueJiangLine();   // month general, hour and voids
  void WritePlateTitle();
  void WriteCommentary();     // commentary heading, lesson commentary, hint
  std::string SanChuanText(int i, int markWidth) const;
  int SanChuanMarkWidth() const;
  void MarkChar(int pos, TColor color);
  std::string ShenShaText() const;
  static int ZhiZhiTextId(int dayGanZhi, int ganShang);

 public:

  // ---- month general, voids, plate, lessons, transmissions (TianPan.cpp, SanChuan.cpp) ----
  void SetJiangRiShi();
  void CalcKongWang();  // kong1, kong2 of chartDay
  void CalcTianPan();
  void CalcSiKe();
  void CalcSanChuan();
  // The rule chain; `all` receives every result in the order of appending when given.
  TSanChuanItem GetSanChuan(std::vector<TSanChuanItem>* all = nullptr);
  SiKeInfo AnalyseSiKe() const;

 private:
  // Each rule appends at most one result and says whether it did.
  bool RuleZeiKe(const SiKeInfo& info, std::vector<TSanChuanItem>& list) const;
  bool RuleBiYong(const SiKeInfo& info, std::vector<TSanChuanItem>& list) const;
  bool RuleSheHai(const SiKeInfo& info, std::vector<TSanChuanItem>& list) const;
  bool RuleYaoKe(const SiKeInfo& info, std::vector<TSanChuanItem>& list) const;
  bool RuleMaoXing(const SiKeInfo& info, std::vector<TSanChuanItem>& list) const;
  bool RuleBieZe(const SiKeInfo& info, std::vector<TSanChuanItem>& list) const;
  bool RuleBaZhuan(const SiKeInfo& info, std::vector<TSanChuanItem>& list) const;
  bool RuleFuYin(const SiKeInfo& info, std::vector<TSanChuanItem>& list) const;
  bool RuleFanYin(const SiKeInfo& info, std::vector<TSanChuanItem>& list) const;
  // Index of the first result named `rule`, -1 when there is none.
  static int FindSanChuanItem(const std::vector<TSanChuanItem>& list, const std::string& rule);
  // The 涉害 candidate that crossed the most harm on its way home, -1 when all tie.
  int SheHaiDepth(const std::vector<std::uint8_t>& candidates, int pass) const;
  static bool IsAllSame(const std::vector<std::uint8_t>& branches);
  // Pass 1 looks at the lessons with 贼 (two or more), pass 2 at those with 克 when
  // there is no 贼; the candidates are their uppers in lesson order.
  static bool PassApplies(const SiKeInfo& info, int pass);
  std::vector<std::uint8_t> PassCandidates(const SiKeInfo& info, int pass) const;
  // 初 of the first 贼克, 比用 or 涉害 result when the lessons hold 贼 or 克, else -1.
  static int FirstChainChu(const SiKeInfo& info, const std::vector<TSanChuanItem>& list);
  int Heaven(int earth) const;        // heaven branch over an earth position
  int EarthUnder(int branch) const;   // earth position under a heaven branch
  // 初 with 中 the heaven over it and 末 the heaven over 中.
  TSanChuanItem Chain(const char* rule, const std::string& subType, int chu) const;

 public:
};
