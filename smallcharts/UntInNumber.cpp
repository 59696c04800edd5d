/*
 * Asks for a whole number in a small dialog and supplies the random numbers and local time behind
 * the small charts. A random source and a clock can each be installed from outside; until then the
 * C library generator and the system time answer. The dialog's random button draws through that
 * same source and only fills the edit. Either way, the text is checked when the confirm button is
 * pressed, and the caller reads it back as a string.
 */
#include "smallcharts/UntInNumber.h"

#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "platform/Gbk.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/FormPlace.h"
#include "platform/qt/GbkEdit.h"
#include "platform/qt/QtText.h"

namespace {

const char* const kMsgNotInteger = "必须输入整数！";
const char* const kDefaultCaption = "数字课盘";
const char* const kDefaultLabel = "输入数字";

// Returned by reference so that the setter and the reader share one object, built on first use and
// empty until a source is set.
std::function<int()>& RandomSourceRef() {
  static std::function<int()> source;
  return source;
}
std::function<DateTimeRec()>& ClockRef() {
  static std::function<DateTimeRec()> clock;
  return clock;
}

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

namespace smallcharts {

int Random() {
  if (RandomSourceRef()) return RandomSourceRef()();
  // Without the program's generator (a window opened on its own) std::rand is seeded from
  // the clock once, so that random lessons differ from run to run.
  static const bool seeded = [] {
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    return true;
  }();
  (void)seeded;
  return std::rand();
}
// Passing an empty function brings back the std::rand fallback.
void SetRandomSource(std::function<int()> source) { RandomSourceRef() = std::move(source); }

DateTimeRec LocalNow() {
  if (ClockRef()) return ClockRef()();
  // Date and time come from this single reading, so midnight cannot fall between them.
  QDateTime n = QDateTime::currentDateTime();
  DateTimeRec d;
  d.year = static_cast<std::int16_t>(n.date().year());
  d.month = static_cast<std::int16_t>(n.date().month());
  d.day = static_cast<std::int16_t>(n.date().day());
  d.hour = static_cast<std::int16_t>(n.time().hour());
  d.minute = static_cast<std::int16_t>(n.time().minute());
  return d;
}
void SetLocalClock(std::function<DateTimeRec()> clock) { ClockRef() = std::move(clock); }


}  // namespace smallcharts

TFrmInNumber::TFrmInNumber(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Q(kDefaultCaption));
  setFixedSize(289, 126);
  EdtNumLabel = new QLabel(Q(kDefaultLabel), this);
  EdtNumLabel->setGeometry(72, 14, 193, 16);
  EdtNum = new TGbkEdit(this);
  EdtNum->setObjectName("EdtNum");
  EdtNum->setGeometry(72, 32, 193, 21);
  // Eighteen digits stay below the signed 64-bit limit of about 9.22e18.
  EdtNum->SetMaxLength(18);
  EdtNumLabel->setBuddy(EdtNum);
  BitBtn1 = new QPushButton(Q("确定"), this);
  BitBtn1->setGeometry(56, 72, 97, 41);
  BitBtn1->setDefault(true);
  BitBtn2 = new QPushButton(Q("取消"), this);
  BitBtn2->setGeometry(168, 72, 97, 41);
  Button1 = new QPushButton(Q("随机数"), this);
  Button1->setGeometry(0, 26, 65, 25);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  formplace::CentreOnScreen(this);
}

void TFrmInNumber::SetCaption(const std::string& gbk) { setWindowTitle(qtext::ToQ(gbk)); }
void TFrmInNumber::SetLabel(const std::string& gbk) { EdtNumLabel->setText(qtext::ToQ(gbk)); }
std::string TFrmInNumber::Text() const { return EdtNum->Text(); }

void TFrmInNumber::Button1Click() {
  // Counts both ends: Min 1 and Max 6 give 6, so a draw of 20 leaves 2 and shows 3. A span of 0
  // skips the division.
  long long span = static_cast<long long>(Max) - Min + 1;
  long long r = span == 0 ? 0 : smallcharts::Random() % span;
  EdtNum->SetText(std::to_string(Min + r));
}

void TFrmInNumber::BitBtn1Click() {
  // The default of -1 makes unconvertible text fail the same test as a negative number; 0 passes.
  // Min and Max are not consulted here.
  if (smallcharts::StrToInt64Def(EdtNum->Text(), -1) < 0) {
    dlg::ShowMessage(gbk::FromUtf8(kMsgNotInteger));
    EdtNum->setFocus();
    EdtNum->selectAll();
    return;  // the dialog stays open
  }
  accept();
}
