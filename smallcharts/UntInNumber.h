#pragma once
// The number entry of the small methods (数字课, 报数起课): a dialog that takes a whole
// number of up to 18 digits, with a button that draws one at random between Min and Max.
// Also the two sources both small methods share with the main window: the program's
// pseudo-random generator and the local clock, each a seam that the main window points at
// its own and tests pin.
#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>

#include "calendar/DateTimeRec.h"
#include "platform/Convert.h"

class QLabel;
class QPushButton;
class TGbkEdit;

namespace smallcharts {

// One draw of the program's generator (0 .. 2^31 - 1). Without a source set, std::rand,
// seeded from the clock on first use.
int Random();
void SetRandomSource(std::function<int()> source);  // empty: std::rand
// The local clock (year, month, day, hour, minute). Without a clock set, the system's.
DateTimeRec LocalNow();
void SetLocalClock(std::function<DateTimeRec()> clock);  // empty: the system clock

using ::StrToInt64Def;  // text to a number, as the number entry reads it

}  // namespace smallcharts

class TFrmInNumber : public QDialog {
  Q_OBJECT
 public:
  explicit TFrmInNumber(QWidget* parent = nullptr);

  TGbkEdit* EdtNum;
  QLabel* EdtNumLabel;
  QPushButton* BitBtn1;  // 确定
  QPushButton* BitBtn2;  // 取消
  QPushButton* Button1;  // 随机数
  std::int32_t Min = 1;
  std::int32_t Max = 99;

  void SetCaption(const std::string& gbk);
  void SetLabel(const std::string& gbk);
  std::string Text() const;  // GBK

  void Button1Click();
  // Accepts the dialog unless the text is no whole number of 0 or more, which is refused
  // with a notice while the dialog stays open with the text selected.
  void BitBtn1Click();
};
