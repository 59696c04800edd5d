// The chart input panel: checks and cleaning, stepping, the random hour, the place list and
// the other casting methods dialog.
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QTabWidget>

#include "UiTestSupport.h"
#include "chart/Liurenex.h"
#include "platform/qt/GbkEdit.h"
#include "platform/qt/QtText.h"
#include "platform/qt/RichEdit.h"
#include "ui/UntOther.h"

namespace {

// One row of panel input with the expected outcome. The texts are UTF-8; name, event and the
// expected message or name go through the G and U helpers, while the year fields are passed as
// they are. A refused row leaves nameAfter empty, since the record is then not looked at.
struct InputCase {
  const char* label;
  const char* name;
  const char* event;
  const char* year;
  const char* birth;
  const char* message;   // the notice or box shown, "" for none
  bool cast;             // the cast goes through
  const char* nameAfter;  // the record's name after the cast ("" when no cast)
};

// The limits are tested in pairs around each edge: year 2200 passes and 2201 fails, birth year 4
// passes and 3 fails. The rows share one window, so their order matters: "letters in the year"
// follows a row that cast, which shows that a refused cast takes ChartValid back to false.
const InputCase kInputCases[] = {
    {"empty name becomes 甲", "", "求财", "2008", "1978", "姓名中包含：\"、*、<、>、?、\\、/、|、'、：等字符。已经处理为合适的文本！", true, "甲"},
    {"eleven characters are cut to ten", "一二三四五六七八九十壹", "求财", "2008", "1978", "姓名中包含：\"、*、<、>、?、\\、/、|、'、：等字符。已经处理为合适的文本！", true, "一二三四五六七八九十"},
    {"blank inside a name is removed", "张 三", "求财", "2008", "1978", "姓名中包含：\"、*、<、>、?、\\、/、|、'、：等字符。已经处理为合适的文本！", true, "张三"},
    {"blanks at the ends stay in the record", " 张三 ", "求财", "2008", "1978", "", true, " 张三 "},
    {"question with a colon", "张三", "财:运", "2008", "1978", "占问事宜中包含：\"、*、<、>、?、\\、/、|、'、：等字符。已经处理为合适的文本！", true, "张三"},
    {"letters in the year", "张三", "求财", "abcd", "1978", "年份最大范围1900 - 2200", false, ""},
    {"year 2201", "张三", "求财", "2201", "1978", "年份最大范围1900 - 2200", false, ""},
    {"year 1899", "张三", "求财", "1899", "1978", "年份最大范围1900 - 2200", false, ""},
    {"year 2200 is accepted", "张三", "求财", "2200", "1978", "", true, "张三"},
    {"birth year 3", "张三", "求财", "2008", "3", "求测人生年必须大于公元4年", false, ""},
    {"birth year 4 is accepted", "张三", "求财", "2008", "4", "", true, "张三"},
};

// Every test calls Open() before it touches w; settings that must exist at start-up, such as a
// place file, are written before that call.
class CastTest : public MainWindowTest {};

}  // namespace

TEST_F(CastTest, InputChecksAndCleaning) {
  Open();
  for (const InputCase& c : kInputCases) {
    SCOPED_TRACE(c.label);
    // Without this, a message from an earlier row would satisfy Asked() or break the check that
    // nothing was shown.
    script.Clear();
    w->EdtName->SetText(G(c.name));
    w->EdtEvent->SetText(G(c.event));
    w->EdtYear->SetText(c.year);
    w->LedtYear->SetText(c.birth);
    w->BtnPaiClick();
    if (*c.message) {
      EXPECT_TRUE(script.Asked(c.message)) << ::testing::PrintToString(script.Texts());
    } else {
      EXPECT_TRUE(script.asked.empty()) << ::testing::PrintToString(script.Texts());
    }
    EXPECT_EQ(w->ChartValid, c.cast);
    // The name is compared only after a successful cast, because a refused one need not touch the
    // record.
    if (c.cast) EXPECT_EQ(U(w->CurrentRecord.name), c.nameAfter);
  }
}

// Sets the inputs to values that differ from one another, so that a field filled from the wrong
// control shows up in the record.
TEST_F(CastTest, RecordFilledFromTheInputs) {
  Open();
  w->EdtName->SetText(G("张三"));
  w->EdtYear->SetText("2004");
  // Month and day lists start at 1, so index 1 is February and index 27 the 28th; hour and minute
  // lists start at 0, so there the index is the value itself.
  w->CboM->setCurrentIndex(1);
  w->CboD->setCurrentIndex(27);
  w->CboH->setCurrentIndex(23);
  w->CboMinute->setCurrentIndex(5);
  w->RdoWoman->setChecked(true);
  w->CboYy->setCurrentIndex(2);
  w->CboZhanShi->setCurrentIndex(12);
  w->CboProv->setCurrentIndex(34);
  // The handler fills the city list for the chosen province, and the cast takes its coordinates
  // from there. Item 34 is 未知地, which gives 120 and 30.
  w->CboProvClick();
  w->N10Click();
  w->BtnPaiClick();
  ASSERT_TRUE(w->ChartValid) << ::testing::PrintToString(script.Texts());
  const TRecordData& r = w->CurrentRecord;
  EXPECT_EQ(r.date.year, 2004);
  EXPECT_EQ(r.date.month, 2);
  EXPECT_EQ(r.date.day, 28);
  EXPECT_EQ(r.date.hour, 23);
  EXPECT_EQ(r.date.minute, 5);
  EXPECT_EQ(r.male, 0);
  EXPECT_EQ(r.guiStyle, 2);
  EXPECT_EQ(r.zhanShi, 12);
  EXPECT_EQ(r.prov, 34);
  EXPECT_FLOAT_EQ(r.lon, 120.0f);
  EXPECT_FLOAT_EQ(r.lat, 30.0f);
  EXPECT_EQ(U(r.addrName), "未知地。");
  EXPECT_EQ(r.panStyle, 1);
  EXPECT_EQ(r.keStyle, 0);
  // The spinner counts years from 1900, so the cast has moved it to 2004 - 1900 = 104.
  EXPECT_EQ(w->UpYear->Position(), 104);
  EXPECT_GT(w->RedtOut->TextLength(), 100);
}

TEST_F(CastTest, StepsAcrossTheLeapDayAndTheNewDayAt23) {
  Open();
  w->EdtYear->SetText("2004");
  w->CboM->setCurrentIndex(1);
  w->CboD->setCurrentIndex(27);
  w->CboH->setCurrentIndex(23);
  w->CboMinute->setCurrentIndex(0);
  w->BtnPaiClick();
  ASSERT_TRUE(w->ChartValid);
  // Two hours after 23:00 on 28 February 2004 is 01:00 on the 29th, which exists because 2004 is a
  // leap year. The hour thus goes from index 23 to 1 and the day from 27 to 28.
  w->TbtoTwo2Click();  // next double hour
  EXPECT_EQ(w->EdtYear->Text(), "2004");
  EXPECT_EQ(w->CboM->currentIndex(), 1);
  EXPECT_EQ(w->CboD->currentIndex(), 28);  // the 29th
  EXPECT_EQ(w->CboH->currentIndex(), 1);
  EXPECT_EQ(w->CboMinute->currentIndex(), 0);
  // A step writes the new time into the inputs and casts again, so a valid chart must still be
  // there.
  EXPECT_TRUE(w->ChartValid);
  w->TbtoOne2Click();  // next day: 1 March
  EXPECT_EQ(w->CboM->currentIndex(), 2);
  EXPECT_EQ(w->CboD->currentIndex(), 0);
  // The two steps are undone in reverse order: a day back gives 29 February 01:00, then two hours
  // back crosses midnight again.
  w->TbtoOne1Click();
  w->TbtoTwo1Click();  // back to 23:00 of the 28th
  EXPECT_EQ(w->CboD->currentIndex(), 27);
  EXPECT_EQ(w->CboH->currentIndex(), 23);
}

TEST_F(CastTest, SteppingNeedsAChartAndKeepsTheYearRange) {
  Open();
  // No chart has been cast yet, so the step has no time to start from and only shows the message.
  w->TbtoOne1Click();
  EXPECT_TRUE(script.Asked("请先排一个正确的盘！"));
  w->EdtYear->SetText("1900");
  w->CboM->setCurrentIndex(0);
  w->CboD->setCurrentIndex(0);
  w->CboH->setCurrentIndex(12);
  w->BtnPaiClick();
  ASSERT_TRUE(w->ChartValid);
  script.Clear();
  w->TbtoOne1Click();  // 1899-12-31
  // The new date is put into the inputs before the range check refuses it. The edit therefore
  // keeps 1899, and the old chart no longer counts as valid.
  EXPECT_TRUE(script.Asked("年份最大范围1900 - 2200"));
  EXPECT_FALSE(w->ChartValid);
  EXPECT_EQ(w->EdtYear->Text(), "1899");
}

TEST_F(CastTest, SteppingFromALunarChartSwitchesToSolar) {
  Open();
  w->RdoNong->setChecked(true);
  w->EdtYear->SetText("2008");
  w->CboM->setCurrentIndex(3);
  w->CboD->setCurrentIndex(7);
  w->CboH->setCurrentIndex(10);
  w->BtnPaiClick();
  ASSERT_TRUE(w->ChartValid);
  // The step is made on the solar date. The panel has to change to solar too, or the 5 and 13
  // written into the lists would be read as a lunar month and day.
  w->TbtoOne2Click();
  EXPECT_TRUE(w->RdoGong->isChecked());
  EXPECT_FALSE(w->ChkRun->isChecked());
  EXPECT_EQ(w->CboM->currentIndex(), 4);  // 2008 lunar 4-8 is 12 May: next day 13 May
  EXPECT_EQ(w->CboD->currentIndex(), 12);
}

TEST_F(CastTest, TheSpinnerIsNotBoundToTheYearEdit) {
  Open();
  w->EdtYear->SetText("1950");
  // The step starts from the spinner's own position, not from the typed 1950. Only a cast brings
  // the two together, as the record test shows with position 104.
  w->UpYear->StepUp();
  EXPECT_EQ(w->EdtYear->Text(), "2009");  // one above the start-up year
  // 1900 + 300 = 2200 is the last year accepted, so the spinner must stop here.
  w->UpYear->SetPosition(300);
  w->UpYear->StepUp();  // no wrap
  EXPECT_EQ(w->UpYear->Position(), 300);
}

TEST_F(CastTest, NowButtonTakesTheClock) {
  Open();
  // The clock is replaced after Open(), so the values checked below can only come from the button.
  // Its year 2300 lies above the range and has to be cut to 2200, while day 2 becomes index 1 and
  // minute 4 stays index 4.
  SetLocalClock([] { return DateTimeRec{2300, 1, 2, 3, 4}; });
  w->RdoNong->setChecked(true);
  w->SbtoNowClick();
  EXPECT_EQ(w->EdtYear->Text(), "2200");
  EXPECT_EQ(w->CboD->currentIndex(), 1);
  EXPECT_EQ(w->CboMinute->currentIndex(), 4);
  EXPECT_TRUE(w->RdoGong->isChecked());
}

TEST_F(CastTest, RandomHourTwelveIsHai) {
  Open();
  unsigned seed = 0;
  for (;; ++seed) {
    SeedProgramRandom(seed);
    // Looks for a seed whose first draw leaves the remainder 11, which is hour 12, the last of the
    // range.
    if (ProgramRandom() % 12 + 1 == 12) break;
  }
  // The search has used up that draw, so the same seed is set again; nothing else may draw before
  // the click.
  SeedProgramRandom(seed);
  w->SBtoShiClick();
  EXPECT_EQ(w->CboZhanShi->currentIndex(), 12);
  EXPECT_EQ(U(qtext::ToGbk(w->CboZhanShi->currentText())), "亥时");
  EXPECT_TRUE(script.Asked("抽得亥时。"));
}

TEST_F(CastTest, InputListsHoldTheirItems) {
  Open();
  // Twelve double hours follow 正时法 at index 0, so an hour's index equals its number: 子时 is 1 and
  // 亥时 is 12.
  EXPECT_EQ(w->CboZhanShi->count(), 13);
  EXPECT_EQ(w->CboZhanShi->itemText(0).toStdString(), "正时法");
  EXPECT_EQ(w->CboZhanShi->itemText(1).toStdString(), "子时");
  EXPECT_EQ(w->CboH->count(), 24);
  EXPECT_EQ(w->CboH->itemText(0).toStdString(), "0时子");
  EXPECT_EQ(w->CboH->itemText(2).toStdString(), "2时丑");
  // 23 and 0 both belong to 子, since that double hour runs across midnight.
  EXPECT_EQ(w->CboH->itemText(23).toStdString(), "23时子");
  EXPECT_EQ(w->CboD->count(), 31);
  EXPECT_EQ(w->CboMinute->count(), 60);
  // The 34 provinces come first, then 未知地 as the last item.
  EXPECT_EQ(w->CboProv->count(), 35);
  EXPECT_EQ(w->CboProv->itemText(0).toStdString(), "福建省");
  EXPECT_EQ(w->CboProv->itemText(34).toStdString(), "未知地");
}

TEST_F(CastTest, PlaceFileCoordinates) {
  WriteFile("dat/dili.ini", G("[北京市]\n东城=116:24*39:54\n西边=-120:30*-10:30\n缺省\n"
                              "[河北省]\n石家庄=114:3O*38:2\n"));
  Open();
  w->CboProv->setCurrentIndex(1);
  w->CboProvClick();
  ASSERT_EQ(w->CboCity->count(), 2);  // a line without "=" is no key
  // Minutes are sixtieths of a degree: 116 + 24/60 = 116.4 and 39 + 54/60 = 39.9.
  EXPECT_FLOAT_EQ(w->CityLon[0], 116.4f);
  EXPECT_FLOAT_EQ(w->CityLat[0], 39.9f);
  EXPECT_FLOAT_EQ(w->CityLon[1], -119.5f);  // the minutes are added to negative degrees
  EXPECT_FLOAT_EQ(w->CityLat[1], -9.5f);
  // A letter O instead of a zero: a message and the unknown place, no crash.
  script.Clear();
  w->CboProv->setCurrentIndex(3);
  w->CboProvClick();
  ASSERT_EQ(script.asked.size(), 1u);
  EXPECT_NE(U(script.asked[0].text).find("石家庄"), std::string::npos);
  // One bad value replaces the province's whole list with the single unknown place, so a cast
  // still finds coordinates.
  ASSERT_EQ(w->CboCity->count(), 1);
  EXPECT_EQ(w->CboCity->itemText(0).toStdString(), "未知地");
  EXPECT_FLOAT_EQ(w->CityLon[0], 120.0f);
  EXPECT_FLOAT_EQ(w->CityLat[0], 30.0f);
  // A province without a section: no city, and a cast uses the default place.
  w->CboProv->setCurrentIndex(5);
  w->CboProvClick();
  EXPECT_EQ(w->CboCity->count(), 0);
  w->BtnPaiClick();
  EXPECT_TRUE(w->ChartValid);
  EXPECT_FLOAT_EQ(w->CurrentRecord.lon, 120.0f);
}

TEST_F(CastTest, OtherMethodsDialog) {
  Open();
  {
    TFrmOtherQi d(w.get());
    // Sixty days plus a separator after each six make 70 items, so the separators sit where index
    // % 7 is 6. Item 68 has nine separators before it and is therefore day 60, 癸亥.
    EXPECT_EQ(d.CboRi1->count(), 70);
    EXPECT_EQ(d.CboRi1->itemText(0).toStdString(), "甲子日");
    EXPECT_EQ(d.CboRi1->itemText(6).toStdString(), "----------");
    EXPECT_EQ(d.CboRi1->itemText(7).toStdString(), "乙丑日");
    EXPECT_EQ(d.CboRi1->itemText(68).toStdString(), "癸亥日");
    // A fresh record preselects 亥将, 甲子日, 亥时 and 亥.
    EXPECT_EQ(d.CboYueJiang1->currentText().toStdString(), "亥将");
    EXPECT_EQ(d.CboRi1->currentText().toStdString(), "甲子日");
    EXPECT_EQ(d.CboShi1->currentText().toStdString(), "亥时");
    EXPECT_EQ(d.CboGanShen->currentText().toStdString(), "亥");
    // OK on a separator: the message, the dialog stays, the mode is already set.
    d.PageSel->setCurrentIndex(1);
    // 13 % 7 is 6, so this item is a separator and not a day.
    d.CboRi2->setCurrentIndex(13);
    d.BtnOkClick();
    EXPECT_TRUE(script.Asked("请选择一个干支！"));
    EXPECT_EQ(d.result(), 0);
    // The mode is the page index plus one; 0 is left for a cast by time.
    EXPECT_EQ(w->CurrentRecord.keStyle, 2);
  }
  // Through the button: page 1 with 乙丑日, 午时, 子将 casts at once.
  script.Push([](const dlg::Request& r) {
    // The script calls this in place of the user while the modal dialog is open, so the inputs are
    // set and OK is pressed before the caller gets its answer.
    auto* d = static_cast<TFrmOtherQi*>(r.dialog);
    d->PageSel->setCurrentIndex(0);
    d->CboRi1->setCurrentIndex(7);
    d->CboShi1->setCurrentIndex(6);
    d->CboYueJiang1->setCurrentIndex(0);
    d->BtnOkClick();
    dlg::Answer a;
    // The answer follows the dialog's own result, so a refused OK would reach the caller as a
    // cancel.
    a.result = d->result() == QDialog::Accepted ? dlg::idOk : dlg::idCancel;
    return a;
  });
  w->SbtoOtherClick();
  EXPECT_EQ(w->CurrentRecord.keStyle, 1);
  // The day is stored as its list index with separators counted, so 乙丑 is 7. Hour and 将 are stored
  // one-based: index 6 becomes 7 and index 0 becomes 1.
  EXPECT_EQ(w->CurrentRecord.ri1, 7);
  EXPECT_EQ(w->CurrentRecord.shi1, 7);      // 午
  EXPECT_EQ(w->CurrentRecord.yueJiang1, 1);  // 子
  EXPECT_TRUE(w->ChartValid);
  // The values are offered again; a cast by time keeps them.
  w->BtnPaiClick();
  EXPECT_EQ(w->CurrentRecord.keStyle, 0);
  // A new dialog is built from the record, so it shows whether the cast by time left the earlier
  // choices in place.
  TFrmOtherQi again(w.get());
  EXPECT_EQ(again.CboRi1->currentIndex(), 7);
  EXPECT_EQ(again.CboShi1->currentText().toStdString(), "午时");
  EXPECT_EQ(again.PageSel->currentIndex(), 0);
}
