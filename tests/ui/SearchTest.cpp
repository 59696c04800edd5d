// The two searches: keyword splitting, the condition dialog's checks and kept conditions,
// the chooser's lines and how its choice is merged into the tree and loaded.
#include <QCheckBox>
#include <QShowEvent>
#include <QtTest/qtestspontaneevent.h>
#include <QComboBox>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <algorithm>

#include "UiTestSupport.h"
#include "platform/qt/GbkEdit.h"
#include "platform/qt/QtText.h"
#include "ui/UntSameName.h"
#include "ui/UntSearch.h"
#include "ui/Uifont.h"

namespace {

// The window system shows a window again, as when it is restored from the task bar.
void ShownAgainByTheSystem(QWidget* w) {
  // A QShowEvent built in code starts out as the program's own, not the window system's, so the
  // flag has to be set by hand before delivery. The dialogs' show handling can then tell a restore
  // from a first opening.
  QShowEvent e;
  QSpontaneKeyEvent::setSpontaneous(&e);
  QCoreApplication::instance()->notify(w, &e);  // sendEvent would clear the flag
}

// The cases are written in UTF-8. G turns them into the program's double-byte text for the call,
// and U turns the resulting words back for the comparison.
TEST(SplitKeywordsTest, OnlyTheAsciiBlankSeparates) {
  struct Case {
    const char* text;
    std::vector<std::string> words;
  };
  const std::vector<Case> cases = {
      {"张  2008年", {"张", "2008年"}},
      {"   ", {}},
      {"", {}},
      {"  子时 求财  ", {"子时", "求财"}},
      {"张　三", {"张　三"}},  // the ideographic space is part of the word
      {"a b\tc", {"a", "b\tc"}},
  };
  for (const Case& c : cases) {
    // The stale entry shows that the words replace whatever the vector held. For the empty and the
    // all-blank text the result must be an empty list, not the old word.
    std::vector<AnsiString> words{"stale"};
    SplitKeywords(G(c.text), words);
    std::vector<std::string> got;
    for (const AnsiString& w : words) got.push_back(U(w));
    EXPECT_EQ(got, c.words) << c.text;
  }
  // No trail byte of a double-byte character is taken for a blank: 丠 is 0x81 0x40.
  std::vector<AnsiString> words;
  // The character is given as raw bytes so that the check doesn't depend on a conversion. The
  // space ends the hex escape and is also the only separator, so the text gives two words, the
  // first being the two bytes unchanged.
  SplitKeywords(std::string("\x81\x40 x"), words);
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0], std::string("\x81\x40"));
}

// Padding counts bytes, not characters. 张三 is 4 bytes, so 4 blanks fill it to 8 and one more
// separates it from the date; 欧阳修文 fills all 8 and gets the separator alone; a 10-byte name is
// kept whole and pushes the date to the right.
TEST(FoundCaseLineTest, NamePaddedToEightBytesThenDateAndCategory) {
  struct Case {
    const char* name;
    int year, month, day;
    const char* category;
    const char* line;
  };
  const std::vector<Case> cases = {
      {"张三", 2008, 5, 12, "求财", "张三     2008-05-12 求财"},
      {"欧阳修文", 1999, 12, 1, "开业", "欧阳修文 1999-12-01 开业"},
      {"司马相如长", 800, 1, 2, "甲", "司马相如长 0800-01-02 甲"},
      {"", -119, 3, 4, "阴宅", "         -120-03-04 阴宅"},  // astronomical -119 is 120 BC
      {"a", 0, 3, 4, "x", "a        -001-03-04 x"},
  };
  for (const Case& c : cases) {
    TRecordData r;
    std::snprintf(r.name, sizeof r.name, "%s", G(c.name).c_str());
    // The record holds astronomical years, where 0 is 1 BC. The line shows years before our era
    // one lower, so 0 gives -001 and -119 gives -120. The sign takes one of the four places, while
    // 800 is filled up to 0800.
    r.date.year = static_cast<std::int16_t>(c.year);
    r.date.month = static_cast<std::int16_t>(c.month);
    r.date.day = static_cast<std::int16_t>(c.day);
    r.className = G(c.category);
    EXPECT_EQ(U(FoundCaseLine(r)), c.line) << c.name;
  }
}

// Fixture for both searches. Search, Choose and Answer build steps that are queued in the script
// before a menu command is called; each step runs when its dialog is asked for and works on the
// live dialog in place of a user.
class SearchTest : public MainWindowTest {
 protected:
  // The trailing numbers are the ids the tests rely on. Cases 1 and 3 share the category 求财 and
  // the male sex, while case 2 differs in both, so a condition can pick one, two or none of them.
  // Tests that need cases call this before Open().
  void Store3() {
    ASSERT_EQ(CaseBase.OpenBase(dir.file("dat/LiuRen.db"), false), 0);
    StoreCase("张三", 2008, 5, 12, 14, 28, true, "求财");   // 1
    StoreCase("李四", 1990, 1, 2, 3, 4, false, "开业");     // 2
    StoreCase("Zhang", 2001, 7, 8, 9, 10, true, "求财");    // 3
  }
  // Answers the search dialog: fill sets its controls, then 查找 is pressed (or 关闭).
  static TUiScript::Step Search(std::function<void(TFrmSearch&)> fill, bool press = true) {
    // The step outlives this call, so fill and press are captured by value.
    return [fill, press](const dlg::Request& r) {
      dlg::Answer a;
      auto* d = dynamic_cast<TFrmSearch*>(r.dialog);
      // For any other dialog the default answer goes back and fill never runs, so the expectations
      // inside fill are not checked either.
      if (!d) return a;
      // FormShow puts the kept conditions into the controls. It has to come before fill, which
      // checks those values and then overwrites them.
      d->FormShow();
      fill(*d);
      if (press)
        d->BtnSearchClick();
      else
        d->BtoCancelClick();
      // The answer follows the dialog's own result: a search that the dialog refuses leaves it
      // unaccepted and is reported as a cancel.
      a.result = d->result() == QDialog::Accepted ? dlg::idOk : dlg::idCancel;
      return a;
    };
  }
  // Answers the chooser: the caption and lines seen, then the row chosen with the ticks.
  TUiScript::Step Choose(int row, bool show, bool clear) {
    // Captures the fixture itself, because the step leaves the caption and lines in its members
    // for the test to check after the command returns.
    return [this, row, show, clear](const dlg::Request& r) {
      dlg::Answer a;
      auto* d = dynamic_cast<TFrmSameName*>(r.dialog);
      if (!d) return a;
      d->FormShow();
      chooserCaption = d->windowTitle().toStdString();
      chooserLines.clear();
      for (int i = 0; i < d->LstRecord->count(); ++i) chooserLines.push_back(d->LstRecord->item(i)->text().toStdString());
      // A negative row stands for leaving the chooser without a choice. The caption and lines are
      // recorded by then, but the ticks are not set.
      if (row < 0) {
        a.result = dlg::idCancel;
        return a;
      }
      // The row has to be current before the button is pressed, since without a selection the
      // chooser only shows a message and stays open.
      d->LstRecord->setCurrentRow(row);
      d->ChkShow->setChecked(show);
      d->ChkClear->setChecked(clear);
      d->BtnSeeClick();
      a.result = d->result() == QDialog::Accepted ? dlg::idOk : dlg::idCancel;
      return a;
    };
  }
  static TUiScript::Step Answer(const char* utf8) {
    // Converted once here and captured by value, as the step runs only later, when the prompt
    // appears.
    std::string text = G(utf8);
    return [text](const dlg::Request&) {
      dlg::Answer a;
      a.result = dlg::idOk;
      a.text = text;
      return a;
    };
  }
  // Sorted, so comparisons tell which cases the tree shows, whatever their order in it.
  std::vector<int> Shown() const {
    std::vector<int> ids;
    w->GetShownCaseIds(ids);
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  std::string chooserCaption;
  std::vector<std::string> chooserLines;
};

TEST_F(SearchTest, FuzzySearchRefusalsAndEmptyAnswers) {
  Store3();
  Open();
  // A nonzero TreeTag makes both commands refuse with the loading message. Two requests in total
  // mean that neither went on to open its dialog.
  w->TreeTag = 1;
  w->N24Click();
  w->pop_searchClick();
  EXPECT_EQ(script.Count("请等待案例加载完毕！"), 2);
  EXPECT_EQ(script.asked.size(), 2u);
  w->TreeTag = 0;

  script.Clear();
  script.PushResult(dlg::idCancel);
  w->N24Click();
  ASSERT_EQ(script.asked.size(), 1u);
  EXPECT_EQ(U(script.asked[0].title), "模糊查找");
  EXPECT_EQ(U(script.asked[0].text), "请输入要查找的关键字（姓名、地址、类别、年-月-日-时、评语）：            ");
  EXPECT_EQ(script.asked[0].value, "");

  script.Clear();
  // The tab matters: SplitKeywords treats it as part of a word, so this input counts as empty only
  // if the text as a whole is checked for blanks before it is split.
  script.Push(Answer("  \t  "));
  w->N24Click();
  EXPECT_EQ(script.asked.size(), 1u);  // blanks only: no search, no message

  script.Clear();
  script.Push(Answer("王五"));
  w->N24Click();
  // The exact list of texts also shows that no chooser was opened for an empty result.
  EXPECT_EQ(script.Texts(), (std::vector<std::string>{"请输入要查找的关键字（姓名、地址、类别、年-月-日-时、评语）：            ", "没有符合的案例！"}));
}

TEST_F(SearchTest, FuzzySearchListsHitsAndLoadsTheChosenCase) {
  Store3();
  Open();
  // All keywords must fit the same case: 求财 alone matches cases 1 and 3, and 2008年 leaves only
  // case 1. The outer and doubled blanks add no empty keyword.
  script.Push(Answer(" 求财  2008年 "));
  script.Push(Choose(0, false, true));
  w->N24Click();
  EXPECT_EQ(chooserCaption, "1个案例");
  EXPECT_EQ(chooserLines, (std::vector<std::string>{"张三     2008-05-12 求财"}));
  EXPECT_EQ(Shown(), (std::vector<int>{1}));
  EXPECT_TRUE(CaseLoaded);
  EXPECT_EQ(LoadedCaseId, 1);
  EXPECT_EQ(U(w->EdtName->Text()), "张三");
  EXPECT_EQ(w->GetSelectedCaseId(), 1);
}

TEST_F(SearchTest, ChooserTicksDecideWhatTheTreeKeeps) {
  // With hits {1, 3} and case 3 chosen, clear drops the old {2} first, and show adds all hits
  // instead of the chosen one. Neither tick therefore gives {2} plus {3}, and both give {1, 3}.
  struct Case {
    const char* what;
    bool show, clear;
    std::vector<int> shown;
  };
  // The tree shows only case 2 before each search for 求财 (cases 1 and 3); case 3 is chosen.
  const std::vector<Case> cases = {
      {"clear only", false, true, {3}},
      {"neither", false, false, {2, 3}},
      {"show all", true, false, {1, 2, 3}},
      {"show all after clearing", true, true, {1, 3}},
  };
  Store3();
  Open();
  for (const Case& c : cases) {
    // Each round starts from the same tree, as the round before has changed it.
    w->ShowCases({2});
    ASSERT_EQ(Shown(), (std::vector<int>{2}));
    script.Push(Answer("求财"));
    // Row 1 is case 3, because the hits are listed as 1, then 3.
    script.Push(Choose(1, c.show, c.clear));
    w->N24Click();
    EXPECT_EQ(chooserCaption, "2个案例") << c.what;
    EXPECT_EQ(Shown(), c.shown) << c.what;
    EXPECT_EQ(LoadedCaseId, 3) << c.what;
  }
  // Returning from the chooser changes nothing.
  w->ShowCases({2});
  script.Push(Answer("求财"));
  script.Push(Choose(-1, true, true));
  w->N24Click();
  EXPECT_EQ(Shown(), (std::vector<int>{2}));
}

TEST_F(SearchTest, MergeKeepsShownOrderAndAppendsNewIds) {
  Store3();
  Open();
  // The arguments are the ids already shown, the ids to add and the chosen id. Id 1 is in both
  // lists but must get only one node; the returned node is that of the chosen case.
  QTreeWidgetItem* node = w->MergeAndShowCases({2, 1}, {3, 1}, 3);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(w->GetNodeCaseId(node), 3);
  EXPECT_EQ(Shown(), (std::vector<int>{1, 2, 3}));
  // Id 3 is in neither list, so there is no node to return, yet the tree is still rebuilt with the
  // merged ids.
  EXPECT_EQ(w->MergeAndShowCases({}, {2}, 3), nullptr);  // the chosen case is not shown
  EXPECT_EQ(Shown(), (std::vector<int>{2}));
}

TEST_F(SearchTest, ChooserWithoutSelectionStaysOpen) {
  TFrmSameName d;
  d.AddLine(G("张三"), 1);
  d.FormShow();
  EXPECT_EQ(d.windowTitle().toStdString(), "1个案例");
  // FormShow selects the first line, so the chooser has a valid choice from the start. The
  // selection is cleared below to reach the refusal.
  EXPECT_EQ(d.SelectedId(), 1);
  EXPECT_FALSE(d.ChkShow->isChecked());
  EXPECT_FALSE(d.ChkClear->isChecked());
  EXPECT_EQ(d.ChkClear->text().toStdString(), "清空现有列表 ");
  d.LstRecord->clearSelection();
  d.BtnSeeClick();
  d.LstRecordDblClick();
  EXPECT_EQ(script.Count("请点击选择要查看的案例！"), 2);
  // Result 0 means the dialog was neither accepted nor rejected. The button and the double click
  // share the same check.
  EXPECT_EQ(d.result(), 0);
  d.LstRecord->setCurrentRow(0);
  d.LstRecordDblClick();
  EXPECT_EQ(d.result(), QDialog::Accepted);
}

// One pair of typed years. The message is a short key, "year" or "order", that the test turns into
// the full text; the stored years are compared only when the pair is accepted.
struct YearCase {
  const char* from;
  const char* to;
  const char* message;  // empty: accepted
  int storedFrom, storedTo;
};

TEST_F(SearchTest, YearChecks) {
  // Typed years have no year 0 and stored ones do, so -120 is stored as -119 and -1 as 0. The
  // limits -850 and 2100 are themselves accepted, and one blank year beside a filled one is
  // refused.
  const std::vector<YearCase> cases = {
      {"-120", "2008", "", -119, 2008},
      {"-850", "2100", "", -849, 2100},
      {"-1", "2100", "", 0, 2100},
      {"0", "2008", "year", 0, 0},
      {"2000", "2101", "year", 0, 0},
      {"-851", "2000", "year", 0, 0},
      {"2000", "", "year", 0, 0},
      {"", "2000", "year", 0, 0},
      {"20a", "2000", "year", 0, 0},
      {"2008", "2000", "order", 0, 0},
  };
  const std::string yearMsg =
      "年份必须在-850到2100年之间，并且没有公元0年\r\n注意：公元前用负数，比如公元前120年，就输入-120";
  Store3();
  Open();
  for (const YearCase& c : cases) {
    // Conditions and dialog are new in each round, so Tag, result and stored years can't carry
    // over from an earlier pair.
    SearchCriteria crit;
    TFrmSearch d;
    d.Criteria = &crit;
    d.FormShow();
    d.LedtY1->SetText(c.from);
    d.LedtY2->SetText(c.to);
    script.Clear();
    d.BtnSearchClick();
    const std::string msg = std::string(c.message);
    if (msg.empty()) {
      // Every accepted range covers the years of all three stored cases, so the search finds
      // something and sets Tag to 1.
      EXPECT_EQ(d.Tag, 1) << c.from << " " << c.to << ::testing::PrintToString(script.Texts());
      EXPECT_EQ(crit.YearOn, 1);
      EXPECT_EQ(crit.YearFrom, c.storedFrom) << c.from;
      EXPECT_EQ(crit.YearTo, c.storedTo) << c.to;
      continue;
    }
    EXPECT_EQ(d.Tag, 0) << c.from << " " << c.to;
    EXPECT_EQ(d.result(), 0);
    ASSERT_EQ(script.asked.size(), 1u) << c.from << " " << c.to;
    EXPECT_EQ(U(script.asked[0].title), "年份错误");
    EXPECT_EQ(script.asked[0].icon, dlg::iconWarning);
    EXPECT_EQ(U(script.asked[0].text), msg == "year" ? yearMsg : "结束年必须大于或等于起始年") << c.from;
  }
}

TEST_F(SearchTest, KeptConditionsAreOfferedAgain) {
  Store3();
  Open();
  // Zha contained in a name, 男, 120 BC to 2008, 全部省份.
  script.Push(Search([](TFrmSearch& d) {
    // Entry 0 stands for all provinces, so the stored Province is the list index minus one: -1 for
    // no restriction, 0 for 福建省.
    EXPECT_EQ(d.CboProv->count(), 36);
    EXPECT_EQ(d.CboProv->currentText().toStdString(), "全部省份");
    EXPECT_EQ(d.CboProv->itemText(1).toStdString(), "福建省");
    EXPECT_EQ(d.CboProv->itemText(35).toStdString(), "未知地");
    EXPECT_EQ(d.SexIndex(), 0);
    EXPECT_EQ(d.CboClass->count(), 8);
    // The blanks around the name are trimmed before it is stored, as the check on Criteria.Name
    // below shows.
    d.EdtName->SetText(G(" Zha "));
    d.SetSexIndex(1);
    d.LedtY1->SetText("-120");
    d.LedtY2->SetText("2008");
  }));
  script.Push(Choose(0, true, true));
  w->pop_searchClick();
  EXPECT_EQ(chooserLines, (std::vector<std::string>{"Zhang    2001-07-08 求财"}));
  EXPECT_EQ(LoadedCaseId, 3);
  EXPECT_EQ(U(w->Criteria.Name), "Zha");
  // NameMode is 0 without a name, 1 for a name that contains the text and 2 for a whole name,
  // which is what ChkName selects.
  EXPECT_EQ(w->Criteria.NameMode, 1);
  EXPECT_EQ(w->Criteria.SexOn, 1);
  EXPECT_EQ(w->Criteria.Male, 1);
  EXPECT_EQ(w->Criteria.YearFrom, -119);
  EXPECT_EQ(w->Criteria.Province, -1);

  // Opened again it shows them; a whole-word name matches without regard to case.
  script.Push(Search([](TFrmSearch& d) {
    EXPECT_EQ(U(d.EdtName->Text()), "Zha");
    EXPECT_FALSE(d.ChkName->isChecked());
    EXPECT_EQ(d.SexIndex(), 1);
    EXPECT_EQ(d.LedtY1->Text(), "-120");
    EXPECT_EQ(d.LedtY2->Text(), "2008");
    d.ChkName->setChecked(true);
    d.EdtName->SetText("ZHANG");
    d.CboProv->setCurrentIndex(1);  // 福建省
    // Emptying both years switches the year condition off, unlike emptying just one, which is
    // refused.
    d.LedtY1->SetText("");
    d.LedtY2->SetText("");
  }));
  w->pop_searchClick();
  EXPECT_TRUE(script.Asked("没有找到符合条件的案例。"));  // the stored cases lie in 未知地
  EXPECT_EQ(w->Criteria.NameMode, 2);
  EXPECT_EQ(w->Criteria.Province, 0);
  EXPECT_EQ(w->Criteria.YearOn, 0);

  // A search without a name leaves the name edit empty the next time.
  script.Clear();
  script.Push(Search([](TFrmSearch& d) {
    EXPECT_TRUE(d.ChkName->isChecked());
    EXPECT_EQ(d.CboProv->currentIndex(), 1);
    EXPECT_TRUE(d.LedtY1->Text().empty());
    d.EdtName->SetText("");
    d.CboProv->setCurrentIndex(0);
    // Typed text need not be a list entry. 开 is found inside 开业, and together with sex index 2,
    // female, it leaves only case 2.
    d.CboClass->setEditText(QString::fromUtf8("开"));
    d.SetSexIndex(2);
  }));
  script.Push(Choose(0, false, false));
  w->pop_searchClick();
  EXPECT_EQ(chooserLines, (std::vector<std::string>{"李四     1990-01-02 开业"}));
  EXPECT_EQ(w->Criteria.NameMode, 0);
  EXPECT_EQ(w->Criteria.CategoryMode, 1);
  EXPECT_EQ(w->Criteria.Male, 0);
  // Closed without a search: this round only reads what the previous one kept.
  script.Push(Search([](TFrmSearch& d) {
    EXPECT_TRUE(d.EdtName->Text().empty());
    EXPECT_FALSE(d.ChkName->isChecked());  // NameMode 0 unticks it
    EXPECT_EQ(d.CboClass->currentText().toStdString(), "开");
    EXPECT_EQ(d.SexIndex(), 2);
  }, false));
  w->pop_searchClick();
}

TEST_F(SearchTest, ClearAsksAndLeavesTheConditionsAlone) {
  Store3();
  Open();
  // The dialog works on the caller's conditions through a pointer, which has to be set before
  // FormShow reads them into the controls.
  SearchCriteria crit;
  crit.YearOn = 1;
  crit.YearFrom = 2000;
  crit.YearTo = 2001;
  crit.NameMode = 2;
  std::snprintf(crit.Name, sizeof crit.Name, "%s", G("张三").c_str());
  crit.SexOn = 1;
  crit.Male = 0;
  crit.Province = 3;
  TFrmSearch d;
  d.Criteria = &crit;
  d.FormShow();
  // Province 3 selects list entry 4, one further because of the entry for all provinces.
  EXPECT_EQ(d.CboProv->currentText().toStdString(), "河北省");
  EXPECT_EQ(d.SexIndex(), 2);
  script.PushResult(dlg::idNo);
  d.BtoAllClick();
  ASSERT_EQ(script.asked.size(), 1u);
  EXPECT_EQ(U(script.asked[0].text), "这将清除所有输入的条件参数，确定吗？");
  EXPECT_EQ(U(script.asked[0].title), "提示");
  EXPECT_EQ(script.asked[0].buttons, dlg::btnYesNo);
  EXPECT_EQ(U(d.EdtName->Text()), "张三");
  script.PushResult(dlg::idYes);
  d.BtoAllClick();
  EXPECT_TRUE(d.EdtName->Text().empty());
  EXPECT_TRUE(d.LedtY1->Text().empty());
  EXPECT_FALSE(d.ChkName->isChecked());
  EXPECT_EQ(d.CboProv->currentIndex(), 0);
  EXPECT_EQ(d.SexIndex(), 0);
  // Clearing empties the controls only. The conditions are written when a search is started, so
  // closing the dialog now would keep the old ones.
  EXPECT_EQ(crit.NameMode, 2);
  EXPECT_EQ(crit.YearFrom, 2000);
  EXPECT_EQ(crit.Province, 3);
}

TEST_F(SearchTest, EmptyStoreAndLongTexts) {
  // Store3 is left out on purpose, so the search meets an empty store.
  Open();
  SearchCriteria crit;
  TFrmSearch d;
  d.Criteria = &crit;
  d.FormShow();
  d.EdtName->SetText(G("一二三四五六七八九十一"));  // 22 bytes, set by the program: not cut by the edit
  d.EdtComment->SetText(G("好"));
  d.BtnSearchClick();
  EXPECT_TRUE(script.Asked("没有记录，无从查找。"));
  EXPECT_EQ(d.Tag, 0);
  // After the refusal the animation is hidden and the search button usable again, so the user can
  // go on in the same dialog.
  EXPECT_FALSE(d.Animate1->isVisible());
  // Members written before the refusal stay, cut on a character boundary.
  EXPECT_EQ(U(crit.Name), "一二三四五六七八九十");
  EXPECT_EQ(crit.RemarkOn, 1);
  EXPECT_EQ(U(crit.Remark), "好");
  EXPECT_TRUE(d.BtnSearch->isEnabled());
}

// Scaled for a larger interface, both dialogs grow with their controls and keep their
// fixed border.
TEST_F(SearchTest, DialogsGrowWithTheInterfaceSize) {
  Open();
  const int step = UiFont.SizeStep;
  // Set only after Open, so just the two dialogs are scaled. Both take the step in FormShow, which
  // is why it can be put back before the sizes are checked.
  UiFont.SizeStep = 4;
  SearchCriteria crit;
  TFrmSearch d;
  d.Criteria = &crit;
  d.FormShow();
  TFrmSameName s;
  s.AddLine(G("张三"), 1);
  s.FormShow();
  UiFont.SizeStep = step;
  EXPECT_GT(d.width(), 290);
  EXPECT_GT(d.height(), 323);
  EXPECT_LE(d.BtoCancel->geometry().right(), d.width());
  EXPECT_LE(d.BtoCancel->geometry().bottom(), d.height());
  // Equal minimum and maximum sizes keep the user from resizing the dialog; they have to move
  // along with the scaled size.
  EXPECT_EQ(d.minimumSize(), d.maximumSize());
  EXPECT_GT(s.width(), 382);
  EXPECT_GT(s.height(), 369);
  EXPECT_EQ(s.minimumSize(), s.maximumSize());
}

// Restored from the task bar, the dialogs keep what the user typed and chose.
TEST_F(SearchTest, ShownAgainByTheSystemKeepsTheInput) {
  Open();
  SearchCriteria crit;
  TFrmSearch d;
  d.Criteria = &crit;
  // The conditions are still at their defaults, so reading them in a second time would empty the
  // name and reset the province chosen below.
  d.FormShow();
  d.EdtName->SetText(G("张"));
  d.CboProv->setCurrentIndex(3);
  ShownAgainByTheSystem(&d);
  EXPECT_EQ(U(d.EdtName->Text()), "张");
  EXPECT_EQ(d.CboProv->currentIndex(), 3);
  TFrmSameName s;
  s.AddLine(G("张三"), 1);
  s.AddLine(G("李四"), 2);
  s.FormShow();
  // The second row is chosen because FormShow selects the first; a repeated set-up would show up
  // as id 1.
  s.LstRecord->setCurrentRow(1);
  ShownAgainByTheSystem(&s);
  EXPECT_EQ(s.SelectedId(), 2);
}

}  // namespace
