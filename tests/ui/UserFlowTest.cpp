// Whole user flows through the main window, the store and the calendar window: cast, save,
// close and start again on the same program folder, view, delete, back up and restore,
// export and import, compaction and the two searches.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QCheckBox>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "platform/qt/GbkEdit.h"
#include "platform/qt/QtText.h"
#include "platform/qt/RichEdit.h"
#include "store/NoteFile.h"
#include "ui/UntExportClass.h"
#include "ui/UntFLei.h"
#include "ui/UntSameName.h"
#include "ui/UntSearch.h"
#include "ui/UntWnl.h"

namespace {

dlg::Answer Ok(const std::string& text = {}) {
  dlg::Answer a;
  a.result = dlg::idOk;
  a.text = text;
  return a;
}

// The text is captured by value because the step runs later, when the caller's string may be gone.
TUiScript::Step Text(const std::string& text) {
  return [text](const dlg::Request&) { return Ok(text); };
}

// Plays the user in the category dialog: the step gets the live dialog through the request, runs
// its show handler, types the category and presses OK. The answer follows the dialog's own result,
// so input the dialog refuses comes back as Cancel.
TUiScript::Step ChooseCategory(const char* utf8) {
  std::string text = utf8;
  return [text](const dlg::Request& r) {
    dlg::Answer a;
    auto* d = dynamic_cast<TFrmFenLei*>(r.dialog);
    // A request from some other dialog gets a default-made answer, and the step is used up all the
    // same.
    if (!d) return a;
    d->FormShow();
    d->CboFenLei->setEditText(QString::fromStdString(text));
    d->BtnokClick();
    a.result = d->result() == QDialog::Accepted ? dlg::idOk : dlg::idCancel;
    return a;
  };
}

// The chooser of found cases: the lines it lists go to `lines`, then `row` is viewed.
// Answers the search dialog with a name condition and runs the search.
TUiScript::Step SearchByName(const char* utf8) {
  // Only the pointer is captured, so the argument has to outlive the step; the callers pass string
  // literals.
  return [utf8](const dlg::Request& r) {
    dlg::Answer a;
    auto* d = dynamic_cast<TFrmSearch*>(r.dialog);
    if (!d) return a;
    d->FormShow();
    d->EdtName->SetText(G(utf8));
    d->BtnSearchClick();
    a.result = d->result() == QDialog::Accepted ? dlg::idOk : dlg::idCancel;
    return a;
  };
}

// The list behind `lines` must live until the step has run. It is cleared only once the right
// dialog has arrived, so without a chooser it keeps its former content.
TUiScript::Step ChooseFound(std::vector<std::string>* lines, int row) {
  return [lines, row](const dlg::Request& r) {
    dlg::Answer a;
    auto* d = dynamic_cast<TFrmSameName*>(r.dialog);
    if (!d) return a;
    d->FormShow();
    lines->clear();
    for (int i = 0; i < d->LstRecord->count(); ++i) lines->push_back(d->LstRecord->item(i)->text().toStdString());
    d->LstRecord->setCurrentRow(row);
    d->ChkShow->setChecked(true);
    d->ChkClear->setChecked(true);
    d->BtnSeeClick();
    a.result = d->result() == QDialog::Accepted ? dlg::idOk : dlg::idCancel;
    return a;
  };
}

// Counts the direct entries of a folder, files and subfolders alike. A folder that is missing or
// can't be read gives 0, so a result of 0 does not prove that the folder exists.
size_t Entries(const std::string& folder) {
  std::error_code ec;
  size_t n = 0;
  for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec))
    ++n;
  return n;
}

// Adds a second pinned clock, with seconds, for the names of backups and exports, and silences the
// opening of folders. Its helpers drive the window through the same handlers the controls use, and
// Restart() ties the flows together by ending one run of the program and beginning the next.
class UserFlowTest : public MainWindowTest {
 protected:
  UserFlowTest() {
    // The lambda reads `now` at each call, so a test can change the time while the window is open.
    TFrmMain::SetLocalTimeClock([this] { return now; });
    TFrmMain::SetFolderOpener([](const std::string&) {});
  }
  ~UserFlowTest() override {
    // The window has to go while `now` still exists, because the clock reads it through `this`.
    // The base destructor calls Free() again, which then finds no window and returns.
    Free();
    TFrmMain::SetLocalTimeClock(nullptr);
    TFrmMain::SetFolderOpener(nullptr);
  }
  // Shows the window and lets the start-up display of the cases finish.
  void Start() {
    Open();
    Settle();
  }
  void Settle() {
    // First the wait, then the events: what was queued up to the end of the wait is handled before
    // the caller checks the window.
    w->WaitLoader();
    QApplication::processEvents();
  }
  // A new start of the program on the same folder: the store object is a fresh one.
  void Restart() {
    // A visible window is closed as the user would do it. One that the program has already closed,
    // as after a restore or an import, is only freed, and then the list of requests is not cleared
    // either.
    if (w && w->isVisible()) {
      // After this the list holds only what closing and the next start ask, which is what tests
      // look at after Restart(). Steps still queued are not removed and would answer the closing
      // question.
      script.Clear();
      EXPECT_TRUE(w->close());
      EXPECT_TRUE(script.Asked("确定要关闭软件吗？"));
    }
    w.reset();
    // The store is rebuilt in place, so references to the global stay good. The old window must be
    // gone by now and the new one not yet made.
    CaseBase.~MRecordBase();
    new (&CaseBase) MRecordBase();
    Start();
  }
  // Types the moment into the panel and casts.
  void Cast(const char* nameUtf8, int year, int month, int day, int hour, int minute, bool lunar = false,
            bool leap = false) {
    w->EdtName->SetText(G(nameUtf8));
    w->EdtYear->SetText(std::to_string(year));
    w->RdoNong->setChecked(lunar);
    w->RdoGong->setChecked(!lunar);
    w->ChkRun->setChecked(leap);
    // Month and day count from 1 but the lists from 0, while hour and minute start at 0 in both.
    // For 5-12 14:28 the indexes are 4, 11, 14 and 28.
    w->CboM->setCurrentIndex(month - 1);
    w->CboD->setCurrentIndex(day - 1);
    w->CboH->setCurrentIndex(hour);
    w->CboMinute->setCurrentIndex(minute);
    w->BtnPaiClick();
    // A failure here returns from Cast() only; the calling test carries on with its next line.
    ASSERT_TRUE(w->ChartValid) << ::testing::PrintToString(script.Texts());
  }
  void Comment(const char* utf8) {
    w->RedtPingYu->setPlainText(QString::fromUtf8(utf8));
    // The text was put in by code, so the flag is raised afterwards to make it count as an edit by
    // the user.
    w->RedtPingYu->SetModified(true);
  }
  // Saves the cast chart as a new case (a new-case command first when one is loaded).
  int SaveNew(const char* categoryUtf8) {
    // With a case loaded, SaveCase() asks about changing that case instead of storing a new one.
    // The helper therefore refuses and returns -1; call NewCase() first.
    if (CaseLoaded) {
      ADD_FAILURE() << "a case is loaded";
      return -1;
    }
    script.Push(ChooseCategory(categoryUtf8));
    w->SaveCase();
    EXPECT_TRUE(CaseLoaded) << ::testing::PrintToString(script.Texts());
    return CaseLoaded ? LoadedCaseId : -1;
  }
  void NewCase() {
    // The Yes is queued for the question the command asks. If none came, it would stay in the
    // queue and answer the next request.
    script.PushResult(dlg::idYes);
    w->BtoNewKeClick();
  }
  // Views a case from the tree as the user does.
  void View(int id) {
    QTreeWidgetItem* n = w->FindCaseNode(id);
    ASSERT_NE(n, nullptr) << id;
    w->Tree->setCurrentItem(n);
    w->pop_ming_paiClick();
    ASSERT_TRUE(CaseLoaded);
    ASSERT_EQ(LoadedCaseId, id);
  }
  // Leaves the confirmation to the fallback and not to a queued step, so the number of questions
  // does not matter, but the queue should be empty when this is called.
  void Delete(int id) {
    QTreeWidgetItem* n = w->FindCaseNode(id);
    ASSERT_NE(n, nullptr) << id;
    w->Tree->setCurrentItem(n);
    script.fallback = dlg::idYes;
    w->pop_ming_deleteClick();
    ASSERT_EQ(w->FindCaseNode(id), nullptr);
  }
  std::string ChartText() const { return U(w->RedtOut->Text()); }
  std::string CommentText() const { return U(w->RedtPingYu->Text()); }
  std::vector<std::string> TopTexts() const {
    std::vector<std::string> v;
    for (int i = 0; i < w->Tree->topLevelItemCount(); ++i) v.push_back(U(TFrmMain::NodeText(w->Tree->topLevelItem(i))));
    return v;
  }
  // Tries each id from 1 up to the highest one given out. Deleted cases leave gaps: with ids 1 to
  // 3 and 2 deleted the result is 1, 3.
  std::vector<int> StoredIds() const {
    std::vector<int> ids;
    TRecordData r;
    for (int i = 1; i <= CaseBase.GetPrimaryId(); ++i)
      if (CaseBase.GetCase(i, r)) ids.push_back(i);
    return ids;
  }
  std::string NoteDir() const { return dir.file("LiuRen_f"); }
  // Makes the target folder for backups and exports and returns its path in GBK, the form in which
  // dialog answers carry text. Checks on the disk use the UTF-8 path from dir.file() instead.
  std::string Keep() {
    files::CreateDir(dir.file("keep"));
    return gbk::FromUtf8(dir.file("keep"));
  }

  // File names take these numbers without leading zeros: 9, 5, 7 becomes 9时5分7秒.
  TFrmMain::TLocalTime now{2026, 12, 17, 9, 5, 7};
};

}  // namespace

TEST_F(UserFlowTest, SavedCaseSurvivesARestartWithItsNoteAndTheWindowSettings) {
  Start();
  Cast("张三", 2008, 5, 12, 14, 28);
  const std::string chart = ChartText();
  ASSERT_NE(chart.find("张三"), std::string::npos);
  Comment("求财顺利，三传递生。");
  const int id = SaveNew("求财");
  // The first case of a fresh store gets id 1, and later tests rely on this numbering.
  ASSERT_EQ(id, 1);
  const std::string note = LoadedNotePath;
  // The note is named after the case and its moment, with month, day, hour and minute as two
  // digits each: 2008, 5, 12, 14, 28 gives 200805121428.
  EXPECT_EQ(note, dir.file("LiuRen_f/张三_200805121428.rtf"));
  std::string rtf;
  ASSERT_TRUE(files::ReadFile(note, rtf));
  // Code page 936 is GBK, so the RTF header must announce it for the Chinese bytes to be read back
  // correctly.
  EXPECT_NE(rtf.find("ansicpg936"), std::string::npos);
  // Settings the user changed before closing.
  w->ShowStyleClick(w->N18);
  Settle();
  w->CboProv->setCurrentIndex(3);
  w->CboProvClick();
  // Read only after the province handler has run, since the list of cities depends on the
  // province.
  const std::string city = U(qtext::ToGbk(w->CboCity->currentText()));

  Restart();
  const std::string ini = ReadFile("dat/qmxinit.ini");
  EXPECT_NE(ini.find("sheng=3"), std::string::npos) << ini;
  EXPECT_NE(ini.find("showStyle=" + std::to_string(w->ShowStyle)), std::string::npos) << ini;
  EXPECT_EQ(w->CboProv->currentIndex(), 3);
  EXPECT_EQ(U(qtext::ToGbk(w->CboCity->currentText())), city);
  EXPECT_EQ(TopTexts(), std::vector<std::string>{"求财"});  // the category display came back
  EXPECT_EQ(w->CaseTotal, 1);
  QTreeWidgetItem* n = w->FindCaseNode(id);
  ASSERT_NE(n, nullptr);
  // Each of these characters takes three bytes in UTF-8, so six bytes are the two characters of
  // the name; the node text goes on with the date.
  EXPECT_EQ(U(TFrmMain::NodeText(n)).substr(0, 6), "张三");
  View(id);
  EXPECT_EQ(ChartText(), chart);
  EXPECT_EQ(CommentText(), "求财顺利，三传递生。");
  // Loading a note must not count as an edit, or closing would ask to save a comment nobody
  // touched.
  EXPECT_FALSE(w->RedtPingYu->Modified());
}

TEST_F(UserFlowTest, TheNoteFileNotTheStoredPlainTextIsWhatAViewShows) {
  Start();
  Cast("李四", 2010, 3, 4, 9, 30);
  Comment("原来的评语");
  const int id = SaveNew("求财");
  ASSERT_GT(id, 0);
  const std::string note = LoadedNotePath;
  Restart();
  // The stored plain comment differs from the note: the view must read the note file.
  {
    TRecordData r;
    // The change goes straight through the store and leaves the note file alone, so the two texts
    // now differ and the view shows which one it used.
    ASSERT_TRUE(CaseBase.GetCase(id, r));
    r.remarkText = G("库里的文字");
    ASSERT_EQ(CaseBase.UpdateCase(id, r), 1);
  }
  ASSERT_TRUE(files::FileExists(note));
  View(id);
  EXPECT_EQ(CommentText(), "原来的评语");
}

TEST_F(UserFlowTest, LeapMonthAndBackslashTrailByteNamesRoundTripAndLeaveNoFileWhenDeleted) {
  Start();
  // 乗 and 億: their GBK trail bytes are '\' and '|'.
  ASSERT_EQ(G("乗").substr(1), "\\");
  ASSERT_EQ(G("億").substr(1), "|");
  Cast("闰月", 2023, 2, 10, 8, 15, true, true);
  const std::string leapChart = ChartText();
  Comment("闰二月的案例");
  const int leap = SaveNew("求财");
  ASSERT_GT(leap, 0);
  TRecordData r;
  ASSERT_TRUE(CaseBase.GetCase(leap, r));
  // The record keeps the lunar date as entered together with its two flags; it is not turned into
  // a solar date on saving.
  EXPECT_EQ(r.lunar, 1);
  EXPECT_EQ(r.leap, 1);
  NewCase();
  Cast("乗億", 2009, 7, 22, 10, 5);
  const std::string oddChart = ChartText();
  Comment("乗億的评语");
  const int odd = SaveNew("开业");
  ASSERT_GT(odd, 0);
  ASSERT_TRUE(CaseBase.GetCase(odd, r));
  EXPECT_EQ(U(r.name), "乗億");
  EXPECT_EQ(LoadedNotePath, dir.file("LiuRen_f/乗億_200907221005.rtf"));
  EXPECT_TRUE(files::FileExists(LoadedNotePath));
  EXPECT_EQ(Entries(NoteDir()), 2u);

  Restart();
  View(leap);
  EXPECT_TRUE(w->RdoNong->isChecked());
  EXPECT_TRUE(w->ChkRun->isChecked());
  // The chart is computed again after the restart and must equal the text from before saving,
  // which it can do only if the calendar and leap flags came back too.
  EXPECT_EQ(ChartText(), leapChart);
  EXPECT_EQ(CommentText(), "闰二月的案例");
  View(odd);
  EXPECT_EQ(U(w->EdtName->Text()), "乗億");
  EXPECT_EQ(ChartText(), oddChart);
  EXPECT_EQ(CommentText(), "乗億的评语");
  Delete(odd);
  Delete(leap);
  EXPECT_EQ(StoredIds(), std::vector<int>{});
  // Deleting a case also removes its note file, so nothing is left in the folder once both are
  // gone.
  EXPECT_EQ(Entries(NoteDir()), 0u);
  Restart();
  EXPECT_EQ(w->Tree->topLevelItemCount(), 0);
}

TEST_F(UserFlowTest, RestoreBringsBackADeletedCaseWithItsNote) {
  Start();
  Cast("甲一", 2005, 1, 1, 10, 0);
  Comment("甲一的评语");
  const int a = SaveNew("求财");
  NewCase();
  Cast("乙二", 2006, 6, 6, 6, 6);
  Comment("乙二的评语");
  const int b = SaveNew("结婚");
  ASSERT_EQ(b, a + 1);
  script.Clear();
  // The folder chooser is answered with the GBK path. The backup then makes its own subfolder
  // there, named from the pinned clock.
  script.Push(Text(Keep()));
  w->N5Click();
  const std::string backup = dir.file("keep/QuembyVorlanth_备份_2026年12月17日9时5分7秒");
  ASSERT_TRUE(files::FileExists(backup + "/LiuRen.db")) << ::testing::PrintToString(script.Texts());
  NewCase();
  Delete(a);
  // The note has to be gone before the restore, otherwise finding it afterwards would prove
  // nothing.
  EXPECT_FALSE(files::FileExists(dir.file("LiuRen_f/甲一_200501011000.rtf")));

  script.Clear();
  // The steps follow the order of the requests: first the Yes to the question, then the folder to
  // restore from.
  script.PushResult(dlg::idYes);
  script.Push(Text(gbk::FromUtf8(backup)));
  w->N3Click();
  EXPECT_EQ(script.Texts().back(), "成功还原，请重新打开软件！");
  // The program closes its own window after a restore, so the Restart() below skips the closing
  // question.
  EXPECT_FALSE(w->isVisible());
  Restart();
  ASSERT_NE(w->FindCaseNode(a), nullptr);
  ASSERT_NE(w->FindCaseNode(b), nullptr);
  View(a);
  EXPECT_EQ(U(w->EdtName->Text()), "甲一");
  EXPECT_EQ(CommentText(), "甲一的评语");
  EXPECT_TRUE(files::FileExists(dir.file("LiuRen_f/甲一_200501011000.rtf")));
  View(b);
  EXPECT_EQ(CommentText(), "乙二的评语");
}

TEST_F(UserFlowTest, ExportedCategoryImportsIntoAFreshProgramFolder) {
  Start();
  Cast("甲一", 2005, 1, 1, 10, 0);
  Comment("甲一的评语");
  SaveNew("求财");
  NewCase();
  Cast("乙二", 2006, 6, 6, 6, 6);
  Comment("乙二的评语");
  SaveNew("结婚");
  NewCase();
  Cast("丙三", 2007, 7, 7, 7, 7);
  SaveNew("结婚");
  script.Clear();
  // Ticks just one category and unticks the others, so the case in 求财 must not turn up in the
  // exported file.
  script.Push([](const dlg::Request& r) {
    dlg::Answer a;
    auto* d = dynamic_cast<TFrmExportClass*>(r.dialog);
    if (!d) return a;
    d->FormShow();
    for (int i = 0; i < d->LstClass->count(); ++i)
      d->LstClass->item(i)->setCheckState(d->LstClass->item(i)->text() == QString::fromUtf8("结婚") ? Qt::Checked
                                                                                                  : Qt::Unchecked);
    d->BitBtn1Click();
    a.result = d->result() == QDialog::Accepted ? dlg::idOk : dlg::idCancel;
    return a;
  });
  script.Push(Text(Keep()));
  // Taken by the question that follows the choice of folder.
  script.PushResult(dlg::idNo);
  w->db2Click();
  const std::string exported = dir.file("keep/QuembyVorlanth_2026年12月17日9时5分7秒.db");
  ASSERT_TRUE(files::FileExists(exported)) << ::testing::PrintToString(script.Texts());
  std::string copy = dir.file("exported.db");
  ASSERT_TRUE(files::CopyFile(exported, copy, false));
  Free();

  {
    // From here the program runs in a second, empty folder. `dir` still names the first one, where
    // the exported copy lies.
    TempProgramDir fresh;
    // The old store object is still bound to the first folder's file, so it is replaced before the
    // window opens.
    CaseBase.~MRecordBase();
    new (&CaseBase) MRecordBase();
    Start();
    EXPECT_EQ(w->Tree->topLevelItemCount(), 0);
    script.Clear();
    script.PushFile(gbk::FromUtf8(copy), 1);
    w->db1Click();
    EXPECT_EQ(script.Texts().back(), "共导入 2 个案例！请重启软件！");
    EXPECT_FALSE(w->isVisible());
    w.reset();
    CaseBase.~MRecordBase();
    new (&CaseBase) MRecordBase();
    Start();
    w->ShowStyleClick(w->N18);
    Settle();
    EXPECT_EQ(TopTexts(), std::vector<std::string>{"结婚"});
    std::vector<AnsiString> classes;
    // The category has to arrive in the store's own list of categories as well, not only as a text
    // inside the imported cases.
    CaseBase.GetClassNames(classes);
    bool listed = false;
    for (const auto& c : classes) listed = listed || c == G("结婚");
    EXPECT_TRUE(listed);
    std::vector<std::string> names;
    for (int id : StoredIds()) {
      View(id);
      names.push_back(U(w->EdtName->Text()) + ":" + CommentText());
    }
    // 丙三 was saved without a comment of its own, so it comes back with the prompt text of the
    // comment pane.
    EXPECT_EQ(names, (std::vector<std::string>{"乙二:乙二的评语", "丙三:输入自己的评语："}));
    // The window is freed inside the block, while the folder it works in still exists.
    Free();
  }
}

// Builds a store with far more used-up ids than cases, compacts it and checks the new numbers. Two
// saved cases and 498 added ones use ids 1 to 500. Deleting 3 to 499 leaves 1, 2 and 500, and
// deleting 1 leaves two cases, which become 1 and 2.
TEST_F(UserFlowTest, CompactionRenumbersFromOneAndTheNotesStillOpen) {
  Start();
  Cast("甲一", 2005, 1, 1, 10, 0);
  Comment("甲一的评语");
  SaveNew("求财");
  NewCase();
  Cast("乙二", 2006, 6, 6, 6, 6);
  Comment("乙二的评语");
  SaveNew("结婚");
  // Enough ids for compaction, then most cases deleted.
  ASSERT_TRUE(CaseBase.OpenDb());
  // The added cases go through the calls for an already open store, so the file is opened and
  // closed once for the whole batch.
  for (int i = 0; i < 498; ++i) {
    TRecordData r;
    InitRecordData(r);
    std::snprintf(r.name, sizeof r.name, "n%d", i);
    r.className = G("求财");
    r.remarkFile = r.name;
    ASSERT_NE(CaseBase.AddCaseOpened(r), -1);
  }
  for (int id = 3; id <= 499; ++id) ASSERT_EQ(CaseBase.DeleteCaseOpened(id), 1);
  ASSERT_TRUE(CaseBase.CloseDb());
  NewCase();
  // This one is deleted through the window, so its note goes too and the surviving 乙二 has to move
  // from id 2 to 1.
  Delete(1);
  script.Clear();
  script.PushResult(dlg::idYes);
  w->N7Click();
  EXPECT_EQ(script.Texts().back(), " 2 个案例已经整理出来！");
  EXPECT_FALSE(w->isVisible());
  Restart();
  EXPECT_EQ(StoredIds(), (std::vector<int>{1, 2}));
  // The id counter must be lowered with the cases; otherwise the new case below would get 501
  // instead of 3.
  EXPECT_EQ(CaseBase.GetPrimaryId(), 2);
  View(1);
  EXPECT_EQ(U(w->EdtName->Text()), "乙二");
  EXPECT_EQ(CommentText(), "乙二的评语");
  // A new case continues after the renumbered ones.
  NewCase();
  Cast("丙三", 2007, 7, 7, 7, 7);
  EXPECT_EQ(SaveNew("求财"), 3);
}

TEST_F(UserFlowTest, BothSearchesFindSavedCasesAfterARestart) {
  Start();
  Cast("张三", 2008, 5, 12, 14, 28);
  Comment("财运不错");
  SaveNew("求财");
  NewCase();
  Cast("李四", 1990, 1, 2, 3, 4);
  Comment("婚事可成");
  SaveNew("结婚");
  Restart();
  std::vector<std::string> lines;
  // 模糊查找 by a keyword of the comment.
  script.Clear();
  // Two requests come in turn: the keyword, then the chooser with the cases found. Row 0 is the
  // one that gets loaded.
  script.Push(Text(G("婚事")));
  script.Push(ChooseFound(&lines, 0));
  w->N24Click();
  ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(script.Texts());
  EXPECT_EQ(lines[0].substr(0, 6), "李四");
  EXPECT_EQ(LoadedCaseId, 2);
  EXPECT_EQ(CommentText(), "婚事可成");
  // 条件查找 by name.
  script.Clear();
  // Part of the name is enough: 张 has to find 张三.
  script.Push(SearchByName("张"));
  script.Push(ChooseFound(&lines, 0));
  w->pop_searchClick();
  ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(script.Texts());
  EXPECT_EQ(LoadedCaseId, 1);
  EXPECT_EQ(U(w->EdtName->Text()), "张三");
  EXPECT_EQ(CommentText(), "财运不错");
}

TEST_F(UserFlowTest, CalendarOpenedAfterACastShowsTheChartsDay) {
  Start();
  Cast("张三", 2015, 9, 3, 20, 45);
  w->mnuT_wnlClick();
  ASSERT_NE(FrmWnl, nullptr);
  EXPECT_EQ(FrmWnl->LabShow->text().toStdString(), "2015年9月");
  EXPECT_EQ(FrmWnl->ShowDate.year, 2015);
  EXPECT_EQ(FrmWnl->ShowDate.month, 9);
  EXPECT_EQ(FrmWnl->ShowDate.day, 3);
  EXPECT_EQ(FrmWnl->ShowDate.hour, 20);
  EXPECT_EQ(FrmWnl->ShowDate.minute, 45);
  // A saved lunar case viewed after a restart hands over its solar day.
  Cast("王五", 2023, 2, 10, 8, 15, true, true);  // 闰二月初十 = 2023-03-31
  SaveNew("求财");
  Restart();
  View(1);
  w->mnuT_wnlClick();
  ASSERT_NE(FrmWnl, nullptr);
  EXPECT_EQ(FrmWnl->LabShow->text().toStdString(), "2023年3月");
  // The calendar must show the solar day 31 and not the 10 that was typed as the lunar day.
  EXPECT_EQ(FrmWnl->ShowDate.day, 31);
  EXPECT_EQ(FrmWnl->ShowDate.hour, 8);
}

TEST_F(UserFlowTest, FormattedCommentKeepsItsFormatAcrossARestart) {
  Start();
  Cast("张三", 2008, 5, 12, 14, 28);
  Comment("大吉之课");
  // One stretch at offset 1 is made red and bold and the rest left plain. The checks after the
  // restart look at both places, so they catch a lost format as well as one that has spread. It
  // must be set before SaveNew(), which writes the note.
  w->RedtPingYu->SetSelStart(1);
  w->RedtPingYu->SetSelLength(1);
  w->RedtPingYu->SetSelColor(clRed);
  w->RedtPingYu->SetSelStyle(fsBold);
  const int id = SaveNew("求财");
  Restart();
  View(id);
  EXPECT_EQ(CommentText(), "大吉之课");
  w->RedtPingYu->SetSelStart(1);
  w->RedtPingYu->SetSelLength(1);
  TTextAttributes a = w->RedtPingYu->SelAttributes();
  EXPECT_EQ(a.Color, clRed);
  // Other style bits may be set too, so only the bold bit is compared.
  EXPECT_EQ(a.Style & fsBold, static_cast<unsigned>(fsBold));
  w->RedtPingYu->SetSelStart(3);
  w->RedtPingYu->SetSelLength(1);
  EXPECT_EQ(w->RedtPingYu->SelAttributes().Style & fsBold, 0u);
}

TEST_F(UserFlowTest, UpdatedAndMovedCaseShowsItsNewStateAfterARestart) {
  Start();
  Cast("甲一", 2005, 1, 1, 10, 0);
  Comment("第一稿");
  const int id = SaveNew("求财");
  NewCase();
  Cast("乙二", 2006, 6, 6, 6, 6);
  // The second case is there to bring in another category, which the move further down needs as
  // its target.
  SaveNew("开业");
  w->ShowStyleClick(w->N18);
  Settle();
  View(id);
  // 存旧 with a new name and comment, then a move to another category.
  w->EdtName->SetText(G("甲改"));
  // Casts again with only the name changed; the moment stays as View() loaded it.
  w->BtnPaiClick();
  Comment("第二稿");
  script.Clear();
  script.fallback = dlg::idYes;
  w->SaveCase();
  // The question names the case as it is stored, 甲一, not by the new name in the edit field.
  EXPECT_TRUE(script.Asked("要修改“甲一”这条案例吗？"));
  // The entries of the move menu are looked up only after the right-button handler has run for the
  // selected case.
  w->TreeMouseDown(Qt::RightButton);
  QAction* target = nullptr;
  for (QAction* x : w->pop_ming_move->actions())
    if (x->text() == QString::fromUtf8("开业")) target = x;
  ASSERT_NE(target, nullptr);
  w->MoveCaseToCategory(target);
  Restart();
  // 求财 has lost its only case, so it no longer appears among the top nodes.
  EXPECT_EQ(TopTexts(), std::vector<std::string>{"开业"});
  QTreeWidgetItem* n = w->FindCaseNode(id);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(U(TFrmMain::NodeText(n)).substr(0, 6), "甲改");
  EXPECT_EQ(U(TFrmMain::NodeText(n->parent())), "开业");
  View(id);
  EXPECT_EQ(U(w->EdtName->Text()), "甲改");
  EXPECT_EQ(CommentText(), "第二稿");
  EXPECT_EQ(Entries(NoteDir()), 2u);  // the update rewrote the note in place
}

namespace {

// One record of the previous version's case file.
std::string OldRecord(const std::string& name, const std::string& cls, const std::string& note) {
  std::string b(200, '\0');
  auto put16 = [&](int off, int v) {
    // The low byte comes first: 2008 is 0x07D8 and is written as D8 07.
    b[off] = static_cast<char>(v & 0xFF);
    b[off + 1] = static_cast<char>((v >> 8) & 0xFF);
  };
  // Replaces as many bytes as it writes, so the block keeps its length. Longer text is cut to the
  // field: the note "zs" fills bytes 163 and 164, and the remaining 28 stay zero.
  auto text = [&](int off, size_t size, const std::string& t) { b.replace(off, std::min(size, t.size()), t.substr(0, size)); };
  text(5, 11, name);
  text(16, 14, cls);
  const int date[5] = {2008, 5, 12, 14, 28};
  // The five numbers of the moment take bytes 30 to 39, two each.
  for (int i = 0; i < 5; ++i) put16(30 + 2 * i, date[i]);
  b[42] = 1;
  put16(44, 3);
  put16(46, 0);
  const float lon = 116.5f, lat = 40.25f;
  std::memcpy(&b[52], &lon, 4);
  std::memcpy(&b[56], &lat, 4);
  text(60, 52, G("问事"));
  text(163, 30, note);
  put16(196, 1970);
  return b;
}

}  // namespace

TEST_F(UserFlowTest, FirstStartInAFreshFolderConvertsThePreviousVersionsFile) {
  WriteFile("dat/LiuRen.dat", OldRecord(G("张三"), G("求财"), "zs") + OldRecord(G("李四"), G("婚姻"), "ls"));
  // The note folder must not be there yet, so that this really is a first start.
  ASSERT_FALSE(files::DirectoryExists(NoteDir()));
  Start();
  EXPECT_TRUE(script.Asked("已经把旧版数据库转换到新版，共转换 2 个案例！")) << ::testing::PrintToString(script.Texts());
  EXPECT_FALSE(files::FileExists(dir.file("dat/LiuRen.dat")));
  EXPECT_EQ(w->CaseTotal, 2);
  // Ids follow the order of the records in the old file, so the second record is case 2.
  View(2);
  EXPECT_EQ(U(w->EdtName->Text()), "李四");
  EXPECT_EQ(CommentText(), "输入自己的评语：");
  EXPECT_TRUE(files::FileExists(dir.file("LiuRen_f/ls.rtf")));
}

// An old case file that cannot be deleted: converted at the first start only; every later
// start says that it is still there, and the cases are not doubled.
TEST_F(UserFlowTest, AnOldFileThatCannotBeDeletedIsConvertedOnce) {
  WriteFile("dat/LiuRen.dat", OldRecord(G("张三"), G("求财"), "zs") + OldRecord(G("李四"), G("婚姻"), "ls"));
  const std::string old = dir.file("dat/LiuRen.dat");
  // Only deleting this one file fails; everything else works as usual. The hook holds a reference
  // to `old`, so it has to be taken out before the test ends.
  files::SetFaultHook([&](files::Op op, const std::string& p) { return op == files::Op::Delete && p == old; });
  Start();
  // The two literals have no comma between them and join into one string: a single notice reports
  // both the conversion and the failed deletion, and nothing else may have been asked.
  EXPECT_EQ(script.Texts(), std::vector<std::string>{"已经把旧版数据库转换到新版，共转换 2 个案例！"
                                                     "无法删除旧版数据文件dat/LiuRen.dat，请手动删除！"});
  EXPECT_EQ(w->CaseTotal, 2);
  // Two further starts, since the mark that the file has been converted must itself last from one
  // start to the next.
  for (int run = 0; run < 2; ++run) {
    Restart();
    EXPECT_TRUE(script.Asked("旧版数据文件dat/LiuRen.dat已经转换过，但无法删除，请手动删除！")) << run;
    EXPECT_EQ(w->CaseTotal, 2) << run;
  }
  files::SetFaultHook({});
  // With the hook gone, this start deletes the leftover file, and the total stays at 2 because it
  // is not converted again.
  Restart();
  EXPECT_FALSE(files::FileExists(old));
  EXPECT_EQ(w->CaseTotal, 2);
}

// A note base name with dots inside, as an older program or another store made it: the
// comment pane shows that note, not the plain stored text.
TEST_F(UserFlowTest, ANoteNameWithDotsInsideShowsItsNote) {
  Start();
  int id = StoreCase("张三", 2008, 5, 12, 14, 28);
  TRecordData r;
  ASSERT_TRUE(CaseBase.GetCase(id, r));
  // The dots must be taken as part of the base name; code that cut the name at a dot, as if an
  // extension followed, would look for another file.
  r.remarkFile = G("张三..旧");
  ASSERT_EQ(CaseBase.UpdateCase(id, r), 1);
  // The store itself builds the path, so the note lies just where the window will look for it.
  ASSERT_TRUE(WriteNoteFile(CaseBase.RemarkFilePath(r.remarkFile), G("从前的评语")));
  Restart();
  View(id);
  EXPECT_EQ(CommentText(), "从前的评语");
}

// Starts from a settings file with known values, checks that the window took them over, then
// restarts twice. A value that shifted a little at each save and load, such as a size, would show
// up by the second round.
TEST_F(UserFlowTest, WindowSettingsStayTheSameOverRepeatedRestarts) {
  WriteFile("dat/dili.ini", G("[福建省]\n福州=119:18*26:5\n厦门=118:6*24:28\n泉州=118:35*24:55\n"));
  WriteFile("dat/qmxinit.ini", G("[winpos]\nleft=30\ntop=40\nwidth=900\nheight=700\nstate=0\ntreewid=200\n"
                                 "sheng=0\nshi=2\niPan=1\n[window]\npinghei=120\n"
                                 "[minggao]\nfname=宋体\nfsize=14\nbcolor=255\n[tree]\nshowStyle=0\nsort=3\n"));
  Start();
  auto keys = [this] {
    // Read from the disk at each call. The default -999 stands for a missing key, so a key that
    // was dropped on saving can't pass for a stored value.
    TIniFile ini(dir.file("dat/qmxinit.ini"));
    std::vector<int> v;
    for (const char* k : {"left", "top", "width", "height", "state", "treewid", "sheng", "shi", "iPan"})
      v.push_back(ini.ReadInteger("winpos", k, -999));
    v.push_back(ini.ReadInteger("window", "pinghei", -999));
    v.push_back(ini.ReadInteger("minggao", "fsize", -999));
    v.push_back(ini.ReadInteger("minggao", "bcolor", -999));
    v.push_back(ini.ReadInteger("tree", "showStyle", -999));
    v.push_back(ini.ReadInteger("tree", "sort", -999));
    return v;
  };
  // In the order in which keys() reads them: nine from winpos, then pinghei, fsize, bcolor,
  // showStyle and sort.
  const std::vector<int> first = {30, 40, 900, 700, 0, 200, 0, 2, 1, 120, 14, 255, 0, 3};
  EXPECT_TRUE(w->N10->isChecked());
  EXPECT_EQ(w->ShowStyle, 0);
  EXPECT_EQ(w->SortMode, 3);
  EXPECT_EQ(w->CboProv->currentIndex(), 0);
  // Index 2 is the third city of the list written above, 泉州.
  EXPECT_EQ(w->CboCity->currentIndex(), 2);
  EXPECT_EQ(w->RedtOut->FontSize(), 14);
  EXPECT_EQ(w->Tree->width(), 200);
  EXPECT_EQ(w->RedtPingYu->height(), 120);
  EXPECT_EQ(w->width(), 900);
  EXPECT_EQ(w->height(), 700);
  for (int run = 0; run < 2; ++run) {
    Restart();
    EXPECT_EQ(keys(), first) << "after restart " << run + 1;
    EXPECT_EQ(U(ReadFile("dat/qmxinit.ini")).find("fname=宋体") != std::string::npos, true);
  }
}

TEST_F(UserFlowTest, BackupRestoresIntoAFreshProgramFolder) {
  Start();
  Cast("甲一", 2005, 1, 1, 10, 0);
  Comment("甲一的评语");
  const int a = SaveNew("求财");
  script.Clear();
  script.Push(Text(Keep()));
  w->N5Click();
  const std::string backup = dir.file("keep/QuembyVorlanth_备份_2026年12月17日9时5分7秒");
  ASSERT_TRUE(files::FileExists(backup + "/LiuRen.db")) << ::testing::PrintToString(script.Texts());
  Free();
  {
    // The backup stays in the first folder, which `dir` still names; what the restore creates is
    // therefore checked through `fresh`.
    TempProgramDir fresh;  // a new installation: no note folder yet
    CaseBase.~MRecordBase();
    new (&CaseBase) MRecordBase();
    Start();
    // Shows that the restore has to create the note folder itself.
    ASSERT_FALSE(files::DirectoryExists(fresh.file("LiuRen_f")));
    script.Clear();
    script.PushResult(dlg::idYes);
    script.Push(Text(gbk::FromUtf8(backup)));
    w->N3Click();
    EXPECT_EQ(script.Texts().back(), "成功还原，请重新打开软件！");
    w.reset();
    CaseBase.~MRecordBase();
    new (&CaseBase) MRecordBase();
    Start();
    View(a);
    EXPECT_EQ(U(w->EdtName->Text()), "甲一");
    EXPECT_EQ(CommentText(), "甲一的评语");
    EXPECT_TRUE(files::FileExists(fresh.file("LiuRen_f/甲一_200501011000.rtf")));
    Free();
  }
}

TEST_F(UserFlowTest, ImportingTheSameFileTwiceKeepsEachCommentWithItsCase) {
  Start();
  Cast("甲一", 2005, 1, 1, 10, 0);
  Comment("本地的评语");
  SaveNew("求财");
  // Another store with a case of the same name and moment and another comment.
  const std::string src = dir.file("src/other.db");
  files::ForceDirectories(dir.file("src"));
  {
    // The second store lives only in this block, so it is destroyed before the window imports its
    // file.
    MRecordBase other;
    ASSERT_EQ(other.OpenBase(src, false), 0);
    TRecordData r;
    ASSERT_TRUE(CaseBase.GetCase(1, r));
    // Everything but the comment stays equal, the note name included. An import that kept this
    // name would write over the note of the local case.
    r.remarkText = G("导入的评语");
    ASSERT_NE(other.AddCase(r), -1);
  }
  // The second round also meets the copy from the first, so the new note name has to differ from
  // two existing ones.
  for (int round = 0; round < 2; ++round) {
    script.Clear();
    script.PushFile(gbk::FromUtf8(src), 1);
    w->db1Click();
    EXPECT_EQ(script.Texts().back(), "共导入 1 个案例！请重启软件！");
    Restart();
  }
  EXPECT_EQ(StoredIds(), (std::vector<int>{1, 2, 3}));
  std::vector<std::string> comments;
  for (int id : StoredIds()) {
    View(id);
    comments.push_back(CommentText());
  }
  EXPECT_EQ(comments, (std::vector<std::string>{"本地的评语", "导入的评语", "导入的评语"}));
  // One local note and one for each import: three cases, three files.
  EXPECT_EQ(Entries(NoteDir()), 3u);
}

TEST_F(UserFlowTest, DeleteAllThenRestartLeavesAnEmptyProgram) {
  Start();
  Cast("甲一", 2005, 1, 1, 10, 0);
  SaveNew("求财");
  NewCase();
  Cast("乙二", 2006, 6, 6, 6, 6);
  SaveNew("结婚");
  script.Clear();
  script.PushResult(dlg::idYes);
  std::string code;
  // Reads the code out of the dialog's title and types it back, as a user would have to.
  script.Push([&code](const dlg::Request& r) {
    // The caption shows the code to type.
    const std::string t = r.title;
    for (char c : t)
      if (c >= '0' && c <= '9') code += c;
    // Only the last four digits count, as other digits may come before them: 73051 would give
    // 3051. The title must hold at least four.
    code = code.substr(code.size() - 4);
    return Ok(code);
  });
  w->N11Click();
  // Also proves that the step ran; without the request the code would still be empty.
  ASSERT_EQ(code.size(), 4u);
  EXPECT_FALSE(w->isVisible()) << ::testing::PrintToString(script.Texts());
  Restart();
  EXPECT_EQ(w->Tree->topLevelItemCount(), 0);
  EXPECT_EQ(StoredIds(), std::vector<int>{});
  EXPECT_EQ(Entries(NoteDir()), 0u);
  // The program is usable again: a new case is stored and shown.
  Cast("丙三", 2007, 7, 7, 7, 7);
  const int id = SaveNew("求财");
  // Just a valid id is required here; the test does not settle whether numbering starts over after
  // everything was deleted.
  EXPECT_GT(id, 0);
  EXPECT_NE(w->FindCaseNode(id), nullptr);
}

TEST_F(UserFlowTest, SurnameOrderAndASteppedUpdateAfterARestart) {
  Start();
  const char* names[] = {"张三", "李四", "王五", "安七"};
  // Saved in an order that differs from the expected one, so an unsorted list would fail.
  for (int i = 0; i < 4; ++i) {
    if (i) NewCase();
    Cast(names[i], 2001 + i, 3, 3, 3, 3);
    SaveNew("求财");
  }
  w->ShowStyleClick(w->az1);
  Settle();
  Restart();
  EXPECT_EQ(w->SortMode, 3);
  std::vector<std::string> order;
  for (const std::string& t : TopTexts()) order.push_back(t.substr(0, 6));
  // The order is by the sound of the surname: An, Li, Wang, Zhang.
  EXPECT_EQ(order, (std::vector<std::string>{"安七", "李四", "王五", "张三"}));
  // A lunar leap-month case stepped a day on and stored again is a solar case of the next day.
  NewCase();
  Cast("闰月", 2023, 2, 10, 8, 15, true, true);  // 2023-03-31
  const int id = SaveNew("求财");
  // Stepping goes by the solar date: the lunar leap-month day is 2023-03-31, and one day on is
  // 2023-04-01. The case is still loaded, so SaveCase() changes it in place and the id stays.
  w->TbtoOne2Click();
  script.fallback = dlg::idYes;
  w->SaveCase();
  Restart();
  QTreeWidgetItem* n = w->FindCaseNode(id);
  ASSERT_NE(n, nullptr);
  const std::string expected = G("闰月") + "    " + G(" 公") + "2023-04-01 08:15";
  // Compares only the beginning of the node text, cut to the length of the expected name, calendar
  // mark and moment.
  EXPECT_EQ(U(TFrmMain::NodeText(n).substr(0, expected.size())), U(expected));
  View(id);
  EXPECT_TRUE(w->RdoGong->isChecked());
  EXPECT_FALSE(w->ChkRun->isChecked());
  EXPECT_EQ(w->CboD->currentIndex(), 0);
  // The lists count from 0, so day index 0 is the 1st and month index 3 is April.
  EXPECT_EQ(w->CboM->currentIndex(), 3);
}

// The program installed in a folder whose name is Chinese (with a '\' trail byte).
TEST_F(UserFlowTest, AChineseProgramFolderKeepsEveryPathWorking) {
  const std::string home = dir.file("六壬乗/");
  files::ForceDirectories(home + "dat");
  // The folder must be set before the window opens, because the store and the settings are found
  // through it. `home` ends in a slash, as names are joined to it directly.
  files::SetProgramDir(home);
  Start();
  Cast("张三", 2008, 5, 12, 14, 28);
  Comment("中文目录里的评语");
  const int id = SaveNew("求财");
  EXPECT_TRUE(files::FileExists(home + "LiuRen_f/张三_200805121428.rtf"));
  EXPECT_TRUE(files::FileExists(home + "dat/LiuRen.db"));
  Restart();
  EXPECT_TRUE(files::FileExists(home + "dat/qmxinit.ini"));
  View(id);
  EXPECT_EQ(CommentText(), "中文目录里的评语");
  // Backup, delete, restore.
  files::CreateDir(home + "备份");
  script.Clear();
  script.Push(Text(gbk::FromUtf8(home + "备份")));
  w->N5Click();
  const std::string backup = home + "备份/QuembyVorlanth_备份_2026年12月17日9时5分7秒";
  // The note is looked for under the backup as well, so its copying is tested with both a Chinese
  // folder and a Chinese file name.
  ASSERT_TRUE(files::FileExists(backup + "/LiuRen_f/张三_200805121428.rtf")) << ::testing::PrintToString(script.Texts());
  NewCase();
  Delete(id);
  script.Clear();
  script.PushResult(dlg::idYes);
  script.Push(Text(gbk::FromUtf8(backup)));
  w->N3Click();
  EXPECT_EQ(script.Texts().back(), "成功还原，请重新打开软件！");
  Restart();
  View(id);
  EXPECT_EQ(CommentText(), "中文目录里的评语");
  // Export into the folder and import that file again.
  now.Second = 9;
  script.Clear();
  script.Push([](const dlg::Request& r) {
    dlg::Answer a;
    auto* d = dynamic_cast<TFrmExportClass*>(r.dialog);
    if (!d) return a;
    d->FormShow();
    // The ticks are left as the dialog sets them on showing.
    d->BitBtn1Click();
    a.result = d->result() == QDialog::Accepted ? dlg::idOk : dlg::idCancel;
    return a;
  });
  script.Push(Text(gbk::FromUtf8(home + "备份")));
  script.PushResult(dlg::idNo);
  w->db2Click();
  const std::string exported = home + "备份/QuembyVorlanth_2026年12月17日9时5分9秒.db";
  ASSERT_TRUE(files::FileExists(exported)) << ::testing::PrintToString(script.Texts());
  script.Clear();
  script.PushFile(gbk::FromUtf8(exported), 1);
  w->db1Click();
  EXPECT_EQ(script.Texts().back(), "共导入 1 个案例！请重启软件！");
  Restart();
  // Case 1 is the restored one and 2 its imported copy.
  EXPECT_EQ(StoredIds(), (std::vector<int>{1, 2}));
  View(2);
  EXPECT_EQ(CommentText(), "中文目录里的评语");
  Free();
}

TEST_F(UserFlowTest, SearchesFindTrailByteNamesAndLeapMonthCases) {
  Start();
  Cast("乗億", 2009, 7, 22, 10, 5);
  SaveNew("求财");
  NewCase();
  Cast("闰月", 2023, 2, 10, 8, 15, true, true);
  Comment("闰月评语");
  SaveNew("结婚");
  NewCase();
  Cast("乘亿", 2010, 1, 1, 1, 1);  // near in look, other bytes: never found for 乗
  SaveNew("求财");
  Restart();
  std::vector<std::string> lines;
  // Each character is searched alone and then both together; one match must come each time, and it
  // must be case 1.
  for (const char* key : {"乗", "億", "乗億"}) {
    script.Clear();
    // The chooser step clears the list only when it runs. Without this, the line found for the
    // previous key could pass the size check even if no chooser had appeared.
    lines.clear();
    script.Push(Text(G(key)));
    script.Push(ChooseFound(&lines, 0));
    w->N24Click();
    ASSERT_EQ(lines.size(), 1u) << key << ::testing::PrintToString(script.Texts());
    EXPECT_EQ(LoadedCaseId, 1) << key;
  }
  script.Clear();
  script.Push(SearchByName("億"));
  script.Push(ChooseFound(&lines, 0));
  w->pop_searchClick();
  ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(script.Texts());
  EXPECT_EQ(LoadedCaseId, 1);
  // The leap-month case by the date it was entered with and by its comment.
  for (const char* key : {"2023年 2月 10日", "闰月评语"}) {
    script.Clear();
    lines.clear();
    script.Push(Text(G(key)));
    script.Push(ChooseFound(&lines, 0));
    w->N24Click();
    ASSERT_EQ(lines.size(), 1u) << key << ::testing::PrintToString(script.Texts());
    EXPECT_EQ(LoadedCaseId, 2) << key;
    EXPECT_TRUE(w->ChkRun->isChecked());
  }
}

TEST_F(UserFlowTest, CalendarAfterALateHourCastKeepsTheEnteredDay) {
  Start();
  // The last evening of the year makes a slip visible: if the calendar took the next day, it would
  // show January 2016.
  Cast("张三", 2015, 12, 31, 23, 30);  // the day pillar already moved on; the date has not
  w->mnuT_wnlClick();
  ASSERT_NE(FrmWnl, nullptr);
  EXPECT_EQ(FrmWnl->LabShow->text().toStdString(), "2015年12月");
  EXPECT_EQ(FrmWnl->ShowDate.year, 2015);
  EXPECT_EQ(FrmWnl->ShowDate.day, 31);
  EXPECT_EQ(FrmWnl->ShowDate.hour, 23);
}

TEST_F(UserFlowTest, ClosingWithoutSavingTheCommentKeepsTheStoredOne) {
  Start();
  Cast("甲一", 2005, 1, 1, 10, 0);
  Comment("存下的评语");
  const int id = SaveNew("求财");
  Comment("没存的评语");
  // No to the close question: the program stays.
  script.Clear();
  script.PushResult(dlg::idNo);
  // The No makes close() return false, and the settings file checked below must not have been
  // written by a refused close.
  EXPECT_FALSE(w->close());
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(files::FileExists(dir.file("dat/qmxinit.ini")));
  // Yes to closing, No to saving the changed comment.
  script.Clear();
  // Answers by the text of the question, so the order of the closing and saving questions does not
  // matter. The same step is queued twice, one for each of them; anything asked beyond that gets
  // the fallback Yes.
  script.Push([](const dlg::Request& r) {
    dlg::Answer a;
    a.result = U(r.text) == "当前评语文本已改变，要保存吗？" ? dlg::idNo : dlg::idYes;
    return a;
  });
  script.fallback = dlg::idYes;
  script.Push([](const dlg::Request& r) {
    dlg::Answer a;
    a.result = U(r.text) == "当前评语文本已改变，要保存吗？" ? dlg::idNo : dlg::idYes;
    return a;
  });
  EXPECT_TRUE(w->close());
  EXPECT_TRUE(script.Asked("当前评语文本已改变，要保存吗？")) << ::testing::PrintToString(script.Texts());
  // The window is already closed here, so this only frees it and starts anew.
  Restart();
  View(id);
  EXPECT_EQ(CommentText(), "存下的评语");
}
