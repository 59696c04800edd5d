// The place table editor: the province and place lists, the range checks of the four
// number fields, and what 修改, 增加 and 删除 leave in "dat/dili.ini".
#include <gtest/gtest.h>

#include <ostream>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>

#include "UiTestSupport.h"
#include "calendar/NameTables.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/qt/GbkEdit.h"
#include "platform/qt/QtText.h"
#include "support/TestSupport.h"
#include "ui/UntDiLi.h"
#include "ui/Uifont.h"

namespace {

// Gives each test its own directory with a small place table, and a script that records the
// messages and supplies the answers. A test builds its dialog itself, so it can still replace or
// delete the table first. Checks compare both sides, the dialog's lists and fields and the file on
// disk.
class DiLiEditorTest : public ::testing::Test {
 protected:
  // The table has to be on disk before a dialog is built, because the dialog fills its lists on
  // construction. A value reads as longitude degrees:minutes*latitude degrees:minutes; the entry
  // under 天津市 breaks that form on purpose.
  DiLiEditorTest() {
    const std::string table = G("[福建省]\r\n福州=119:18*26:5\r\n厦门=118:6*24:27\r\n[北京市]\r\n北京=116:28*39:54\r\n"
                                "[天津市]\r\n坏值=abc\r\n");
    files::AtomicWriteFile(dir.file("dat/dili.ini"), table);
  }
  // The hook is shared by the whole program. Clearing it here keeps a test that stops early from
  // making file writes fail in the tests after it.
  ~DiLiEditorTest() override { files::SetFaultHook(nullptr); }
  // Opens the file anew on each call, so it reports what was really written and not what the
  // dialog holds. A missing key comes back as "none".
  std::string Value(const char* province, const char* place) const {
    return TIniFile(dir.file("dat/dili.ini")).ReadString(G(province), G(place), "none");
  }
  static std::vector<std::string> Places(const TFrmDiLi& d) {
    std::vector<std::string> v;
    for (int i = 0; i < d.CboShi->count(); ++i) v.push_back(qtext::ToGbk(d.CboShi->itemText(i)));
    return v;
  }
  // The name must match an item exactly: findText gives -1 for an unknown one, which would leave
  // no province selected. The handler call then fills the place list.
  static void ChooseProvince(TFrmDiLi& d, const char* name) {
    d.CboSheng->setCurrentIndex(d.CboSheng->findText(QString::fromUtf8(name)));
    d.CboShengClick();
  }
  // Puts the texts in unchecked, since the range checks run only when a button is pressed. Even
  // "-180" has to arrive whole although the field's MaxLength is 3: cut to "-18" it would be in
  // range.
  static void SetFields(TFrmDiLi& d, const char* lonD, const char* lonM, const char* latD, const char* latM) {
    d.LedtJingDu->SetText(lonD);
    d.LedtJingFen->SetText(lonM);
    d.LedtWeiDu->SetText(latD);
    d.LedtWeiFen->SetText(latM);
  }
  // Returns the texts in the order of a stored value, so they compare directly with its four
  // parts.
  std::vector<std::string> Fields(const TFrmDiLi& d) {
    return {d.LedtJingDu->Text(), d.LedtJingFen->Text(), d.LedtWeiDu->Text(), d.LedtWeiFen->Text()};
  }

  TempProgramDir dir;
  TUiScript script;
};

TEST_F(DiLiEditorTest, OpensOnTheFirstProvinceAndItsFirstPlace) {
  TFrmDiLi d;
  EXPECT_EQ(qtext::ToGbk(d.windowTitle()), G("经纬度设置"));
  // The editor has no 未知地 entry, so its list is one shorter than the 35 items of the chart input
  // panel.
  ASSERT_EQ(d.CboSheng->count(), 34);
  for (int i = 0; i < 34; ++i) EXPECT_EQ(qtext::ToGbk(d.CboSheng->itemText(i)), CommonNames::ProvinceName[i]);
  EXPECT_EQ(d.CboSheng->currentIndex(), 0);
  EXPECT_EQ(Places(d), (std::vector<std::string>{G("福州"), G("厦门")}));
  EXPECT_EQ(d.CboShi->currentIndex(), 0);
  EXPECT_EQ(Fields(d), (std::vector<std::string>{"119", "18", "26", "5"}));
  // The name field is only for adding and starts with its own prompt text, not with the selected
  // place.
  EXPECT_EQ(d.LedtShiName->Text(), G("市县名"));
  EXPECT_EQ(d.LedtJingDu->MaxLength(), 3);
  EXPECT_EQ(d.LedtWeiDu->MaxLength(), 2);
  EXPECT_EQ(d.LedtShiName->MaxLength(), 10);
}

TEST_F(DiLiEditorTest, ChoosingPlacesAndProvinces) {
  TFrmDiLi d;
  d.CboShi->setCurrentIndex(1);
  d.CboShiClick();
  EXPECT_EQ(Fields(d), (std::vector<std::string>{"118", "6", "24", "27"}));
  // A malformed value shows as its text pieces.
  ChooseProvince(d, "天津市");
  // "abc" has neither a colon nor a star, so it all lands in the first field and the other three
  // are emptied.
  EXPECT_EQ(Fields(d), (std::vector<std::string>{"abc", "", "", ""}));
  // A province without places keeps the fields as they were.
  ChooseProvince(d, "河北省");
  EXPECT_TRUE(Places(d).empty());
  EXPECT_EQ(Fields(d), (std::vector<std::string>{"abc", "", "", ""}));
}

struct RangeCase {
  // Becomes part of the test's name, so it must be unique and hold only letters and digits.
  const char* label;
  const char *lonD, *lonM, *latD, *latM;
  const char* message;  // "" when accepted
  // The value expected in the file after an accepted edit; refused cases leave it empty and are
  // checked against the old entry instead.
  const char* stored;
};
// Test listings and failure messages name the case rather than dump its bytes.
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.label; }

// Adds the case parameter to the editor fixture, so each case starts with a fresh directory and
// table.
class DiLiRangeTest : public DiLiEditorTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(DiLiRangeTest, EditChecksTheFields) {
  const RangeCase& c = GetParam();
  TFrmDiLi d;
  // No place is chosen here: the dialog opens with 福州 selected, so that is the entry 修改 writes to.
  SetFields(d, c.lonD, c.lonM, c.latD, c.latM);
  d.BtoEditClick();
  // Exactly one answer per click: checking stops at the first wrong field, and a refusal is not
  // followed by 完成.
  ASSERT_EQ(script.asked.size(), 1u);
  const dlg::Request& r = script.asked[0];
  if (*c.message) {
    EXPECT_EQ(r.kind, dlg::Kind::MessageBox);
    EXPECT_EQ(r.text, G(c.message));
    EXPECT_EQ(r.title, G("输入错误"));
    EXPECT_EQ(r.icon, dlg::iconError);
    EXPECT_EQ(Value("福建省", "福州"), "119:18*26:5");
  } else {
    EXPECT_EQ(r.kind, dlg::Kind::ShowMessage);
    EXPECT_EQ(r.text, G("完成"));
    EXPECT_EQ(Value("福建省", "福州"), c.stored);
  }
}

const char kLon[] = "经度在-180到180之间，分数在0-60之间";
const char kLat[] = "纬度在-90到90之间，分数在0-60之间";

// The degree limits themselves are refused: 180 and -180 fail while 179 passes, and likewise 90
// and 89. Minutes run from 0 to 59. When both coordinates are wrong, the longitude message wins.
// Values are stored as numbers and not as typed, so "007" and "05" give 7:5.
INSTANTIATE_TEST_SUITE_P(
    Cases, DiLiRangeTest,
    ::testing::Values(RangeCase{"lon180", "180", "0", "26", "5", kLon, ""},
                      RangeCase{"lonMinus180", "-180", "0", "26", "5", kLon, ""},
                      RangeCase{"lonMin60", "119", "60", "26", "5", kLon, ""},
                      RangeCase{"lonMinEmpty", "119", "", "26", "5", kLon, ""},
                      RangeCase{"lonNotNumber", "1a", "0", "26", "5", kLon, ""},
                      RangeCase{"lonAndLatWrong", "180", "0", "90", "5", kLon, ""},
                      RangeCase{"lat90", "119", "0", "90", "5", kLat, ""},
                      RangeCase{"latMinNegative", "119", "0", "26", "-1", kLat, ""},
                      RangeCase{"edges", "179", "59", "89", "59", "", "179:59*89:59"},
                      RangeCase{"west", "-99", "0", "-9", "0", "", "-99:0*-9:0"},
                      RangeCase{"leadingZeros", "007", "05", "26", "5", "", "7:5*26:5"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(DiLiEditorTest, AddNewPlaceAppendsItWithoutSelectingIt) {
  TFrmDiLi d;
  d.LedtShiName->SetText(G("泉州"));
  SetFields(d, "118", "35", "24", "55");
  d.BtoAddClick();
  EXPECT_EQ(Value("福建省", "泉州"), "118:35*24:55");
  EXPECT_EQ(Places(d), (std::vector<std::string>{G("福州"), G("厦门"), G("泉州")}));
  // 福州 stays selected, so a following 修改 or 删除 would still act on it and not on the new place.
  EXPECT_EQ(d.CboShi->currentIndex(), 0);
  EXPECT_TRUE(script.Asked("完成"));
  // The key order of the file is the list order.
  EXPECT_EQ(TIniFile(dir.file("dat/dili.ini")).ReadSection(G("福建省")).back(), G("泉州"));

  // An empty name does nothing; to an empty province the new place is added unselected.
  script.Clear();
  d.LedtShiName->SetText("");
  d.BtoAddClick();
  EXPECT_TRUE(script.asked.empty());
  ChooseProvince(d, "河北省");
  d.LedtShiName->SetText(G("石家庄"));
  SetFields(d, "114", "30", "38", "3");
  d.BtoAddClick();
  EXPECT_EQ(Value("河北省", "石家庄"), "114:30*38:3");
  EXPECT_EQ(Places(d), std::vector<std::string>{G("石家庄")});
  // QComboBox by itself makes the first item added to an empty list current, so the editor has to
  // undo that to leave nothing selected.
  EXPECT_EQ(d.CboShi->currentIndex(), -1);
}

TEST_F(DiLiEditorTest, AddExistingNameAsksBeforeTheChecks) {
  TFrmDiLi d;
  d.LedtShiName->SetText(G("厦门"));
  SetFields(d, "200", "0", "0", "0");  // out of range, but the question comes first
  // The answer must be queued before the click, because the question is answered while the handler
  // runs.
  script.PushResult(dlg::idNo);
  d.BtoAddClick();
  // After a No nothing else may follow, not even the range message that longitude 200 would cause.
  ASSERT_EQ(script.asked.size(), 1u);
  EXPECT_EQ(script.asked[0].text, G("已有这个地方的地理数据，要覆盖吗？"));
  EXPECT_EQ(script.asked[0].title, G("注意"));
  EXPECT_EQ(script.asked[0].icon, dlg::iconWarning);
  EXPECT_EQ(script.asked[0].buttons, dlg::btnYesNo);
  EXPECT_EQ(Value("福建省", "厦门"), "118:6*24:27");

  script.Clear();
  SetFields(d, "118", "7", "24", "28");
  script.PushResult(dlg::idYes);
  d.BtoAddClick();
  EXPECT_EQ(Value("福建省", "厦门"), "118:7*24:28");
  // Overwriting changes the value under the existing key and adds no second list entry.
  EXPECT_EQ(Places(d).size(), 2u);
  EXPECT_TRUE(script.Asked("完成"));
}

TEST_F(DiLiEditorTest, DeleteAsksAndRemovesThePlace) {
  TFrmDiLi d;
  script.PushResult(dlg::idNo);
  d.BtoDelClick();
  ASSERT_EQ(script.asked.size(), 1u);
  EXPECT_EQ(script.asked[0].text, G("确定要删除\"福建省福州\"吗？"));
  EXPECT_EQ(script.asked[0].title, G("注意"));
  EXPECT_EQ(script.asked[0].icon, dlg::iconWarning);
  EXPECT_EQ(Value("福建省", "福州"), "119:18*26:5");

  script.PushResult(dlg::idYes);
  d.BtoDelClick();
  EXPECT_EQ(Value("福建省", "福州"), "none");
  EXPECT_EQ(Places(d), std::vector<std::string>{G("厦门")});
  // No neighbour is selected after a deletion, so pressing 删除 again cannot remove another place.
  // The fields keep the numbers of the deleted one.
  EXPECT_EQ(d.CboShi->currentIndex(), -1);
  EXPECT_EQ(Fields(d), (std::vector<std::string>{"119", "18", "26", "5"}));
  EXPECT_TRUE(script.Asked("完成"));

  // With nothing selected, 删除 and 修改 do nothing.
  script.Clear();
  d.BtoDelClick();
  d.BtoEditClick();
  EXPECT_TRUE(script.asked.empty());
}

TEST_F(DiLiEditorTest, DeletingAPlaceListedTwiceTakesBothEntriesOut) {
  // Replaces the fixture's table before the dialog is built. 福州 now stands in the section twice,
  // with 厦门 between.
  files::AtomicWriteFile(dir.file("dat/dili.ini"),
                         G("[福建省]\r\n福州=119:18*26:5\r\n厦门=118:6*24:27\r\n福州=119:0*26:0\r\n"));
  TFrmDiLi d;
  ASSERT_EQ(Places(d), (std::vector<std::string>{G("福州"), G("厦门"), G("福州")}));
  script.PushResult(dlg::idYes);
  d.BtoDelClick();
  // If only one of the two entries had gone, the lookup would still find the other and return its
  // value.
  EXPECT_EQ(Value("福建省", "福州"), "none");
  EXPECT_EQ(Places(d), std::vector<std::string>{G("厦门")});
}

TEST_F(DiLiEditorTest, EnterInAFieldPressesNoButton) {
  TFrmDiLi d;
  // The dialog must be shown and its events handled so that focus and key handling work as they do
  // for a user.
  d.show();
  QApplication::processEvents();
  // Valid values that differ from the stored ones: if Enter pressed 修改, the entry would become
  // 120:0*30:0 and 完成 would appear. A QDialog normally passes Enter on to its default button.
  SetFields(d, "120", "0", "30", "0");
  d.LedtJingDu->setFocus();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(d.LedtJingDu, &press);
  QApplication::processEvents();
  EXPECT_TRUE(script.asked.empty());
  EXPECT_EQ(Value("福建省", "福州"), "119:18*26:5");
  EXPECT_TRUE(d.isVisible());
}

TEST_F(DiLiEditorTest, DeletingTheLastPlaceLeavesAnEmptyProvince) {
  TFrmDiLi d;
  ChooseProvince(d, "北京市");
  script.PushResult(dlg::idYes);
  d.BtoDelClick();
  EXPECT_TRUE(Places(d).empty());
  // Going to another province and back fills the list again, so the place must be gone from the
  // file too and not just from the list.
  ChooseProvince(d, "福建省");
  ChooseProvince(d, "北京市");
  EXPECT_TRUE(Places(d).empty());
}

TEST_F(DiLiEditorTest, MissingFileShowsNoPlacesAndAddCreatesIt) {
  files::DeleteFile(dir.file("dat/dili.ini"));
  TFrmDiLi d;
  EXPECT_TRUE(Places(d).empty());
  // With no place to load, the field keeps its starting value.
  EXPECT_EQ(d.LedtJingDu->Text(), "120");
  d.LedtShiName->SetText(G("福州"));
  SetFields(d, "119", "18", "26", "5");
  // Adding has to create the file and the province's section as well as the key.
  d.BtoAddClick();
  EXPECT_EQ(Value("福建省", "福州"), "119:18*26:5");
}

TEST_F(DiLiEditorTest, UnwritableFileIsNotAnsweredWithDone) {
  TFrmDiLi d;
  // Returning true makes the operation fail. Writing and renaming are both covered, so a save
  // cannot get through at either step.
  files::SetFaultHook([](files::Op op, const std::string&) { return op == files::Op::Write || op == files::Op::Rename; });
  d.LedtShiName->SetText(G("泉州"));
  // The fields still hold 福州's numbers from opening, so the range checks pass and the add gets as
  // far as the write.
  d.BtoAddClick();
  // Deleting asks first; without a Yes it would never reach the file.
  script.PushResult(dlg::idYes);
  d.BtoDelClick();
  files::SetFaultHook(nullptr);
  EXPECT_FALSE(script.Asked("完成"));
  int failures = 0;
  // rfind with position 0 tests for a prefix, so the question asked by 删除 is not counted. One
  // failure is expected for the add and one for the deletion.
  for (const auto& r : script.asked) failures += r.text.rfind(G("无法写入文件："), 0) == 0;
  EXPECT_EQ(failures, 2);
  // The list may change only once the write has succeeded, or it would no longer match the file.
  EXPECT_EQ(Places(d), (std::vector<std::string>{G("福州"), G("厦门")}));
  EXPECT_EQ(Value("福建省", "福州"), "119:18*26:5");
}

TEST_F(DiLiEditorTest, WindowGrowsWithTheInterfaceSize) {
  const int step = UiFont.SizeStep;
  UiFont.SizeStep = 4;
  TFrmDiLi d;
  // The size is taken while the dialog is being built, so the shared setting can be put back at
  // once, before a check could end the test.
  UiFont.SizeStep = step;
  EXPECT_GT(d.width(), 320);
  EXPECT_GT(d.height(), 123);
  EXPECT_EQ(d.minimumSize(), d.maximumSize());  // still a fixed border
}

// Uses the main window fixture, because here the editor is opened through the menu and not built
// by the test.
class DiLiMenuTest : public MainWindowTest {};

TEST_F(DiLiMenuTest, ToolsMenuOpensTheEditorModally) {
  files::AtomicWriteFile(dir.file("dat/dili.ini"), G("[福建省]\r\n福州=119:18*26:5\r\n"));
  Open();
  script.Clear();
  bool seen = false;
  // Runs while the dialog is open and notes what it finds; the default answer then lets the modal
  // call return.
  script.Push([&](const dlg::Request& r) {
    // Gives null for any other dialog type, so d is tested before its list is read.
    auto* d = qobject_cast<TFrmDiLi*>(r.dialog);
    seen = r.kind == dlg::Kind::Modal && d && d->CboShi->count() == 1;
    return dlg::Answer{};
  });
  // trigger() runs the menu handler before it returns, so seen has its final value on the next
  // line.
  w->mnuT_dili->trigger();
  EXPECT_TRUE(seen);
  CloseAndFree();
}

}  // namespace
