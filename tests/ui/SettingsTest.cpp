// The chart settings dialog: loading from "dat/qmx.ini", the interface size list with its
// suggested item, 默认值, the indent check and what 设置 writes.
#include <gtest/gtest.h>

#include <ostream>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "UiTestSupport.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/qt/GbkEdit.h"
#include "platform/qt/QtText.h"
#include "support/TestSupport.h"
#include "ui/UntSet.h"

namespace {

// Drives the settings dialog against a real "dat/qmx.ini" in a temporary program folder. A test
// writes the file, constructs TFrmSet, which loads it and fills its controls, then calls the
// button handlers directly and reads the file back. The file and the suggested size therefore have
// to be in place before the dialog is constructed. The size source and the file fault hook are
// static state shared between tests, so the destructor clears both. The closing test goes through
// the main window's menu instead.
class SettingsTest : public ::testing::Test {
 protected:
  SettingsTest() { SetSuggested(0); }
  ~SettingsTest() override {
    TFrmSet::SetAutoSizeVarSource(nullptr);
    files::SetFaultHook(nullptr);
  }
  // The lambda holds r by value, so it stays valid after this call returns; the widget it is asked
  // about is ignored.
  void SetSuggested(int r) {
    TFrmSet::SetAutoSizeVarSource([r](const QWidget*) { return r; });
  }
  // ASSERT_TRUE leaves only this helper on failure; the calling test is marked failed but carries
  // on.
  void WriteIni(const std::string& content) {
    ASSERT_TRUE(files::AtomicWriteFile(dir.file("dat/qmx.ini"), content));
  }
  // The result of the read is not checked, so a failed read shows up only in the caller's
  // comparison.
  std::string ReadIni() const {
    std::string s;
    files::ReadFile(dir.file("dat/qmx.ini"), s);
    return s;
  }
  static std::vector<std::string> Items(const TFrmSet& d) {
    std::vector<std::string> v;
    for (int i = 0; i < d.CboUiSize->count(); ++i) v.push_back(qtext::ToGbk(d.CboUiSize->itemText(i)));
    return v;
  }
  static std::string Current(const TFrmSet& d) { return qtext::ToGbk(d.CboUiSize->currentText()); }

  TempProgramDir dir;
  TUiScript script;
};

TEST_F(SettingsTest, FirstUseShowsDefaultsAndSettingWritesAllSevenKeysInOrder) {
  TFrmSet d;
  EXPECT_EQ(qtext::ToGbk(d.windowTitle()), G("排盘设置"));
  EXPECT_EQ(d.RGrpGui->ItemIndex(), 0);
  EXPECT_EQ(d.RGrpYueJiang->ItemIndex(), 0);
  EXPECT_EQ(d.CboSelDate->currentIndex(), 0);
  EXPECT_EQ(d.RdoSheHai->ItemIndex(), 0);
  EXPECT_EQ(d.LedtLeft->Text(), "0");
  EXPECT_FALSE(d.ChkMenuSize->isChecked());
  // The list runs from +10 down to -10, so step s sits at index 10 - s and 0 at index 10. The
  // suggested step is 0 here too, which puts both marks on that one item.
  ASSERT_EQ(d.CboUiSize->count(), 21);
  EXPECT_EQ(d.CboUiSize->currentIndex(), 10);
  EXPECT_EQ(Current(d), G("0(默认)(推荐)"));
  // Loading alone must not create the file; only saving does.
  EXPECT_FALSE(files::FileExists(dir.file("dat/qmx.ini")));

  d.BtnokClick();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  // Comparing the whole text pins the key order and the CRLF line ends as well as the values.
  EXPECT_EQ(ReadIni(),
            "[set]\r\ngui157=0\r\nyuejiang=0\r\niDate=0\r\nileft=0\r\niSheHai=0\r\niFontSizeVar=0\r\n"
            "bChangeMenuSize=0\r\n");
}

TEST_F(SettingsTest, StoredValuesAreShownAndWrittenBack) {
  WriteIni("[set]\r\ngui157=1\r\nyuejiang=1\r\niDate=2\r\nileft=4\r\niSheHai=1\r\niFontSizeVar=-3\r\n"
           "bChangeMenuSize=5\r\n");
  TFrmSet d;
  EXPECT_EQ(d.RGrpGui->ItemIndex(), 1);
  EXPECT_EQ(d.RGrpYueJiang->ItemIndex(), 1);
  EXPECT_EQ(d.CboSelDate->currentIndex(), 2);
  EXPECT_EQ(d.RdoSheHai->ItemIndex(), 1);
  EXPECT_EQ(d.LedtLeft->Text(), "4");
  EXPECT_TRUE(d.ChkMenuSize->isChecked());  // any non-zero integer
  EXPECT_EQ(Current(d), "-3");
  d.BtnokClick();
  TIniFile ini(dir.file("dat/qmx.ini"));
  EXPECT_EQ(ini.ReadString("set", "iDate", ""), "2");
  EXPECT_EQ(ini.ReadString("set", "iFontSizeVar", ""), "-3");
  // The 5 comes back as 1, because the check box holds only checked or unchecked.
  EXPECT_EQ(ini.ReadString("set", "bChangeMenuSize", ""), "1");
}

// One row of the size list test. A step from -10 to 10 uses its place in the fixed 21 items. A
// step outside that range is appended from index 21 on, without a plus sign: suggested -12 goes to
// 21 and stored 15 to 22, giving 23 items. When both are 12, one item serves for both.
struct SuggestCase {
  const char* label;
  int suggested;
  int storedStep;
  int items;                // list length
  int suggestedIndex;       // the item that carries (推荐)
  const char* suggestedText;
  int selectedIndex;
  const char* selectedText;
};
// Test listings and failure messages name the case rather than dump its bytes.
void PrintTo(const SuggestCase& c, std::ostream* os) { *os << c.label; }

class SizeListTest : public SettingsTest, public ::testing::WithParamInterface<SuggestCase> {};

TEST_P(SizeListTest, SuggestedItemAndSelection) {
  const SuggestCase& c = GetParam();
  SetSuggested(c.suggested);
  WriteIni("[set]\r\niFontSizeVar=" + std::to_string(c.storedStep) + "\r\n");
  TFrmSet d;
  const auto items = Items(d);
  // Fatal on a mismatch, because the lines below index the vector directly.
  ASSERT_EQ(static_cast<int>(items.size()), c.items);
  // rfind with position 0 tests for a prefix, since a mark may follow the number, as in "+10(推荐)".
  EXPECT_EQ(items[0].rfind("+10", 0), 0u);
  EXPECT_EQ(items[20].rfind("-10", 0), 0u);
  EXPECT_EQ(items[10].rfind(G("0(默认)"), 0), 0u);
  EXPECT_EQ(items[c.suggestedIndex], G(c.suggestedText));
  int marked = 0;
  for (const auto& s : items) marked += s.find(G("(推荐)")) != std::string::npos;
  EXPECT_EQ(marked, 1);
  EXPECT_EQ(d.CboUiSize->currentIndex(), c.selectedIndex);
  EXPECT_EQ(Current(d), G(c.selectedText));
  // Saving without a change keeps the stored step.
  d.BtnokClick();
  // No row stores 99, so a missing key cannot pass as the right value.
  EXPECT_EQ(TIniFile(dir.file("dat/qmx.ini")).ReadInteger("set", "iFontSizeVar", 99), c.storedStep);
}

// The labels become part of the test names, so they have to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, SizeListTest,
    ::testing::Values(
        SuggestCase{"plus2", 2, 2, 21, 8, "+2(推荐)", 8, "+2(推荐)"},
        SuggestCase{"minus3", -3, 0, 21, 13, "-3(推荐)", 10, "0(默认)"},
        SuggestCase{"ten", 10, -10, 21, 0, "+10(推荐)", 20, "-10"},
        SuggestCase{"stored15", 1, 15, 22, 9, "+1(推荐)", 21, "15"},
        SuggestCase{"suggested12", 12, 12, 22, 21, "12(推荐)", 21, "12(推荐)"},
        SuggestCase{"suggestedMinus12", -12, 0, 22, 21, "-12(推荐)", 10, "0(默认)"},
        SuggestCase{"bothOutside", -12, 15, 23, 21, "-12(推荐)", 22, "15"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SettingsTest, TypedSizeIsStoredByItsLeadingNumber) {
  struct Typed {
    const char* text;
    int stored;
  };
  // The file is kept between rounds. The empty text comes after "-7", so its 0 must have been
  // written in that round and cannot be a leftover.
  const Typed cases[] = {{"+3", 3}, {"5(大)", 5}, {"abc", 0}, {"(5)", 0}, {"-7", -7}, {"", 0}};
  for (const Typed& c : cases) {
    SCOPED_TRACE(c.text);
    TFrmSet d;
    // Fills the edit line as typing would, without choosing a list item.
    d.CboUiSize->setEditText(QString::fromUtf8(c.text));
    d.BtnokClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(TIniFile(dir.file("dat/qmx.ini")).ReadInteger("set", "iFontSizeVar", 99), c.stored);
  }
}

TEST_F(SettingsTest, IndentMustBeANumberNotBelowZero) {
  struct Indent {
    const char* text;
    bool accepted;
    int stored;
  };
  // Leading zeros are accepted, "007" being stored as 7. Negative, empty and non-numeric texts are
  // refused with the same message.
  const Indent cases[] = {{"007", true, 7}, {"0", true, 0}, {"999", true, 999},
                          {"-5", false, 0}, {"", false, 0},  {"a1", false, 0}};
  for (const Indent& c : cases) {
    SCOPED_TRACE(c.text);
    // Without this, the file saved by an accepted row would still exist when a refused row checks
    // that nothing was written.
    files::DeleteFile(dir.file("dat/qmx.ini"));
    script.Clear();
    TFrmSet d;
    d.setResult(QDialog::Rejected);
    d.LedtLeft->SetText(c.text);
    d.BtnokClick();
    if (c.accepted) {
      EXPECT_TRUE(script.asked.empty());
      EXPECT_EQ(d.result(), QDialog::Accepted);
      EXPECT_EQ(TIniFile(dir.file("dat/qmx.ini")).ReadInteger("set", "ileft", -9), c.stored);
    } else {
      ASSERT_EQ(script.asked.size(), 1u);
      EXPECT_EQ(script.asked[0].kind, dlg::Kind::ShowMessage);
      EXPECT_EQ(script.asked[0].text, G("文本左边距离不能小于0"));
      EXPECT_NE(d.result(), QDialog::Accepted);
      EXPECT_FALSE(files::FileExists(dir.file("dat/qmx.ini")));
    }
  }
}

TEST_F(SettingsTest, DefaultsButtonChangesOnlyTheControls) {
  const std::string stored =
      "[set]\r\ngui157=1\r\nyuejiang=1\r\niDate=1\r\nileft=3\r\niSheHai=1\r\niFontSizeVar=4\r\nbChangeMenuSize=1\r\n";
  WriteIni(stored);
  {
    TFrmSet d;
    d.Button1Click();
    EXPECT_EQ(d.RGrpGui->ItemIndex(), 0);
    EXPECT_EQ(d.RGrpYueJiang->ItemIndex(), 0);
    EXPECT_EQ(d.CboSelDate->currentIndex(), 0);
    EXPECT_EQ(d.RdoSheHai->ItemIndex(), 0);
    EXPECT_EQ(d.LedtLeft->Text(), "0");
    EXPECT_FALSE(d.ChkMenuSize->isChecked());
    EXPECT_EQ(d.CboUiSize->currentIndex(), 10);
    d.Btncancel->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
  }
  // Neither the defaults button nor cancelling may touch the file, so it must match byte for byte.
  EXPECT_EQ(ReadIni(), stored);
  TFrmSet d;
  d.Button1Click();
  d.BtnokClick();
  EXPECT_EQ(ReadIni(),
            "[set]\r\ngui157=0\r\nyuejiang=0\r\niDate=0\r\nileft=0\r\niSheHai=0\r\niFontSizeVar=0\r\n"
            "bChangeMenuSize=0\r\n");
}

TEST_F(SettingsTest, OtherKeysAndSectionsOfTheFileAreKept) {
  WriteIni("[other]\r\na=1\r\n[set]\r\niDate=1\r\nextra=x\r\n");
  TFrmSet d;
  d.BtnokClick();
  TIniFile ini(dir.file("dat/qmx.ini"));
  EXPECT_EQ(ini.ReadString("other", "a", ""), "1");
  EXPECT_EQ(ini.ReadString("set", "extra", ""), "x");
  EXPECT_EQ(ini.ReadInteger("set", "iDate", 0), 1);
}

TEST_F(SettingsTest, UnwritableFileIsSaidAndTheDialogStaysOpen) {
  // Returning true makes the operation fail. Only writing and renaming are hit, so the dialog can
  // still load.
  files::SetFaultHook([](files::Op op, const std::string&) { return op == files::Op::Write || op == files::Op::Rename; });
  TFrmSet d;
  d.setResult(QDialog::Rejected);
  d.BtnokClick();
  files::SetFaultHook(nullptr);
  ASSERT_EQ(script.asked.size(), 1u);
  EXPECT_EQ(script.asked[0].text.rfind(G("无法写入文件："), 0), 0u);
  EXPECT_NE(d.result(), QDialog::Accepted);
}

TEST_F(SettingsTest, SizeItemValue) {
  EXPECT_EQ(TFrmSet::SizeItemValue(G("+2(推荐)")), 2);
  EXPECT_EQ(TFrmSet::SizeItemValue(G("0(默认)(推荐)")), 0);
  EXPECT_EQ(TFrmSet::SizeItemValue(G("-10")), -10);
  EXPECT_EQ(TFrmSet::SizeItemValue(G("(3)")), 0);
  // Too large for a 32-bit int, and the result is 0, not a clamped or wrapped number.
  EXPECT_EQ(TFrmSet::SizeItemValue("99999999999"), 0);
}

class SettingsMenuTest : public MainWindowTest {};

TEST_F(SettingsMenuTest, MenuOpensAFreshModalDialogEachTime) {
  Open();
  // This fixture does not derive from SettingsTest, so the test sets the size source and clears it
  // again itself.
  TFrmSet::SetAutoSizeVarSource([](const QWidget*) { return 0; });
  int shown = 0;
  for (int round = 0; round < 2; ++round) {
    // Capturing round by reference works because trigger() runs this answer within the same loop
    // pass.
    script.Push([&](const dlg::Request& r) {
      ++shown;
      EXPECT_EQ(r.kind, dlg::Kind::Modal);
      auto* d = qobject_cast<TFrmSet*>(r.dialog);
      EXPECT_NE(d, nullptr);
      dlg::Answer a;
      // ASSERT cannot be used in a lambda that returns a value, so a failed cast leaves here
      // before d is dereferenced.
      if (!d) return a;
      EXPECT_EQ(d->RGrpGui->ItemIndex(), round == 0 ? 0 : 1);  // the first round's choice was kept
      d->RGrpGui->SetItemIndex(1);
      d->BtnokClick();
      a.result = d->result() == QDialog::Accepted ? dlg::idOk : dlg::idCancel;
      return a;
    });
    w->OmnuSetPan->trigger();
  }
  TFrmSet::SetAutoSizeVarSource(nullptr);
  // Proves that both answers really ran; otherwise the checks inside them could be skipped
  // unnoticed.
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(TIniFile(dir.file("dat/qmx.ini")).ReadInteger("set", "gui157", 0), 1);
  CloseAndFree();
}

}  // namespace
