// The data maintenance commands: their questions, choosers and messages in order, the
// backup and restore round trip, delete-all with its code, compaction, import, export by
// category with the category dialog, and the exits that write no window settings.
#include <QCheckBox>
#include <QDir>
#include <QShowEvent>
#include <QtTest/qtestspontaneevent.h>
#include <QListWidget>
#include <QPushButton>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/Files.h"
#include "platform/qt/QtText.h"
#include "platform/qt/RichEdit.h"
#include "ui/UntExportClass.h"

namespace {

// The window system shows a window again, as when it is restored from the task bar.
void ShownAgainByTheSystem(QWidget* w) {
  // QEvent has no public setter for its spontaneous flag. The Qt Test helper class reaches it for
  // any event, so a show event can be marked this way as well as a key event.
  QShowEvent e;
  QSpontaneKeyEvent::setSpontaneous(&e);
  QCoreApplication::instance()->notify(w, &e);  // sendEvent would clear the flag
}

// Builds an accepting answer. The text carries a chosen path or typed input; left empty, it is a
// plain confirmation.
dlg::Answer Ok(const std::string& text = {}) {
  dlg::Answer a;
  a.result = dlg::idOk;
  a.text = text;
  return a;
}

// Files and folders directly in a folder; 0 when it does not exist.
size_t Entries(const std::string& folder) {
  // The error_code overloads keep a missing folder from throwing: the iterator starts in error,
  // the loop body never runs and the result is 0. The increment reports through the same ec, so a
  // failure part way ends the count.
  std::error_code ec;
  size_t n = 0;
  for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
       it.increment(ec))
    ++n;
  return n;
}

// The path is captured by value because the step runs later, when the command asks, and the
// caller's string may be gone by then. Callers pass GBK, as the real chooser would give it.
TUiScript::Step Folder(const std::string& path) {
  return [path](const dlg::Request&) { return Ok(path); };
}

// Works for any request answered with text: the delete code here, and a file chooser in the test
// of chooser folders.
TUiScript::Step Typed(const std::string& text) {
  return [text](const dlg::Request&) { return Ok(text); };
}

// Answers the category dialog: shown, then `change` on it, then 确定导出.
TUiScript::Step ExportDialog(std::function<void(TFrmExportClass*)> change) {
  // The dialog's methods are called directly in the order a user would cause them. A request that
  // carries some other dialog gets the default answer, which the commands take as a cancel.
  return [change](const dlg::Request& r) {
    dlg::Answer a;
    auto* d = dynamic_cast<TFrmExportClass*>(r.dialog);
    if (!d) return a;
    // FormShow ticks every category, so it has to run before the change; run afterwards, it would
    // tick again what the change had unticked.
    d->FormShow();
    if (change) change(d);
    d->BitBtn1Click();
    // The answer is read from the dialog's own result. When BitBtn1Click refuses, because nothing
    // is ticked for example, the command sees a cancel and not an acceptance.
    a.result = d->result() == QDialog::Accepted ? dlg::idOk : dlg::idCancel;
    return a;
  };
}

// Fixture for the commands that copy, replace or empty the case store. The clock is fixed so that
// folder and file names are predictable, and folders to be opened are recorded instead of being
// handed to the desktop.
class MaintenanceTest : public MainWindowTest {
 protected:
  // The clock lambda reads the member at each call, so a test that changes now.Second part way
  // gets a new name from the next backup or export.
  MaintenanceTest() {
    TFrmMain::SetLocalTimeClock([this] { return now; });
    TFrmMain::SetFolderOpener([this](const std::string& f) { opened.push_back(f); });
  }
  // The hooks are static and hold this fixture's address, so they have to go before it is
  // destroyed. The fault hook is cleared here as well, so that a test ending early cannot leave
  // file operations failing for the next one.
  ~MaintenanceTest() override {
    TFrmMain::SetLocalTimeClock(nullptr);
    TFrmMain::SetFolderOpener(nullptr);
    files::SetFaultHook(nullptr);
  }
  // A stored case with its note file, as the window's save leaves it.
  int Stored(const char* nameUtf8, const char* categoryUtf8 = "求财") {
    // The note file matters to backup: a case stored without one makes it stop with 找不到评语文件！. The
    // returned id counts from 1 in a new store.
    int id = StoreCase(nameUtf8, 2008, 5, 12, 14, 28, true, categoryUtf8);
    WriteFile("LiuRen_f/" + std::string(nameUtf8) + "_note.rtf", "{\\rtf1 note}");
    return id;
  }
  // The ids of the cases in a store file.
  static std::vector<int> CaseIds(const std::string& path) {
    // Tries each number up to the highest id ever given, because deleted cases leave gaps. With
    // cases 1 and 2 stored, 1 deleted and another added, the result is {2, 3}. A store that cannot
    // be opened also gives an empty list.
    MRecordBase b;
    std::vector<int> ids;
    if (b.OpenBase(path, false) != 0) return ids;
    TRecordData r;
    for (int i = 1; i <= b.GetPrimaryId(); ++i)
      if (b.GetCase(i, r)) ids.push_back(i);
    return ids;
  }
  std::string Db() const { return dir.file("dat/LiuRen.db"); }
  // A command that ends the program closes the window, so visibility is what tells the two
  // outcomes apart.
  bool Ended() const { return !w->isVisible(); }
  // Checks only that the file exists, which is meaningful because the test's folder starts without
  // it.
  bool SettingsWritten() const { return files::FileExists(dir.file("dat/qmxinit.ini")); }
  // Gives the first request of that kind. The pointer leads into script.asked, so it is good only
  // until the script is cleared or records another request.
  const dlg::Request* Find(dlg::Kind k) const {
    for (const auto& r : script.asked)
      if (r.kind == k) return &r;
    return nullptr;
  }
  // Path text as the folder chooser gives it (GBK, no trailing "/").
  std::string Keep() {
    // The folder is really created, since the commands write below it. Calling this again in the
    // same test gives the same path.
    files::CreateDir(dir.file("keep"));
    return gbk::FromUtf8(dir.file("keep"));
  }

  // Single-digit parts show that names are written without padding: this time becomes
  // 2026年12月17日9时5分7秒, not 09时05分07秒.
  TFrmMain::TLocalTime now{2026, 12, 17, 9, 5, 7};
  std::vector<std::string> opened;
};

}  // namespace

// ---- every command refuses while a display of cases runs ----

TEST_F(MaintenanceTest, EveryCommandWaitsForTheLoader) {
  Open();
  Stored("张三");
  const std::vector<void (TFrmMain::*)()> commands = {&TFrmMain::N3Click, &TFrmMain::N5Click,
                                                      &TFrmMain::N11Click, &TFrmMain::N7Click,
                                                      &TFrmMain::db1Click, &TFrmMain::db2Click};
  // The commands look at this flag to see whether cases are being loaded, so setting it is enough
  // and no real load has to be running.
  w->TreeTag = 1;
  for (auto c : commands) {
    script.Clear();
    (w.get()->*c)();
    // Exactly one request means that the refusal comes before the command's own question or
    // chooser.
    ASSERT_EQ(script.asked.size(), 1u) << ::testing::PrintToString(script.Texts());
    EXPECT_EQ(script.asked[0].kind, dlg::Kind::ShowMessage);
    EXPECT_EQ(U(script.asked[0].text), "请等待案例加载完毕！");
  }
  w->TreeTag = 0;
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(CaseIds(Db()).size(), 1u);
}

// ---- questions answered No, choosers cancelled ----

TEST_F(MaintenanceTest, NoAndCancelEndSilently) {
  Open();
  Stored("张三");
  struct Case {
    const char* what;
    void (TFrmMain::*command)();
    std::vector<TUiScript::Step> answers;
    // The expected number of requests equals the number of scripted answers in each row, so a
    // message shown after the No or the cancel would make the count too high.
    size_t requests;
  };
  auto no = [](const dlg::Request&) { dlg::Answer a; a.result = dlg::idNo; return a; };
  // A default-built answer is what a closed or cancelled dialog returns.
  auto cancel = [](const dlg::Request&) { return dlg::Answer{}; };
  auto yes = [](const dlg::Request&) { dlg::Answer a; a.result = dlg::idYes; return a; };
  std::vector<Case> cases = {
      {"restore question", &TFrmMain::N3Click, {no}, 1},
      {"restore folder", &TFrmMain::N3Click, {yes, cancel}, 2},
      {"backup folder", &TFrmMain::N5Click, {cancel}, 1},
      {"delete question", &TFrmMain::N11Click, {no}, 1},
      {"delete code", &TFrmMain::N11Click, {yes, cancel}, 2},
      {"import file", &TFrmMain::db1Click, {cancel}, 1},
      {"export dialog", &TFrmMain::db2Click, {cancel}, 1},
      {"export folder", &TFrmMain::db2Click, {ExportDialog(nullptr), cancel}, 2},
  };
  for (const Case& c : cases) {
    script.Clear();
    for (const auto& s : c.answers) script.Push(s);
    (w.get()->*c.command)();
    EXPECT_EQ(script.asked.size(), c.requests) << c.what << ::testing::PrintToString(script.Texts());
    // An answer left over would mean that the command stopped earlier than the row says.
    EXPECT_TRUE(script.steps.empty()) << c.what;
    EXPECT_TRUE(w->isVisible()) << c.what;
  }
  EXPECT_EQ(CaseIds(Db()), std::vector<int>{1});
  // Nothing in this test creates the folder, so the count is 0 by the rule for folders that do not
  // exist.
  EXPECT_EQ(Entries(dir.file("keep")), 0u);
}

// ---- where the choosers open ----

// The first chooser opens at the home folder, never at the working folder; every later
// one opens where the user last chose a folder or a file, whichever command it was.
TEST_F(MaintenanceTest, ChoosersOpenAtHomeThenAtTheLastChosenFolder) {
  Open();
  Stored("张三");
  const std::string home = qtext::ToGbk(QDir::homePath());
  const std::string a = Keep();
  // A second folder with a Chinese name, so the remembered path also has to survive the GBK
  // conversion.
  files::CreateDir(dir.file("其他"));
  const std::string b = gbk::FromUtf8(dir.file("其他"));
  auto cancel = [](const dlg::Request&) { return dlg::Answer{}; };
  auto yes = [](const dlg::Request&) { dlg::Answer r; r.result = dlg::idYes; return r; };
  struct Case {
    const char* what;
    void (TFrmMain::*command)();
    std::vector<TUiScript::Step> answers;
    dlg::Kind chooser;
    std::string opensAt;
  };
  // The rows share one window and build on each other, so their order matters. Backup chooses a,
  // and restore opens there; its cancel leaves a in place, so import opens at a too. Import then
  // picks a file in b, which moves the remembered folder although none.db does not exist. The
  // remaining rows cancel and stay at b.
  const std::vector<Case> cases = {
      {"backup, chosen", &TFrmMain::N5Click, {Folder(a)}, dlg::Kind::Folder, home},
      {"restore, cancelled", &TFrmMain::N3Click, {yes, cancel}, dlg::Kind::Folder, a},
      {"import, a file chosen", &TFrmMain::db1Click, {Typed(b + "/none.db")}, dlg::Kind::OpenFile, a},
      {"export", &TFrmMain::db2Click, {ExportDialog(nullptr), cancel}, dlg::Kind::Folder, b},
      {"save as", &TFrmMain::RlysaveAsClick, {cancel}, dlg::Kind::SaveFile, b},
      {"comment save as", &TFrmMain::MenuItem32Click, {cancel}, dlg::Kind::SaveFile, b},
      {"chart import", &TFrmMain::RlyimportClick, {cancel}, dlg::Kind::OpenFile, b},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    script.Clear();
    for (const auto& s : c.answers) script.Push(s);
    (w.get()->*c.command)();
    const dlg::Request* chooser = Find(c.chooser);
    ASSERT_NE(chooser, nullptr) << ::testing::PrintToString(script.Texts());
    EXPECT_EQ(U(chooser->folder), U(c.opensAt));
  }
}

// ---- backup and restore ----

TEST_F(MaintenanceTest, BackupThenRestoreRoundTrip) {
  Open();
  Stored("张三");
  Stored("李四");
  const std::string keep = Keep();
  script.Push(Folder(keep));
  w->N5Click();
  const std::string backup = dir.file("keep/QuembyVorlanth_备份_2026年12月17日9时5分7秒/");
  // Two requests, the chooser and the closing message: a backup changes nothing in use, so it asks
  // for no confirmation.
  ASSERT_EQ(script.asked.size(), 2u) << ::testing::PrintToString(script.Texts());
  EXPECT_EQ(script.asked[0].kind, dlg::Kind::Folder);
  EXPECT_EQ(U(script.asked[0].title), "请选择备份位置：");
  EXPECT_EQ(U(script.asked[1].text), "成功备份，已保存到" + backup + "目录下");
  EXPECT_TRUE(files::FileExists(backup + "LiuRen.db"));
  EXPECT_TRUE(files::FileExists(backup + "LiuRen_f/save.txt"));
  EXPECT_TRUE(files::FileExists(backup + "LiuRen_f/张三_note.rtf"));
  EXPECT_TRUE(w->isVisible());

  // The same second again: refused, nothing made; one second later it goes through.
  script.Clear();
  script.Push(Folder(keep));
  w->N5Click();
  EXPECT_EQ(script.Texts().back(), "当前时间的文件夹已经存在，请稍后再备份！");
  // Still only the first backup's folder, so the refusal came before a new one was made.
  EXPECT_EQ(Entries(dir.file("keep")), 1u);
  now.Second = 8;
  script.Clear();
  script.Push(Folder(keep + "/"));  // a chosen path may already end with the separator
  w->N5Click();
  EXPECT_EQ(script.Texts().back(),
            "成功备份，已保存到" + dir.file("keep/QuembyVorlanth_备份_2026年12月17日9时5分8秒/") + "目录下");

  // The store changes, then the first backup comes back.
  ASSERT_EQ(CaseBase.DeleteCase(1), 1);
  Stored("王五");
  ASSERT_EQ(CaseIds(Db()), (std::vector<int>{2, 3}));
  script.Clear();
  script.PushResult(dlg::idYes);
  // The trailing separator is cut off so that the path looks like one from the real chooser.
  script.Push(Folder(gbk::FromUtf8(backup.substr(0, backup.size() - 1))));
  w->N3Click();
  // Question, chooser and result only. This backup has its save.txt marker, so the extra question
  // about an unfinished backup is not asked.
  ASSERT_EQ(script.asked.size(), 3u) << ::testing::PrintToString(script.Texts());
  const dlg::Request& q = script.asked[0];
  EXPECT_EQ(U(q.text), "执行此操作将覆盖现有的案例数据，要继续吗？");
  EXPECT_EQ(U(q.title), "注意了");
  EXPECT_EQ(q.icon, dlg::iconWarning);
  EXPECT_EQ(q.buttons, dlg::btnYesNo);
  EXPECT_EQ(q.defaultButton, 2);
  EXPECT_EQ(U(script.asked[1].title), "请选择要还原的数据位置：");
  EXPECT_EQ(U(script.asked[2].text), "成功还原，请重新打开软件！");
  EXPECT_TRUE(Ended());
  // The restore closes the window itself, so the usual closing question must not appear and could
  // not be allowed to stop it.
  EXPECT_FALSE(script.Asked("确定要关闭软件吗？"));
  EXPECT_FALSE(SettingsWritten());
  // The ids are exactly those of the backup: the store is replaced, not merged, so 张三 returns as 1
  // and 王五 with id 3 is gone.
  EXPECT_EQ(CaseIds(Db()), (std::vector<int>{1, 2}));
  EXPECT_TRUE(files::FileExists(dir.file("LiuRen_f/张三_note.rtf")));
}

// A backup without its marker (cut off part way) is restored only when the user says so
// to a question asked before anything changes, No being the default.
TEST_F(MaintenanceTest, RestoreOfAnUnfinishedBackupAsksFirst) {
  Open();
  Stored("张三");
  Stored("李四");
  script.Push(Folder(Keep()));
  w->N5Click();
  const std::string backup = dir.file("keep/QuembyVorlanth_备份_2026年12月17日9时5分7秒");
  // save.txt is the marker. Without it the backup still holds its store and notes but counts as
  // unfinished.
  ASSERT_TRUE(files::DeleteFile(backup + "/LiuRen_f/save.txt"));
  // Lets the outcomes be told apart: the live store now holds {2}, the backup {1, 2}.
  ASSERT_EQ(CaseBase.DeleteCase(1), 1);
  const std::string question = "这个备份没有完成标记，可能不完整；还原后缺少的评语将按案例文字重建。要继续吗？";
  // No has to come first, because it leaves the window and the store as they were for the second
  // round, while Yes ends the program.
  for (int answer : {dlg::idNo, dlg::idYes}) {
    SCOPED_TRACE(answer == dlg::idYes ? "yes" : "no");
    script.Clear();
    script.PushResult(dlg::idYes);
    script.Push(Folder(gbk::FromUtf8(backup)));
    // The third answer is for the question about the marker, which comes after the overwrite
    // question and the folder chooser.
    script.PushResult(answer);
    w->N3Click();
    ASSERT_GE(script.asked.size(), 3u) << ::testing::PrintToString(script.Texts());
    const dlg::Request& q = script.asked[2];
    EXPECT_EQ(U(q.text), question);
    EXPECT_EQ(U(q.title), "注意了");
    EXPECT_EQ(q.icon, dlg::iconWarning);
    EXPECT_EQ(q.buttons, dlg::btnYesNo);
    EXPECT_EQ(q.defaultButton, 2);
    if (answer == dlg::idNo) {
      EXPECT_EQ(script.asked.size(), 3u);
      EXPECT_TRUE(w->isVisible());
      EXPECT_EQ(CaseIds(Db()), std::vector<int>{2});
    } else {
      EXPECT_EQ(script.Texts().back(), "成功还原，请重新打开软件！");
      EXPECT_TRUE(Ended());
      EXPECT_EQ(CaseIds(Db()), (std::vector<int>{1, 2}));
    }
  }
}

// The store's own error text reaches the user in place of the success message, and the window
// stays open.
TEST_F(MaintenanceTest, BackupFailureShowsTheStoreText) {
  Open();
  StoreCase("张三", 2008, 5, 12, 14, 28);  // no note file at all
  script.Push(Folder(Keep()));
  w->N5Click();
  EXPECT_EQ(script.Texts().back(), "找不到评语文件！");
  EXPECT_FALSE(script.Asked("成功备份，已保存到"));
  EXPECT_TRUE(w->isVisible());
}

TEST_F(MaintenanceTest, RestoreRefusesAnIncompleteBackup) {
  Open();
  Stored("张三");
  struct Case {
    const char* what;
    std::vector<std::string> files;  // made in the backup folder
    const char* message;
  };
  // The store file is looked for before the notes folder, which is why an empty folder and one
  // with only notes give the same message.
  const std::vector<Case> cases = {
      {"empty folder", {}, "没有要还原的的db数据文件！"},
      {"store file only", {"LiuRen.db"}, "没有要还原的评语文件夹！"},
      {"notes only", {"LiuRen_f/a.rtf"}, "没有要还原的的db数据文件！"},
      // Both present but the store file is not a store: the store's own check speaks.
      {"not a store", {"LiuRen.db", "LiuRen_f/a.rtf"}, "备份的db文件无法打开，或者不是本软件的数据库！"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each row gets its own folder, bk1 to bk4, so files made for one row cannot complete the
    // backup of the next.
    const std::string rel = "bk" + std::to_string(++n) + "/";
    files::ForceDirectories(dir.file(rel));
    // One byte is enough for the checks that a file exists, but it is no valid store, which the
    // last row relies on.
    for (const auto& f : c.files) WriteFile(rel + f, "x");
    script.Clear();
    script.PushResult(dlg::idYes);
    script.Push(Folder(gbk::FromUtf8(dir.file(rel))));
    w->N3Click();
    EXPECT_EQ(script.Texts().back(), c.message) << c.what;
    EXPECT_TRUE(w->isVisible()) << c.what;
    // A refusal has to come before the live data is touched: both the case and its note must still
    // be there after each row.
    EXPECT_EQ(CaseIds(Db()), std::vector<int>{1}) << c.what;
    EXPECT_TRUE(files::FileExists(dir.file("LiuRen_f/张三_note.rtf"))) << c.what;
  }
}

// ---- delete-all ----

TEST_F(MaintenanceTest, DeleteAllNeedsTheExactCode) {
  // A seed whose first code starts with a zero, so that the zero must be typed.
  unsigned seed = 1;
  std::string code;
  // Draws the code the way the window does, four numbers taken modulo 10, and tries seeds until
  // the first digit is 0. Draws giving 0, 4, 1 and 7 would make the code "0417".
  for (;; ++seed) {
    SeedProgramRandom(seed);
    code.clear();
    for (int i = 0; i < 4; ++i) code += static_cast<char>('0' + ProgramRandom() % 10);
    if (code[0] == '0') break;
  }
  Open();
  Stored("张三");
  // With "0417" as the code, these are "417", " 0417", "0417 ", an empty text and letters.
  // Comparing as numbers would accept the first, and trimming would accept the two with spaces.
  const std::vector<std::string> wrong = {code.substr(1), " " + code, code + " ", "", "abcd"};
  for (const std::string& typed : wrong) {
    // Seeding again right before the command makes the window draw the code worked out above.
    // Anything that draws a random number in between would shift it.
    SeedProgramRandom(seed);
    script.Clear();
    script.PushResult(dlg::idYes);
    script.Push(Typed(typed));
    w->N11Click();
    ASSERT_EQ(script.asked.size(), 3u) << ::testing::PrintToString(script.Texts());
    const dlg::Request& q = script.asked[0];
    EXPECT_EQ(U(q.text), "确定要删除所有案例吗？");
    EXPECT_EQ(U(q.title), "删除所有案例");
    EXPECT_EQ(q.icon, dlg::iconWarning);
    EXPECT_EQ(q.defaultButton, 2);
    const dlg::Request& in = script.asked[1];
    EXPECT_EQ(in.kind, dlg::Kind::InputQuery);
    // The blank at the end belongs to the title, not to the code; typing it along is one of the
    // wrong inputs.
    EXPECT_EQ(U(in.title), "删除码：" + code + " ");
    EXPECT_EQ(U(in.text), "请输入删除码：      ");
    EXPECT_EQ(in.value, "");
    EXPECT_EQ(U(script.asked[2].text), "删除码错误，无法删除！") << "typed '" << typed << "'";
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(CaseIds(Db()), std::vector<int>{1});
  }
  SeedProgramRandom(seed);
  script.Clear();
  script.PushResult(dlg::idYes);
  script.Push(Typed(code));
  w->N11Click();
  EXPECT_EQ(script.Texts().back(), "成功删除所有记录，请重新打开软件！");
  EXPECT_TRUE(Ended());
  EXPECT_FALSE(SettingsWritten());
  EXPECT_FALSE(files::FileExists(Db()));
  // Deleting all covers the note files too, not just the store file.
  EXPECT_TRUE(files::FindFiles(dir.file("LiuRen_f"), "*.rtf").empty());
}

TEST_F(MaintenanceTest, DeleteAllThatCannotDeleteSaysSo) {
  Open();
  Stored("张三");
  SeedProgramRandom(7);
  std::string code;
  for (int i = 0; i < 4; ++i) code += static_cast<char>('0' + ProgramRandom() % 10);
  // The loop above used up the first four numbers, so the seed is set again for the window to draw
  // the same ones.
  SeedProgramRandom(7);
  // Returning true makes the operation fail. Only deletion is hit, so the store can still be
  // opened and read.
  files::SetFaultHook([](files::Op op, const std::string&) { return op == files::Op::Delete; });
  script.PushResult(dlg::idYes);
  script.Push(Typed(code));
  w->N11Click();
  // Taken off before the checks, so that they and the clean-up of the test's folder work on normal
  // files.
  files::SetFaultHook(nullptr);
  EXPECT_FALSE(script.Asked("成功删除所有记录，请重新打开软件！"));
  EXPECT_EQ(script.Texts().back(), "无法删除数据库文件！");
  EXPECT_EQ(CaseIds(Db()), std::vector<int>{1});
  EXPECT_TRUE(w->isVisible());  // nothing was deleted: the window still shows the store
}

// ---- compaction ----

class CompactTest : public MaintenanceTest {
 protected:
  // n cases in one batch; then the ids in `drop` deleted.
  void Fill(int n, int dropUpTo) {
    // The store is opened once for the whole batch instead of once per case. ASSERT macros need a
    // void function and leave only Fill, not the test that called it.
    ASSERT_TRUE(CaseBase.OpenDb());
    TRecordData r;
    for (int i = 0; i < n; ++i) {
      InitRecordData(r);
      std::snprintf(r.name, sizeof r.name, "n%d", i);
      r.className = G("求财");
      r.remarkFile = r.name;
      ASSERT_NE(CaseBase.AddCaseOpened(r), -1);
    }
    // Deleting does not lower the highest id. Fill(500, 499) leaves a single case, number 500, in
    // a store whose highest id is still 500.
    for (int id = 1; id <= dropUpTo; ++id) ASSERT_EQ(CaseBase.DeleteCaseOpened(id), 1);
    ASSERT_TRUE(CaseBase.CloseDb());
  }
};

// The refusal is the only text shown, so the size is checked before the user is asked to confirm.
TEST_F(CompactTest, RefusedBelowFiveHundredIds) {
  Open();
  Fill(499, 0);
  w->N7Click();
  EXPECT_EQ(script.Texts(), std::vector<std::string>{"案例数据过少，无需整理！"});
  EXPECT_TRUE(w->isVisible());
}

// The limit is on the highest id, not on the number of cases: one remaining case is enough when
// its id is 500.
TEST_F(CompactTest, RunsAtFiveHundredIdsAndEnds) {
  Open();
  Fill(500, 499);  // one case left, the highest id is 500
  script.PushResult(dlg::idNo);
  w->N7Click();
  ASSERT_EQ(script.asked.size(), 1u);
  EXPECT_EQ(U(script.asked[0].text),
            "只有数据库案例较多，并且经过频繁删除、改名等操作，才需要整理数据。确定要整理吗？");
  EXPECT_EQ(U(script.asked[0].title), "整理数据");
  EXPECT_EQ(script.asked[0].defaultButton, 2);
  EXPECT_TRUE(w->isVisible());

  script.Clear();
  script.PushResult(dlg::idYes);
  w->N7Click();
  EXPECT_EQ(script.Texts().back(), " 1 个案例已经整理出来！");
  EXPECT_EQ(U(w->RedtPingYu->Text()), "整理进度：100％");
  EXPECT_TRUE(Ended());
  EXPECT_FALSE(SettingsWritten());
  // Compaction numbers the cases afresh, so the one that had id 500 now has id 1.
  EXPECT_EQ(CaseIds(Db()), std::vector<int>{1});
}

TEST_F(CompactTest, EndsAfterAFailedCompactionToo) {
  Open();
  Fill(500, 0);
  // Only renaming fails, so the command gets as far as putting the compacted store in place and
  // breaks there.
  files::SetFaultHook([](files::Op op, const std::string&) { return op == files::Op::Rename; });
  script.PushResult(dlg::idYes);
  w->N7Click();
  files::SetFaultHook(nullptr);
  EXPECT_EQ(script.Texts().back(), "无法更改文件名！");
  EXPECT_TRUE(Ended());
  EXPECT_FALSE(SettingsWritten());
  // After the failed rename all 500 cases are still readable under the usual store name.
  EXPECT_EQ(CaseIds(Db()).size(), 500u);
}

// The highest id passes the limit although nothing is left to copy. Unlike the refusal for small
// stores, this comes after the confirmation and ends the program.
TEST_F(CompactTest, AStoreWithoutCasesSaysSo) {
  Open();
  Fill(500, 500);  // the highest id is 500, no case is left
  script.PushResult(dlg::idYes);
  w->N7Click();
  EXPECT_EQ(script.Texts().back(), "没有可整理的案例");
  EXPECT_TRUE(Ended());
  EXPECT_EQ(CaseBase.ReadPrimaryId(), 500);  // the store was not replaced
}

// ---- import ----

TEST_F(MaintenanceTest, ImportAddsTheCasesAndEnds) {
  Open();
  Stored("张三");
  const std::string src = dir.file("src/other.db");
  files::ForceDirectories(dir.file("src"));
  {
    // The inner block ends the source store's life before the import opens the same file.
    MRecordBase other;
    ASSERT_EQ(other.OpenBase(src, false), 0);
    for (int i = 0; i < 12; ++i) {
      TRecordData r;
      InitRecordData(r);
      std::snprintf(r.name, sizeof r.name, "m%d", i);
      r.className = G("结婚");
      r.remarkText = G("评语");
      r.remarkFile = r.name;
      ASSERT_NE(other.AddCase(r), -1);
    }
  }
  // A name left from earlier use, to show that the chooser is offered it again.
  w->dlgimport.FileName = "old-choice.db";
  script.PushFile(gbk::FromUtf8(src), 1);
  w->db1Click();
  const dlg::Request* open = Find(dlg::Kind::OpenFile);
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->filter, "all.db|*.db");
  EXPECT_EQ(open->filterIndex, 1);
  EXPECT_EQ(open->text, "old-choice.db");  // the name the last use left
  EXPECT_EQ(script.Texts().back(), "共导入 12 个案例！请重启软件！");
  EXPECT_EQ(U(w->RedtPingYu->Text()), "导入进度：100％");
  EXPECT_TRUE(Ended());
  EXPECT_FALSE(script.Asked("确定要关闭软件吗？"));
  EXPECT_FALSE(SettingsWritten());
  // The 12 imported cases join the one already stored; import adds and does not replace.
  EXPECT_EQ(CaseIds(Db()).size(), 13u);
}

TEST_F(MaintenanceTest, ImportRefusalsKeepTheProgramRunning) {
  Open();
  Stored("张三");
  WriteFile("src/bad.db", "not a database");
  struct Case {
    std::string file;
    const char* message;
  };
  // Three different refusals: a path with no file, a file that is not a store, and the live store
  // itself, which cannot be its own source.
  const std::vector<Case> cases = {
      {dir.file("src/none.db"), "不存在这个数据库文件，无法导入！"},
      {dir.file("src/bad.db"), "无法打开导入的数据库文件！"},
      {Db(), "不能导入正在使用的数据库文件！"},
  };
  for (const Case& c : cases) {
    script.Clear();
    script.PushFile(gbk::FromUtf8(c.file), 1);
    w->db1Click();
    EXPECT_EQ(script.Texts().back(), c.message) << c.file;
    EXPECT_TRUE(w->isVisible());
  }
  EXPECT_EQ(CaseIds(Db()), std::vector<int>{1});
}

// Imports and restores of stores made elsewhere: a store without cases, and one with a
// note name no file system takes (450 bytes). Every other case and note goes in, and the
// message names the one that did not.
TEST_F(MaintenanceTest, ImportAndRestoreOfStoresMadeElsewhereSayWhatHappened) {
  Open();
  Stored("张三");
  auto makeStore = [](const std::string& path, bool withLongName) {
    MRecordBase other;
    // Opening a path that does not exist creates a store there, so returning right after this
    // leaves a valid store without cases.
    ASSERT_EQ(other.OpenBase(path, false), 0);
    if (!withLongName) return;
    // The case that fails stands between two good ones, so an import that stopped at the first
    // failure would lose c and be noticed.
    for (const char* name : {"a", "long", "c"}) {
      TRecordData r;
      InitRecordData(r);
      std::snprintf(r.name, sizeof r.name, "%s", name);
      r.className = G("结婚");
      r.remarkText = G("评语");
      r.remarkFile = std::string(name) == "long" ? std::string(450, 'L') : std::string(name);
      ASSERT_NE(other.AddCase(r), -1);
    }
  };
  files::ForceDirectories(dir.file("src"));
  makeStore(dir.file("src/empty.db"), false);
  script.PushFile(gbk::FromUtf8(dir.file("src/empty.db")), 1);
  w->db1Click();
  EXPECT_EQ(script.Texts().back(), "导入的数据库中没有案例！");
  // A store without cases does not end the program, so the next import can use the same window.
  EXPECT_TRUE(w->isVisible());

  makeStore(dir.file("src/long.db"), true);
  script.Clear();
  script.PushFile(gbk::FromUtf8(dir.file("src/long.db")), 1);
  w->db1Click();
  EXPECT_EQ(script.Texts().back(), "共导入 2 个案例！以下案例未能导入：long！请重启软件！");
  EXPECT_TRUE(Ended());
  // 张三 plus a and c; the case whose note could not be written is left out entirely.
  EXPECT_EQ(CaseIds(Db()).size(), 3u);

  // The import above ended the program, so the restore needs a new window.
  Open();
  files::ForceDirectories(dir.file("bak/LiuRen_f"));
  makeStore(dir.file("bak/LiuRen.db"), true);
  WriteFile("bak/LiuRen_f/a.rtf", "{\\rtf1 a}");
  script.Clear();
  script.PushResult(dlg::idYes);
  script.Push(Folder(gbk::FromUtf8(dir.file("bak"))));
  w->N3Click();
  EXPECT_EQ(script.Texts().back(), "以下案例的评语文件无法写入：long！\r\n成功还原，请重新打开软件！");
  EXPECT_TRUE(Ended());
  // Restore differs from import here: the case named long comes back with the store, and only its
  // note is reported as not written.
  EXPECT_EQ(CaseIds(Db()), (std::vector<int>{1, 2, 3}));
  // The backup folder holds a note for a only, so this file was rebuilt from the text kept in the
  // case.
  EXPECT_TRUE(files::FileExists(dir.file("LiuRen_f/c.rtf")));
}

// ---- export ----

class ExportTest : public MaintenanceTest {
 protected:
  // Each test starts with four cases, ids 1 to 4, each in its own category. The list set at the
  // end fixes the dialog's rows, so row 0 is 开业, the one several tests untick.
  void SetUp() override {
    Open();
    Stored("甲一", "求财");
    Stored("乙二", "结婚");
    Stored("丙三", "开业");
    Stored("丁四", "其他");  // a category missing from the stored list
    ASSERT_EQ(CaseBase.SetClassNames({G("开业"), G("结婚"), G("求财")}), 1);
  }
  std::string ExportFile() const { return dir.file("keep/QuembyVorlanth_2026年12月17日9时5分7秒.db"); }
  // The categories come out in id order of the exported store, which follows the order of storing
  // and not the order of the category list.
  std::vector<AnsiString> Categories(const std::string& path) {
    std::vector<AnsiString> out;
    MRecordBase b;
    TRecordData r;
    if (b.OpenBase(path, false) != 0) return out;
    for (int i = 1; i <= b.GetPrimaryId(); ++i)
      if (b.GetCase(i, r)) out.push_back(r.className);
    return out;
  }
};

TEST_F(ExportTest, DialogOpensAllTickedAndFollowsTheAllBox) {
  TFrmExportClass d(w.get());
  EXPECT_EQ(U(qtext::ToGbk(d.windowTitle())), "选择导出类别：");
  EXPECT_EQ(d.BitBtn1->text().toStdString(), "确定导出");
  EXPECT_EQ(d.BitBtn2->text().toStdString(), "返回");
  EXPECT_EQ(d.ChkAll->text().toStdString(), "全部 ");
  d.SetItems({G("开业"), G("结婚"), G("求财")});
  ASSERT_EQ(d.LstClass->count(), 3);
  EXPECT_EQ(d.LstClass->item(1)->text().toStdString(), "结婚");
  // SetItems only fills the list; the ticks come from FormShow.
  EXPECT_EQ(d.LstClass->item(0)->checkState(), Qt::Unchecked);
  d.FormShow();
  EXPECT_TRUE(d.ChkAll->isChecked());
  EXPECT_EQ(d.CheckedItems().size(), 3u);
  // A single item leaves the all box alone.
  d.LstClass->item(0)->setCheckState(Qt::Unchecked);
  EXPECT_TRUE(d.ChkAll->isChecked());
  EXPECT_EQ(d.CheckedItems(), (std::vector<AnsiString>{G("结婚"), G("求财")}));
  // The box was still ticked after the single change above, so this click turns it off and not on.
  d.ChkAll->click();  // off: every item off
  EXPECT_TRUE(d.CheckedItems().empty());
  {
    script.Clear();
    d.BitBtn1Click();
    EXPECT_EQ(script.Texts(), std::vector<std::string>{"没有选择要导出的类别！"});
    // The refusal must not accept the dialog, or the export would go on with no category.
    EXPECT_NE(d.result(), QDialog::Accepted);
  }
  d.ChkAll->click();  // on: every item on
  EXPECT_EQ(d.CheckedItems().size(), 3u);
}

TEST_F(ExportTest, EveryCategoryTickedCopiesEveryCase) {
  script.Push(ExportDialog(nullptr));
  script.Push(Folder(Keep()));
  script.PushResult(dlg::idYes);
  w->db2Click();
  ASSERT_EQ(script.asked.size(), 3u) << ::testing::PrintToString(script.Texts());
  EXPECT_EQ(script.asked[0].kind, dlg::Kind::Modal);
  EXPECT_EQ(U(script.asked[1].title), "请选择存放位置：");
  const dlg::Request& q = script.asked[2];
  EXPECT_EQ(U(q.text), " 4 个案例文件已经保存到：" + ExportFile() + "，要打开所在文件夹吗？");
  EXPECT_EQ(U(q.title), "打开文件夹");
  EXPECT_EQ(q.icon, dlg::iconInformation);
  EXPECT_EQ(q.buttons, dlg::btnYesNo);
  EXPECT_EQ(q.defaultButton, 1);
  // The opener is given the folder that holds the file, ending in a separator, and not the file
  // itself.
  EXPECT_EQ(opened, std::vector<std::string>{dir.file("keep/")});
  // With every row ticked the copy is not filtered by the list, which has only three names;
  // filtering would give 3 cases.
  EXPECT_EQ(Categories(ExportFile()).size(), 4u);  // 其他 as well
  EXPECT_EQ(U(w->RedtPingYu->Text()), "导出进度：100％");
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(CaseIds(Db()).size(), 4u);
}

TEST_F(ExportTest, ChosenCategoriesOnlyAndNoOpeningOnNo) {
  script.Push(ExportDialog([](TFrmExportClass* d) { d->LstClass->item(0)->setCheckState(Qt::Unchecked); }));
  script.Push(Folder(Keep()));
  script.PushResult(dlg::idNo);
  w->db2Click();
  EXPECT_EQ(script.Texts().back(), " 2 个案例文件已经保存到：" + ExportFile() + "，要打开所在文件夹吗？");
  EXPECT_TRUE(opened.empty());
  std::vector<AnsiString> got = Categories(ExportFile());
  // 开业 is unticked, and 其他 is left out because it has no row to tick. The order is that of the
  // ids, 甲一 before 乙二, although the list has 结婚 first.
  EXPECT_EQ(got, (std::vector<AnsiString>{G("求财"), G("结婚")}));

  // The same second again: refused before the store is touched.
  script.Clear();
  script.Push(ExportDialog(nullptr));
  script.Push(Folder(Keep()));
  w->db2Click();
  EXPECT_EQ(script.Texts().back(), "当前时间的数据库文件已经存在，请稍后再导出！");
  // Still the 2 cases of the first export, so the refused one did not overwrite the file.
  EXPECT_EQ(Categories(ExportFile()).size(), 2u);
}

TEST_F(ExportTest, NothingTickedKeepsTheDialogOpen) {
  bool stayedOpen = false;
  script.Push([&](const dlg::Request& r) {
    auto* d = dynamic_cast<TFrmExportClass*>(r.dialog);
    dlg::Answer a;
    if (!d) return a;
    d->FormShow();
    // FormShow has ticked the all box, so one click clears every category.
    d->ChkAll->click();
    d->BitBtn1Click();
    stayedOpen = d->result() != QDialog::Accepted;
    d->BitBtn2->click();  // 返回
    a.result = d->result() == QDialog::Accepted ? dlg::idOk : dlg::idCancel;
    return a;
  });
  w->db2Click();
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(script.Asked("没有选择要导出的类别！"));
  // Leaving by 返回 ends the command at once: no folder is asked for.
  EXPECT_EQ(Find(dlg::Kind::Folder), nullptr);
}

TEST_F(ExportTest, NoCaseToExportIsAFailure) {
  // Replaces the list so that, with 开业 unticked, only 空类 remains ticked, a category that no stored
  // case has.
  ASSERT_EQ(CaseBase.SetClassNames({G("开业"), G("空类")}), 1);
  script.Push(ExportDialog([](TFrmExportClass* d) { d->LstClass->item(0)->setCheckState(Qt::Unchecked); }));
  script.Push(Folder(Keep()));
  w->db2Click();
  EXPECT_EQ(script.Texts().back(),
            "没有可以导出的案例，或者无法创建导出数据库，导出失败，请重启软件再次试试！");
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(w->isVisible());
}

// Restored from the task bar, the export dialog keeps the user's ticks.
TEST_F(ExportTest, ShownAgainByTheSystemKeepsTheTicks) {
  TFrmExportClass d(w.get());
  d.SetItems({G("开业"), G("结婚"), G("求财")});
  d.FormShow();
  d.LstClass->item(0)->setCheckState(Qt::Unchecked);
  // The dialog has to tell this event from its first showing. Running FormShow again would tick
  // all three categories and lose the user's choice.
  ShownAgainByTheSystem(&d);
  EXPECT_EQ(d.CheckedItems(), (std::vector<AnsiString>{G("结婚"), G("求财")}));
}
