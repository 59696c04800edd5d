// The second small method's window: start-up controls, the request it builds for each
// style, the refusals, the number entry, the engine's error text, help and picture output.
// The clock and the random source are pinned; every box is answered through the seam.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <deque>

#include "platform/Files.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/GbkEdit.h"
#include "platform/qt/QtText.h"
#include "smallcharts/UntInNumber.h"
#include "smallcharts/UntYangLiuRen.h"
#include "support/TestSupport.h"

namespace {

std::string Utf8(const QString& s) { return s.toStdString(); }

// A seam handler that records every box, answers the number dialog by typing `number`
// (or cancels it when `cancel`), and answers everything else from a queue.
struct Script {
  // The handler captures this object, so the Script has to stay alive and in place for as long as
  // a click can open a box. The tests declare it before the first click that may ask something.
  Script() {
    dlg::SetHandler([this](const dlg::Request& r) { return Answer(r); });
  }
  // Clears the handler instead of putting an earlier one back, so two Scripts with overlapping
  // lifetimes would leave the survivor without a handler.
  ~Script() { dlg::SetHandler(nullptr); }
  dlg::Answer Answer(const dlg::Request& r) {
    asked.push_back(r);
    // A plain message gets a default answer and takes nothing from the queue. Answers queued for
    // the file dialogs therefore stay in step even when a message appears between them.
    if (r.kind == dlg::Kind::ShowMessage) return {};
    if (r.kind == dlg::Kind::Modal) {
      auto* d = dynamic_cast<TFrmInNumber*>(r.dialog);
      dlg::Answer a;
      // A modal box of another class makes the cast give null, and it is answered like a cancelled
      // one, with the default result. This test must come before the first use of d.
      if (!d || cancel) return a;
      numberMin = d->Min;
      numberMax = d->Max;
      if (pressRandom)
        d->Button1Click();
      else
        d->EdtNum->SetText(number);
      // Read back after either route, so a test can see what the dialog holds once its random
      // button has filled the field.
      typed = d->Text();
      a.result = dlg::idOk;
      return a;
    }
    // Calling front() on an empty deque is undefined, so a box for which the test queued nothing
    // gets the default answer.
    if (answers.empty()) return {};
    dlg::Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> m;
    for (const auto& r : asked)
      if (r.kind == dlg::Kind::ShowMessage) m.push_back(U(r.text));
    return m;
  }
  std::vector<dlg::Request> asked;
  std::deque<dlg::Answer> answers;
  std::string number;
  bool cancel = false;
  bool pressRandom = false;
  int numberMin = 0, numberMax = 0;
  std::string typed;
};

DateTimeRec At(int y, int m, int d, int h, int mi) {
  return {static_cast<std::int16_t>(y), static_cast<std::int16_t>(m), static_cast<std::int16_t>(d),
          static_cast<std::int16_t>(h), static_cast<std::int16_t>(mi)};
}

class YangWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // 2024-02-24 10:30 is lunar 2024-01-15, hour 10 (巳).
    now = At(2024, 2, 24, 10, 30);
    // Both seams must be in place before the window is built, because its constructor reads the
    // clock for the year list and for the date it opens on.
    smallcharts::SetLocalClock([this] { return now; });
    smallcharts::SetRandomSource([this] {
      // When a test has queued no draws, or has used them up, the source yields 0 instead of
      // touching an empty deque.
      int v = draws.empty() ? 0 : draws.front();
      if (!draws.empty()) draws.pop_front();
      return v;
    });
    w = std::make_unique<TFrmYangLiuRen>();
  }
  void TearDown() override {
    // The window goes first, while the clock and random source it may call still exist. Both
    // lambdas point into this fixture and are removed straight after.
    w.reset();
    smallcharts::SetLocalClock(nullptr);
    smallcharts::SetRandomSource(nullptr);
  }
  // Month and day are given from 1, hour and style as list indexes from 0. The year goes in as
  // text so that values outside the list can be tried. The leap box is not touched and keeps its
  // state from one call to the next.
  void Choose(const char* year, int month, int day, int hour, int style) {
    w->CboY->setEditText(QString::fromUtf8(year));
    w->CboM->setCurrentIndex(month - 1);
    w->CboD->setCurrentIndex(day - 1);
    w->CboH->setCurrentIndex(hour);
    w->CboStyle->setCurrentIndex(style);
  }
  DateTimeRec now;
  std::deque<int> draws;
  std::unique_ptr<TFrmYangLiuRen> w;
};

TEST_F(YangWindow, OpensOnTheCurrentLunarDateAndHour) {
  EXPECT_EQ(Utf8(w->windowTitle()), "小六壬二");
  // The list holds fifty years and ends with the clock's year: 2024 - 49 = 1975.
  ASSERT_EQ(w->CboY->count(), 50);
  EXPECT_EQ(Utf8(w->CboY->itemText(0)), "1975");
  EXPECT_EQ(Utf8(w->CboY->itemText(49)), "2024");
  EXPECT_EQ(Utf8(w->CboY->currentText()), "2024");
  ASSERT_EQ(w->CboM->count(), 12);
  EXPECT_EQ(Utf8(w->CboM->itemText(0)), "正月");
  EXPECT_EQ(Utf8(w->CboM->itemText(11)), "十二月");
  EXPECT_EQ(w->CboM->currentIndex(), 0);
  ASSERT_EQ(w->CboD->count(), 30);
  EXPECT_EQ(Utf8(w->CboD->itemText(29)), "三十日");
  EXPECT_EQ(Utf8(w->CboD->currentText()), "十五日");
  ASSERT_EQ(w->CboH->count(), 24);
  EXPECT_EQ(Utf8(w->CboH->itemText(0)), "0时子");
  EXPECT_EQ(Utf8(w->CboH->itemText(1)), "1时丑");
  EXPECT_EQ(Utf8(w->CboH->itemText(22)), "22时亥");
  EXPECT_EQ(Utf8(w->CboH->itemText(23)), "23时子");
  EXPECT_EQ(w->CboH->currentIndex(), 10);
  EXPECT_EQ(w->CboStyle->currentIndex(), 0);
  EXPECT_EQ(Utf8(w->CboStyle->itemText(3)), "报数起课");
  EXPECT_FALSE(w->ChkRun->isChecked());
  EXPECT_TRUE(w->CboY->isEditable());
  EXPECT_EQ(Utf8(w->BitBtn2->text()), " ");
  EXPECT_TRUE(Utf8(w->MeoYang->toPlainText()).rfind("1：输入年、月、日、时排盘。", 0) == 0);
}

TEST_F(YangWindow, NowButtonSetsTheDateWithoutRefillingTheYears) {
  now = At(2023, 3, 22, 23, 5);  // lunar 2023 闰2-01, hour 23
  w->SbtoNowClick();
  EXPECT_EQ(Utf8(w->CboY->currentText()), "2023");
  // Index 1 is the second month. That it is the leap one shows in the check box alone, as the
  // month list has no entries for leap months.
  EXPECT_EQ(w->CboM->currentIndex(), 1);
  // Hour 23 does not move the day here: the window shows the first day, and stepping to the next
  // lunar day is left to the engine's cast.
  EXPECT_EQ(w->CboD->currentIndex(), 0);
  EXPECT_EQ(w->CboH->currentIndex(), 23);
  EXPECT_TRUE(w->ChkRun->isChecked());
  // Still 2024 although the clock now says 2023; a refilled list would end with 2023.
  EXPECT_EQ(Utf8(w->CboY->itemText(49)), "2024");
}

TEST_F(YangWindow, TypedYearIsNotAddedToTheList) {
  ASSERT_NE(w->CboY->lineEdit(), nullptr);
  w->CboY->lineEdit()->setText(QStringLiteral("1850"));
  // By default an editable QComboBox adds its text to the list when Return is pressed, so a real
  // key event is sent to the line edit. Setting the text alone would not exercise that.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(w->CboY->lineEdit(), &press);
  EXPECT_EQ(w->CboY->count(), 50);
  EXPECT_EQ(Utf8(w->CboY->currentText()), "1850");
}

struct YearCase {
  const char* text;
  bool accepted;
};

TEST_F(YangWindow, TypedYearMustLieIn1800To2300) {
  // Both limits are inside the range, and blanks around the number are accepted. Text that is no
  // number, or is empty, gets the same message as a year out of range.
  const YearCase cases[] = {{"1800", true}, {"2300", true}, {" 2024 ", true}, {"1799", false},
                            {"2301", false}, {"abc", false}, {"", false}, {"20x4", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Script s;
    Choose(c.text, 1, 15, 12, 0);
    // The engine is shared by the cases in this loop, so its date is zeroed as a marker. A year
    // other than 0 after the click proves that this very click cast.
    w->Engine.SolarDate = {};
    w->BtnJiangClick();
    if (c.accepted) {
      EXPECT_TRUE(s.Messages().empty());
      EXPECT_NE(w->Engine.SolarDate.year, 0);
    } else {
      EXPECT_EQ(s.Messages(), std::vector<std::string>{"年份在1800-2300年之间！"});
      EXPECT_EQ(w->Engine.SolarDate.year, 0);  // nothing cast
    }
  }
}

TEST_F(YangWindow, RequestCarriesTheControls) {
  Choose("2024", 1, 15, 12, 1);
  w->ChkRun->setChecked(false);
  w->ChkTilt->setChecked(true);
  w->ChkBmpBk->setChecked(true);
  YangLiuRenInput r;
  ASSERT_TRUE(w->MakeInput(r));
  EXPECT_EQ(r.Style, 1);
  EXPECT_EQ(r.LunarDate.year, 2024);
  EXPECT_EQ(r.LunarDate.month, 1);
  EXPECT_EQ(r.LunarDate.day, 15);
  EXPECT_EQ(r.LunarDate.hour, 12);
  // The pinned clock stands at 10:30, so 0 shows that its minute does not leak into the request.
  EXPECT_EQ(r.LunarDate.minute, 0);
  EXPECT_EQ(r.Leap, 0);
  // The box turns into the value 2, not 1.
  EXPECT_EQ(r.Tilt, 2);
  EXPECT_TRUE(r.PictureBack);
  w->ChkTilt->setChecked(false);
  w->ChkBmpBk->setChecked(false);
  w->ChkRun->setChecked(true);
  // The same request is filled a second time, so options that are now off must be written back to
  // 0 and false, not just left unset.
  ASSERT_TRUE(w->MakeInput(r));
  EXPECT_EQ(r.Tilt, 0);
  EXPECT_FALSE(r.PictureBack);
  EXPECT_EQ(r.Leap, 1);
}

TEST_F(YangWindow, RandomStyleDrawsFourFreshNumbers) {
  Script s;
  Choose("2024", 1, 15, 12, 2);
  // Four draws serve one cast, and each number is the draw modulo 12 plus 1: 5, 11, 12, 23 give 6,
  // 12, 1, 12. The second click must use the next four, 0 to 3, and not repeat the first numbers.
  draws = {5, 11, 12, 23, 0, 1, 2, 3};
  w->BtnJiangClick();
  EXPECT_EQ(U(w->Engine.StyleTag()), "【随机起课:6-12-1-12】");
  w->BtnJiangClick();
  EXPECT_EQ(U(w->Engine.StyleTag()), "【随机起课:1-2-3-4】");
  EXPECT_TRUE(s.Messages().empty());
}

struct NumberCase {
  const char* typed;
  bool cancel;
  const char* tag;      // empty: nothing cast
  const char* message;  // empty: none
};

TEST_F(YangWindow, NumberStyleAsksForTheNumber) {
  const NumberCase cases[] = {
      {"1234", false, "【报数起课:1234】", ""},
      {" 42 ", false, "【报数起课:0042】", ""},
      {"0", false, "【报数起课:0000】", ""},
      {"9999", false, "【报数起课:9999】", ""},
      {"12345", false, "", "数字范围在0-9999之间！"},
      {"1234", true, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Script s;
    s.number = c.typed;
    s.cancel = c.cancel;
    Choose("2024", 1, 15, 12, 3);
    w->Engine.SolarDate = {};
    w->BtnJiangClick();
    ASSERT_FALSE(s.asked.empty());
    // The first box is the number dialog, so a range message can only come after it.
    EXPECT_EQ(s.asked[0].kind, dlg::Kind::Modal);
    EXPECT_EQ(U(s.asked[0].title), "报数起课");
    // An empty string starts with its terminating zero, so testing the first character tells
    // whether the case expects a tag.
    if (*c.tag) {
      EXPECT_EQ(U(w->Engine.StyleTag()), c.tag);
      EXPECT_NE(w->Engine.SolarDate.year, 0);
    } else {
      EXPECT_EQ(w->Engine.SolarDate.year, 0);
    }
    if (*c.message)
      EXPECT_EQ(s.Messages(), std::vector<std::string>{c.message});
    else
      EXPECT_TRUE(s.Messages().empty());
  }
}

TEST_F(YangWindow, NumberDialogRandomGivesAFourDigitNumber) {
  Script s;
  s.pressRandom = true;
  Choose("2024", 1, 15, 12, 3);
  // The span from 1000 to 9999 holds 9000 numbers. The draw is 27234, which leaves 234 modulo
  // 9000, and adding the minimum 1000 gives 1234.
  draws = {9000 * 3 + 234};
  w->BtnJiangClick();
  EXPECT_EQ(s.numberMin, 1000);
  EXPECT_EQ(s.numberMax, 9999);
  EXPECT_EQ(s.typed, "1234");
  EXPECT_EQ(U(w->Engine.StyleTag()), "【报数起课:1234】");
}

TEST_F(YangWindow, EngineRefusalIsShownAndTheOldDialStays) {
  Script s;
  Choose("2024", 1, 15, 12, 0);
  w->BtnJiangClick();
  ASSERT_TRUE(s.Messages().empty());
  // A copy with its own pixels, which later drawing into the window's picture cannot change.
  const QImage dial = w->Picture.copy();
  // 2024 has no leap month; only twelve months are offered, the leap one by the box.
  Choose("2024", 2, 1, 12, 0);
  w->ChkRun->setChecked(true);
  w->BtnJiangClick();
  EXPECT_EQ(s.Messages(), std::vector<std::string>{"不存在这个农历日期，无法转换到公历！"});
  EXPECT_EQ(dial, w->Picture);
  // A leap month the year has casts.
  Choose("2023", 2, 1, 12, 0);
  // The leap box is still ticked from the refused request, so this asks for the leap second month
  // of 2023.
  w->BtnJiangClick();
  // The Script still holds the earlier refusal, so a count of one means that this click added no
  // message.
  EXPECT_EQ(s.Messages().size(), 1u);
  EXPECT_EQ(w->Engine.SolarDate.month, 3);
  EXPECT_EQ(w->Engine.SolarDate.day, 22);
  EXPECT_NE(dial, w->Picture);
}

TEST_F(YangWindow, OptionsShowOnlyAtTheNextCast) {
  Script s;
  Choose("2024", 1, 15, 12, 0);
  w->BtnJiangClick();
  const QImage upright = w->Picture.copy();
  w->ChkTilt->setChecked(true);
  w->ChkBmpBk->setChecked(true);
  EXPECT_EQ(upright, w->Picture);
  w->BtnJiangClick();
  EXPECT_NE(upright, w->Picture);
  EXPECT_EQ(w->Engine.Input.Tilt, 2);
  EXPECT_TRUE(w->Engine.Input.PictureBack);
}

TEST_F(YangWindow, HelpButtonLoadsTheHelpText) {
  TempProgramDir dir;
  QDir().mkpath(QString::fromStdString(dir.file("resources")));
  ASSERT_TRUE(files::WriteFile(dir.file("resources/YangRenTxt.txt"), G("青龙\r\n类象")));
  w->BitBtn2Click();
  // The file's CR LF comes back as a single line feed, because toPlainText separates paragraphs
  // that way.
  EXPECT_EQ(Utf8(w->MeoYang->toPlainText()), "青龙\n类象");
}

TEST_F(YangWindow, PictureIsSavedAsJpegOrBitmap) {
  TempProgramDir dir;
  Script s;
  Choose("2024", 1, 15, 12, 0);
  w->BtnJiangClick();
  dlg::Answer a;
  a.result = dlg::idOk;
  a.text = dir.file("dial");
  a.filterIndex = 2;
  // The queue stores a copy, so the same answer can be changed and pushed again for the second
  // save. Filter 2 gives .jpg and filter 1 .bmp, and the extension is added to the bare name.
  s.answers.push_back(a);
  a.text = dir.file("dial2");
  a.filterIndex = 1;
  s.answers.push_back(a);
  w->MenuItem6Click();
  w->MenuItem6Click();
  QImage jpg(QString::fromStdString(dir.file("dial.jpg")));
  QImage bmp(QString::fromStdString(dir.file("dial2.bmp")));
  EXPECT_EQ(jpg.size(), QSize(617, 521));
  EXPECT_EQ(bmp.size(), QSize(617, 521));
  // JPEG is lossy, so just the bitmap is compared pixel by pixel. Images of different formats
  // compare unequal, hence the conversion first.
  EXPECT_EQ(bmp.convertToFormat(QImage::Format_RGB32), w->Picture);
  EXPECT_EQ(s.Messages(), (std::vector<std::string>{"已保存！", "已保存！"}));
}

TEST_F(YangWindow, PrintAsksFirst) {
  Script s;
  dlg::Answer no;
  no.result = dlg::idNo;
  s.answers.push_back(no);
  w->MenuItem7Click();
  // One box in all: after No, the command ends without opening another dialog.
  ASSERT_EQ(s.asked.size(), 1u);
  EXPECT_EQ(s.asked[0].kind, dlg::Kind::MessageBox);
  EXPECT_EQ(U(s.asked[0].text), "准备开始打印吗?");
}

}  // namespace
