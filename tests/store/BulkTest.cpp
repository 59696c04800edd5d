// Note files and the operations on the whole store.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

#include "StoreFixture.h"

namespace {

// Collects the progress messages an operation sends, in order and converted by U, so a test can
// compare their number and exact wording against UTF-8 literals.
struct ProgressLog : TProgressText {
  std::vector<std::string> texts;  // UTF-8
  void SetProgressText(const AnsiString& t) override { texts.push_back(U(t)); }
};

// A second store file with n cases (ids 1..n) in the given folder.
void MakeOtherStore(const std::string& path, int n, const std::string& gbkName = G("客")) {
  MRecordBase other;
  // The helper returns void because gtest's fatal assertions need that. A failure here leaves only
  // the helper, and the calling test runs on, so a broken source store shows up as a later wrong
  // count.
  ASSERT_EQ(other.OpenBase(path, false), 0);
  other.OpenDb();
  for (int i = 1; i <= n; ++i) {
    // The day cycles through 1 to 28, which is a valid day in every month: case 1 gets day 2, case
    // 3 day 4, case 28 day 1. ImportGivesNewIdsNewNoteNamesAndCategories relies on these days in
    // the note names it expects.
    TRecordData r = MakeCase(gbkName, 2000, 1, 1 + i % 28, 1, 1, G("外来"), G("外来评语") + std::to_string(i));
    r.remarkFile = G("外来_") + std::to_string(i);
    // The additions run inside one OpenDb/CloseDb pair. The result of CloseDb is asserted below,
    // since the batch only counts as stored when it closes without error.
    other.AddCaseOpened(r);
  }
  ASSERT_TRUE(other.CloseDb());
}

class BulkTest : public StoreTest {
 protected:
  // Lists the file names, without folder, of everything in the note folder and not just the .rtf
  // files, so stray files show up too. The tests compare the result with sorted lists.
  std::vector<std::string> Notes() { return files::FindFiles(dir.file("LiuRen_f"), "*"); }
};

}  // namespace

TEST_F(BulkTest, WriteRemarkFilesWritesOnlyMissingNotes) {
  TRecordData a = MakeCase(G("甲"), 2000, 1, 1, 1, 1, G("求财"), G("一"));
  TRecordData b = MakeCase(G("乙"), 2000, 1, 1, 1, 1, G("求财"), G("二"));
  // AddCase stores the row but writes no note file, unlike the Add helper. Both cases therefore
  // start without a note, and the next step gives one to a alone.
  base.AddCase(a);
  base.AddCase(b);
  // The content differs from the stored text of a on purpose: had the note been written again,
  // "kept" would be gone.
  ASSERT_TRUE(files::WriteFile(base.RemarkFilePath(a.remarkFile), "kept"));
  // The 1 means success and is no count of notes. The next test writes two notes and also gets 1,
  // and a run with a note that fails returns 0.
  EXPECT_EQ(base.WriteRemarkFiles(), 1);
  std::string data;
  files::ReadFile(base.RemarkFilePath(a.remarkFile), data);
  EXPECT_EQ(data, "kept");
  AnsiString text;
  ASSERT_TRUE(ReadNoteText(base.RemarkFilePath(b.remarkFile), text));
  EXPECT_EQ(text, G("二"));
}

TEST_F(BulkTest, WriteRemarkFilesRenamesNotesThatWouldLeaveTheFolder) {
  TRecordData a = MakeCase("x", 2001, 2, 3, 4, 5, G("求财"), G("评"));
  a.remarkFile = "../../outside";
  int id = base.AddCase(a);
  TRecordData blank = MakeCase("y", 2001, 2, 3, 4, 5);
  // An empty name is as unusable as one that leads out of the folder, so both rows must get a new
  // one.
  blank.remarkFile = "";
  int id2 = base.AddCase(blank);
  EXPECT_EQ(base.WriteRemarkFiles(), 1);
  EXPECT_FALSE(files::FileExists(dir.file("outside.rtf")));
  TRecordData got;
  base.GetCase(id, got);
  // The replacement name is the case name, an underscore and the zero-padded date and time: 2001,
  // 2, 3, 4, 5 becomes 200102030405. The new name must also be stored in the row, or the case
  // would lose its note.
  EXPECT_EQ(got.remarkFile, "x_200102030405");
  base.GetCase(id2, got);
  EXPECT_EQ(got.remarkFile, "y_200102030405");
  EXPECT_EQ(Notes(), (std::vector<std::string>{"x_200102030405.rtf", "y_200102030405.rtf"}));
}

// The expected lists fit a whole-number percentage that is shown only when it divides by ten. With
// 7 cases the steps are 14, 28, 42, 57, 71, 85 and 100, so one text remains; with 10 cases every
// step counts.
TEST_F(BulkTest, ImportProgressTexts) {
  struct Case {
    int n;
    std::vector<std::string> texts;
  } cases[] = {
      {7, {"导入进度：100％"}},
      {10, {"导入进度：10％", "导入进度：20％", "导入进度：30％", "导入进度：40％", "导入进度：50％", "导入进度：60％",
            "导入进度：70％", "导入进度：80％", "导入进度：90％", "导入进度：100％"}},
  };
  for (const auto& c : cases) {
    std::string src = dir.file("src" + std::to_string(c.n) + ".db");
    MakeOtherStore(src, c.n);
    ProgressLog log;
    // Both sources go into the same own store, which holds 7 cases when the second import starts.
    // The result counts only the cases of the current import.
    EXPECT_EQ(base.ImportBase(src, &log), c.n);
    EXPECT_EQ(log.texts, c.texts) << c.n;
  }
}

TEST_F(BulkTest, ImportWithHighIdsShowsZeroFirst) {
  std::string src = dir.file("src.db");
  MakeOtherStore(src, 12);
  // Move the last case to id 1000 (and the counter with it) so the walk runs to id 1000.
  sqlite3* db;
  sqlite3_open(src.c_str(), &db);
  // Counter and id must move together: the import stops at the lower of the counter and the
  // highest id, so with the old counter of 12 the case at id 1000 would not be reached.
  sqlite3_exec(db, "update case_data set id=1000 where id=12; update case_extra set primaryId=1000;", nullptr,
               nullptr, nullptr);
  sqlite3_close(db);
  ProgressLog log;
  EXPECT_EQ(base.ImportBase(src, &log), 12);
  // Only the cases read are checked: the first nine give 0, the last three 1.
  ASSERT_EQ(log.texts.size(), 9u);
  EXPECT_EQ(log.texts[0], "导入进度：0％");
}

// A file from elsewhere may carry any counter and any type in its id column: the import
// takes every row, whatever the counter says, so a corrupt counter neither hangs it nor
// loses a case.
TEST_F(BulkTest, ImportOfAFileWithAnOddCounterTakesEveryCase) {
  struct Case {
    const char* name;
    const char* sql;  // run on a store of 3 cases
    int imported;
  } cases[] = {
      {"counter near the largest id", "update case_extra set primaryId=2147483000;", 3},
      {"counter far beyond, sparse ids", "update case_data set id=70 where id=3; update case_extra set primaryId=2000000000;", 3},
      {"counter below the highest id", "update case_extra set primaryId=2;", 3},
      {"an id beyond 32 bits", "update case_data set id=5000000000 where id=3; update case_extra set primaryId=2000000000;", 3},
      {"counter that is no number", "update case_extra set primaryId='x';", 0},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string src = dir.file("odd" + std::to_string(++n) + ".db");
    MakeOtherStore(src, 3);
    sqlite3* db;
    ASSERT_EQ(sqlite3_open(src.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(base.ImportBase(src, nullptr), c.imported) << U(base.LastMessage);
  }
  // A foreign id column of text: a row whose id is no number is a case too.
  const std::string text = dir.file("textids.db");
  sqlite3* db;
  ASSERT_EQ(sqlite3_open(text.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "create table case_data(id text,name,remarkFile,remarkText);"
                         "create table case_extra(PlatformId,verCode,primaryId,className,baseType);"
                         "insert into case_extra values(0,1000,999999999,'a','LiuRenData');"
                         "insert into case_data values('5','t','t_note','x');"
                         "insert into case_data values('abc','u','u_note','y');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  EXPECT_EQ(base.ImportBase(text, nullptr), 2) << U(base.LastMessage);
}

// Rows under ids the counter does not reach (beyond it, 0, negative) are cases like the
// others: all come in, in id order.
TEST_F(BulkTest, ImportTakesTheRowsBeyondTheCounterInIdOrder) {
  const std::string src = dir.file("src.db");
  MakeOtherStore(src, 9);
  sqlite3* db;
  ASSERT_EQ(sqlite3_open(src.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db,
                         "update case_data set id=0 where id=7; update case_data set id=-1 where id=8;"
                         "update case_data set id=10 where id=9; update case_extra set primaryId=3;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  ProgressLog log;
  ASSERT_EQ(base.ImportBase(src, &log), 9) << U(base.LastMessage);
  std::vector<std::string> comments;
  for (int id = 1; id <= base.GetPrimaryId(); ++id) {
    TRecordData r;
    ASSERT_TRUE(base.GetCase(id, r));
    comments.push_back(U(r.remarkText).substr(std::string("外来评语").size()));
  }
  EXPECT_EQ(comments, (std::vector<std::string>{"8", "7", "1", "2", "3", "4", "5", "6", "9"}));
  // Counted against the highest id, 10: never beyond 100.
  EXPECT_EQ(log.texts, (std::vector<std::string>{"导入进度：10％", "导入进度：20％", "导入进度：30％", "导入进度：40％",
                                                 "导入进度：50％", "导入进度：60％", "导入进度：70％", "导入进度：80％",
                                                 "导入进度：90％"}));
}

// A row whose content cannot be read (a damaged page of the file) does not stop the
// others, and the message names it by its id.
TEST_F(BulkTest, ImportNamesTheRowsItCannotRead) {
  const std::string src = dir.file("src.db");
  MakeOtherStore(src, 3);
  sqlite3* db;
  ASSERT_EQ(sqlite3_open(src.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "update case_data set remarkText=printf('%.*c', 40000, 'Q') where id=2;", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  // The long comment runs over overflow pages; one of them gets a next-page number far
  // beyond the file.
  std::string data;
  ASSERT_TRUE(files::ReadFile(src, data));
  const std::size_t page = (static_cast<unsigned char>(data[16]) << 8) | static_cast<unsigned char>(data[17]);
  bool damaged = false;
  for (std::size_t p = 0; p + page <= data.size() && !damaged; p += page)
    if (data.find_first_not_of('Q', p + 4) >= p + page) {
      data.replace(p, 4, "\x7f\xff\xff\xff");
      damaged = true;
    }
  ASSERT_TRUE(damaged);
  ASSERT_TRUE(files::WriteFile(src, data));
  EXPECT_EQ(base.ImportBase(src, nullptr), 2);
  EXPECT_EQ(U(base.LastMessage), "导入的数据库中以下编号的案例无法读取：2！");
  std::vector<std::string> comments;
  for (int id = 1; id <= base.GetPrimaryId(); ++id) {
    TRecordData r;
    if (base.GetCase(id, r)) comments.push_back(U(r.remarkText));
  }
  EXPECT_EQ(comments, (std::vector<std::string>{"外来评语1", "外来评语3"}));
}

TEST_F(BulkTest, ImportGivesNewIdsNewNoteNamesAndCategories) {
  Add(MakeCase(G("本"), 2000, 1, 1, 1, 1, G("求财"), G("本地")));
  std::string src = dir.file("src.db");
  MakeOtherStore(src, 3);
  // The imported case 3 carries the base name of an existing own note file, case 2 one
  // that points out of the note folder.
  {
    // The inner block ends this store object before the bytes of the source are read for the
    // comparison.
    MRecordBase other;
    ASSERT_EQ(other.OpenBase(src, false), 0);
    TRecordData r;
    other.GetCase(3, r);
    // The own case 1 already uses this note name. Taking it over unchanged would overwrite the own
    // note or make two cases share one file.
    r.remarkFile = G("本_note");
    other.UpdateCase(3, r);
    other.GetCase(2, r);
    r.remarkFile = "../../x";
    other.UpdateCase(2, r);
  }
  std::string before;
  files::ReadFile(src, before);
  EXPECT_EQ(base.ImportBase(src, nullptr), 3);
  std::string after;
  files::ReadFile(src, after);
  EXPECT_EQ(before, after);  // the source is only read
  // The own store had one case, so the imported cases 1 to 3 take the ids 2 to 4, and source case
  // k is found under k + 1.
  EXPECT_EQ(base.GetPrimaryId(), 4);
  TRecordData r;
  ASSERT_TRUE(base.GetCase(4, r));
  // This is source case 3, whose day is 1 + 3 % 28 = 4, hence 20000104. Its colliding name was
  // replaced by one built from case name and date.
  EXPECT_EQ(U(r.remarkFile), "客_200001040101");
  AnsiString text;
  ASSERT_TRUE(ReadNoteText(base.RemarkFilePath(r.remarkFile), text));
  EXPECT_EQ(text, G("外来评语3"));
  ASSERT_TRUE(base.GetCase(3, r));
  // Source case 2 falls on day 3. Its name pointing out of the folder was replaced by the same
  // rule as a colliding one.
  EXPECT_EQ(U(r.remarkFile), "客_200001030101");
  ASSERT_TRUE(base.GetCase(1, r));
  ASSERT_TRUE(ReadNoteText(base.RemarkFilePath(r.remarkFile), text));
  EXPECT_EQ(text, G("本地"));  // the own note was not overwritten
  std::vector<AnsiString> names;
  base.GetClassNames(names);
  EXPECT_EQ(names.back(), G("外来"));
  // A new store starts with eight categories, as the last part of ExportByCategory shows. The
  // import appends the one it did not know, which is why it is also the last.
  EXPECT_EQ(names.size(), 9u);
  EXPECT_FALSE(files::FileExists(dir.file("x.rtf")));
}

TEST_F(BulkTest, ImportRefusals) {
  EXPECT_EQ(base.ImportBase(dbPath, nullptr), 0);
  EXPECT_EQ(U(base.LastMessage), "不能导入正在使用的数据库文件！");
  // The same file spelled another way. Comparing the path strings alone would miss it, and the
  // store would be imported into itself.
  EXPECT_EQ(base.ImportBase(dir.file("dat/../dat/LiuRen.db"), nullptr), 0);
  EXPECT_EQ(U(base.LastMessage), "不能导入正在使用的数据库文件！");

  std::string plain = dir.file("plain.db");
  sqlite3* db;
  sqlite3_open(plain.c_str(), &db);
  // A valid SQLite file without the store's tables. Comparing its bytes before and after shows
  // that the refused import did not create those tables in a file belonging to something else.
  sqlite3_exec(db, "create table t(x);", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  std::string before;
  files::ReadFile(plain, before);
  EXPECT_EQ(base.ImportBase(plain, nullptr), 0);
  EXPECT_EQ(U(base.LastMessage), "无法打开导入的数据库文件！");
  std::string after;
  files::ReadFile(plain, after);
  EXPECT_EQ(before, after);

  EXPECT_EQ(base.ImportBase(dir.file("missing.db"), nullptr), 0);
  EXPECT_EQ(U(base.LastMessage), "无法打开导入的数据库文件！");
  // Opening a SQLite database can create the file, so a mistyped path must not leave an empty
  // database behind.
  EXPECT_FALSE(files::FileExists(dir.file("missing.db")));

  std::string foreign = dir.file("foreign.db");
  MakeOtherStore(foreign, 1);
  sqlite3_open(foreign.c_str(), &db);
  sqlite3_exec(db, "update case_extra set baseType='Other';", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  EXPECT_EQ(base.ImportBase(foreign, nullptr), 0);
  EXPECT_EQ(U(base.LastMessage), "不是相同的数据库类型，无法导入！");
  // None of the refusals may have used up an id: the own counter is still at its starting value.
  EXPECT_EQ(base.GetPrimaryId(), 0);
}

TEST_F(BulkTest, ExportByCategory) {
  Add(MakeCase("a", 2000, 1, 1, 1, 1, G("求财")));
  Add(MakeCase("b", 2000, 1, 1, 1, 1, G("婚姻")));
  Add(MakeCase("c", 2000, 1, 1, 1, 1, "Abc"));
  // The deleted case is the only one in the first category, so that category is asked for below
  // but has nothing left to export.
  base.DeleteCase(1);
  ProgressLog log;
  std::string out = dir.file("out.db");
  // The category "abc" finds the case filed under "Abc", so the match ignores letter case. One
  // case is exported, since the other requested category is empty by now.
  EXPECT_EQ(base.ExportBase(out, {"abc", G("求财")}, false, &log), 1);
  EXPECT_EQ(log.texts.back(), "导出进度：100％");
  MRecordBase check;
  ASSERT_EQ(check.OpenBase(out, false), 0);
  // The exported case had id 3 and becomes id 1: the target numbers its cases from the start and
  // takes over no gaps.
  EXPECT_EQ(check.GetPrimaryId(), 1);
  TRecordData r;
  ASSERT_TRUE(check.GetCase(1, r));
  EXPECT_STREQ(r.name, "c");
  EXPECT_EQ(r.remarkFile, "c_note");
  std::vector<AnsiString> names;
  check.GetClassNames(names);
  // The target lists only categories that an exported case uses, in the spelling of the source
  // store and not that of the request.
  EXPECT_EQ(names, std::vector<AnsiString>{"Abc"});
  // Three notes although one case is deleted: DeleteCase leaves the note file in place, and the
  // export adds none to the folder.
  EXPECT_EQ(Notes().size(), 3u);  // no note written

  std::string all = dir.file("all.db");
  // With the flag set, the empty category list does not matter and both remaining cases are
  // exported.
  EXPECT_EQ(base.ExportBase(all, {}, true, nullptr), 2);

  ProgressLog none;
  std::string empty = dir.file("empty.db");
  // An export that matches nothing still leaves a usable store behind, with the eight starting
  // categories and no progress text.
  EXPECT_EQ(base.ExportBase(empty, {G("无此类")}, false, &none), 0);
  EXPECT_TRUE(none.texts.empty());
  MRecordBase e;
  ASSERT_EQ(e.OpenBase(empty, false), 0);
  e.GetClassNames(names);
  EXPECT_EQ(names.size(), 8u);
}

TEST_F(BulkTest, CompactionRenumbersAndKeepsNotes) {
  for (int i = 1; i <= 9; ++i)
    Add(MakeCase("n" + std::to_string(i), 2000, 1, i, 1, 1, i == 5 ? G("婚姻") : G("求财"), "r" + std::to_string(i)));
  // The ids 1, 5 and 9 remain. They must become 1, 2 and 3 in the same order, each keeping its own
  // note.
  for (int id : {2, 3, 4, 6, 7, 8}) base.DeleteCase(id);
  // The first category is used by no case, so compaction drops it; the two in use keep their
  // order.
  base.SetClassNames({G("开业"), G("求财"), G("婚姻")});
  // Compaction builds its copy under this name. A leftover from an interrupted run must neither
  // stop it nor end up in the result.
  files::WriteFile(dir.file("dat/LiuRen_back.db"), "stale leftover");
  ProgressLog log;
  EXPECT_EQ(base.CompactBase(&log), 3);
  EXPECT_EQ(log.texts.back(), "整理进度：100％");
  EXPECT_FALSE(files::FileExists(dir.file("dat/LiuRen_back.db")));
  MRecordBase after;
  ASSERT_EQ(after.OpenBase(dbPath, false), 0);
  EXPECT_EQ(after.GetPrimaryId(), 3);
  std::vector<std::string> names;
  for (int id = 1; id <= 3; ++id) {
    TRecordData r;
    ASSERT_TRUE(after.GetCase(id, r));
    names.push_back(r.name);
    AnsiString text;
    ASSERT_TRUE(ReadNoteText(after.RemarkFilePath(r.remarkFile), text));
    // Skipping the first letter of the name leaves its number, so case "n5" must still have the
    // note "r5". This catches notes that were attached to the wrong case during renumbering.
    EXPECT_EQ(text, "r" + std::string(r.name + 1));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"n1", "n5", "n9"}));
  std::vector<AnsiString> cls;
  after.GetClassNames(cls);
  EXPECT_EQ(cls, (std::vector<AnsiString>{G("求财"), G("婚姻")}));
}

TEST_F(BulkTest, BackupCopiesStoreAndNotesWithMarker) {
  std::string bak = dir.file("bak/");
  files::ForceDirectories(bak);
  Add(MakeCase("a", 2000, 1, 1, 1, 1));
  // The result 1 stands for success, not for the number of notes: the second backup below copies
  // two and returns 1 as well.
  EXPECT_EQ(base.BackupTo(bak), 1);
  EXPECT_TRUE(files::FileExists(bak + "LiuRen.db"));
  EXPECT_EQ(files::FindFiles(bak + "LiuRen_f", "*"), (std::vector<std::string>{"a_note.rtf", "save.txt"}));
  std::string marker;
  files::ReadFile(bak + "LiuRen_f/save.txt", marker);
  EXPECT_EQ(marker, "save\r\n");
  // A second backup overwrites what has the same name and keeps the rest.
  files::WriteFile(bak + "LiuRen_f/other.rtf", "other");
  Add(MakeCase("b", 2000, 1, 1, 1, 1));
  EXPECT_EQ(base.BackupTo(bak), 1);
  EXPECT_EQ(files::FindFiles(bak + "LiuRen_f", "*.rtf"),
            (std::vector<std::string>{"a_note.rtf", "b_note.rtf", "other.rtf"}));
}

TEST_F(BulkTest, BackupWithoutNotesFails) {
  std::string bak = dir.file("bak/");
  files::ForceDirectories(bak);
  EXPECT_EQ(base.BackupTo(bak), 0);
  EXPECT_EQ(U(base.LastMessage), "找不到评语文件！");
  // The store is copied before the notes are looked for, so a failed backup can leave the database
  // in the target. The absent marker is what tells it from a complete one.
  EXPECT_TRUE(files::FileExists(bak + "LiuRen.db"));
  EXPECT_FALSE(files::FileExists(bak + "LiuRen_f/save.txt"));
}

TEST_F(BulkTest, BackupReportsAFailedNoteCopy) {
  std::string bak = dir.file("bak/");
  files::ForceDirectories(bak);
  Add(MakeCase("a", 2000, 1, 1, 1, 1));
  Add(MakeCase("b", 2000, 1, 1, 1, 1));
  // A hook that returns true makes that file operation fail. Only the copy of the first case's
  // note is hit, which is enough to fail the whole backup and to keep the marker from being
  // written.
  files::SetFaultHook([](files::Op op, const std::string& p) { return op == files::Op::Copy && p.find("a_note") != std::string::npos; });
  EXPECT_EQ(base.BackupTo(bak), 0);
  EXPECT_EQ(U(base.LastMessage), "无法复制评语文件！");
  EXPECT_FALSE(files::FileExists(bak + "LiuRen_f/save.txt"));
}

TEST_F(BulkTest, RestoreReplacesStoreAndNotesAndWritesMissingNotes) {
  std::string bak = dir.file("bak/");
  files::ForceDirectories(bak);
  Add(MakeCase("a", 2000, 1, 1, 1, 1, G("求财"), "A"));
  TRecordData b = MakeCase("b", 2000, 1, 1, 1, 1, G("求财"), "B");
  base.AddCase(b);  // no note: the restore writes it
  ASSERT_EQ(base.BackupTo(bak), 1);
  files::WriteFile(bak + "LiuRen_f/a_note.rtf", "from backup");
  // The current store moves on.
  Add(MakeCase("c", 2000, 1, 1, 1, 1, G("求财"), "C"));
  files::WriteFile(dir.file("LiuRen_f/readme.txt"), "keep");
  EXPECT_EQ(base.RestoreFrom(bak), 1) << U(base.LastMessage);
  MRecordBase after;
  ASSERT_EQ(after.OpenBase(dbPath, false), 0);
  EXPECT_EQ(after.GetPrimaryId(), 2);
  // c's note belongs to no restored case and goes; a file that is no note stays.
  EXPECT_EQ(Notes(), (std::vector<std::string>{"a_note.rtf", "b_note.rtf", "readme.txt"}));
  std::string data;
  files::ReadFile(dir.file("LiuRen_f/a_note.rtf"), data);
  EXPECT_EQ(data, "from backup");
  AnsiString text;
  ASSERT_TRUE(ReadNoteText(dir.file("LiuRen_f/b_note.rtf"), text));
  EXPECT_EQ(text, "B");
  EXPECT_EQ(files::FindDirs(dir.path(), "LiuRen_f*"), std::vector<std::string>{"LiuRen_f"});
}

TEST_F(BulkTest, RestoreRefusesAnIncompleteBackupAndKeepsTheStore) {
  Add(MakeCase("a", 2000, 1, 1, 1, 1));
  // Every attempt below must leave the store equal to this snapshot. Each step supplies the part
  // whose absence stopped the attempt before it, so the checks are met one after the other.
  auto snapshot = Snapshot(base);
  std::string bak = dir.file("bak/");
  files::ForceDirectories(bak);
  EXPECT_EQ(base.RestoreFrom(bak), 0);
  EXPECT_EQ(U(base.LastMessage), "没有源db文件！");
  files::WriteFile(bak + "LiuRen.db", "not a database at all, just some bytes..........");
  EXPECT_EQ(base.RestoreFrom(bak), 0);
  EXPECT_EQ(U(base.LastMessage), "备份的db文件无法打开，或者不是本软件的数据库！");
  files::CopyFile(dbPath, bak + "LiuRen.db");
  EXPECT_EQ(base.RestoreFrom(bak), 0);
  EXPECT_EQ(U(base.LastMessage), "没有源评语文件夹！");
  files::CreateDir(bak + "LiuRen_f");
  // The marker alone does not count as a note, so a folder holding nothing else is still refused.
  files::WriteFile(bak + "LiuRen_f/save.txt", "save\r\n");
  EXPECT_EQ(base.RestoreFrom(bak), 0);
  EXPECT_EQ(U(base.LastMessage), "找不到源评语文件！");
  EXPECT_EQ(Snapshot(base), snapshot);
}

TEST_F(BulkTest, DeleteAllRemovesStoreAndNotesOnly) {
  Add(MakeCase("a", 2000, 1, 1, 1, 1));
  files::WriteFile(dir.file("LiuRen_f/readme.txt"), "keep");
  EXPECT_TRUE(base.DeleteAllData());
  EXPECT_FALSE(files::FileExists(dbPath));
  EXPECT_EQ(Notes(), std::vector<std::string>{"readme.txt"});
  // Opening the deleted path creates a new store whose counter starts at zero again.
  MRecordBase fresh;
  EXPECT_EQ(fresh.OpenBase(dbPath, false), 0);
  EXPECT_EQ(fresh.GetPrimaryId(), 0);
}

TEST_F(BulkTest, DeleteAllReportsFailures) {
  Add(MakeCase("a", 2000, 1, 1, 1, 1));
  // The database goes first. If it cannot be deleted, the notes must not be touched, or the
  // remaining cases would have lost them.
  files::SetFaultHook([&](files::Op op, const std::string& p) { return op == files::Op::Delete && p == dbPath; });
  EXPECT_FALSE(base.DeleteAllData());
  EXPECT_EQ(U(base.LastMessage), "无法删除数据库文件！");
  EXPECT_EQ(Notes().size(), 1u);  // the notes stay with their store
  // Now the database can be deleted and only the notes fail, which gives the second message.
  files::SetFaultHook([&](files::Op op, const std::string& p) { return op == files::Op::Delete && p != dbPath; });
  EXPECT_FALSE(base.DeleteAllData());
  EXPECT_EQ(U(base.LastMessage), "无法删除评语文件！");
}

TEST_F(BulkTest, RestoredRowWithAHostileNoteNameGetsANewOne) {
  std::string bak = dir.file("bak/");
  files::ForceDirectories(bak + "LiuRen_f");
  {
    MRecordBase other;
    ASSERT_EQ(other.OpenBase(bak + "LiuRen.db", false), 0);
    TRecordData r = MakeCase("h", 2002, 2, 2, 2, 2, G("求财"), "H");
    r.remarkFile = "../../escape";
    other.AddCase(r);
    TRecordData ok = MakeCase("k", 2002, 2, 2, 2, 2, G("求财"), "K");
    other.AddCase(ok);
  }
  ASSERT_TRUE(WriteNoteFile(bak + "LiuRen_f/k_note.rtf", "K"));
  ASSERT_TRUE(files::WriteFile(bak + "escape.rtf", "outside"));
  EXPECT_EQ(base.RestoreFrom(bak), 1) << U(base.LastMessage);
  MRecordBase after;
  ASSERT_EQ(after.OpenBase(dbPath, false), 0);
  TRecordData r;
  ASSERT_TRUE(after.GetCase(1, r));
  // The restored row gets a name built from its own data, and the note is written from the text
  // stored in the row, since no file in the backup's note folder belongs to it.
  EXPECT_EQ(r.remarkFile, "h_200202020202");
  AnsiString text;
  ASSERT_TRUE(ReadNoteText(after.RemarkFilePath(r.remarkFile), text));
  EXPECT_EQ(text, "H");
  EXPECT_FALSE(files::FileExists(dir.file("escape.rtf")));
  std::string data;
  files::ReadFile(bak + "escape.rtf", data);
  EXPECT_EQ(data, "outside");
}

TEST_F(BulkTest, CompactionProgressTexts) {
  // AddCase gets an lvalue here: the dereferenced temporary lives until the end of the statement.
  for (int i = 1; i <= 10; ++i) base.AddCase(*std::make_unique<TRecordData>(MakeCase("c", 2000, 1, 1, 1, 1)));
  ProgressLog log;
  EXPECT_EQ(base.CompactBase(&log), 10);
  // Ten cases give ten texts from 10 to 100 percent, and the compaction sends one more 100 when it
  // ends.
  ASSERT_EQ(log.texts.size(), 11u);
  EXPECT_EQ(log.texts[0], "整理进度：10％");
  EXPECT_EQ(log.texts[9], "整理进度：100％");
  EXPECT_EQ(log.texts[10], "整理进度：100％");
}

// A walk whose target cannot take its batch must leave the own counter as it is: a
// counter taken back to an earlier batch's value would hand out ids already in use.
TEST(BulkWalk, FailedTargetOpenKeepsTheOwnCounter) {
  struct Row {
    const char* what;
    const char* target;  // in the program folder
    std::function<void(MRecordBase&, const std::string&)> run;
  };
  const std::vector<Row> rows = {
      {"export", "out.db", [](MRecordBase& b, const std::string& t) { b.ExportBase(t, {}, true, nullptr); }},
      {"compaction", "dat/LiuRen_back.db", [](MRecordBase& b, const std::string&) { b.CompactBase(nullptr); }},
  };
  // A store with one case, after an earlier batch that ran while the counter was 0.
  auto scene = [](TempProgramDir& d, MRecordBase& b) {
    files::ForceDirectories(d.file("LiuRen_f"));
    ASSERT_EQ(b.OpenBase(d.file("dat/LiuRen.db"), false), 0);
    b.OpenDb();
    b.CloseDb();
    TRecordData r = MakeCase("a", 2000, 1, 1, 1, 1);
    ASSERT_EQ(b.AddCase(r), 1);
  };
  for (const Row& row : rows) {
    int opens = 0;
    {
      TempProgramDir d;
      MRecordBase b;
      scene(d, b);
      const std::string target = d.file(row.target);
      // The first pass lets every operation succeed and only counts how often the target is
      // opened, so the loop below can make each of these opens fail once.
      files::SetFaultHook([&](files::Op o, const std::string& p) {
        if (o == files::Op::Open && p == target) ++opens;
        return false;
      });
      row.run(b, target);
      // The hook refers to local variables by reference, so it must be cleared before they go out
      // of scope.
      files::SetFaultHook({});
    }
    // Without this check, a target path that no longer matches would give zero rounds, and the
    // test would pass without testing anything.
    ASSERT_GT(opens, 0) << row.what;
    for (int k = 0; k < opens; ++k) {
      SCOPED_TRACE(std::string(row.what) + ", open " + std::to_string(k) + " of the target fails");
      TempProgramDir d;
      MRecordBase b;
      scene(d, b);
      const std::string target = d.file(row.target);
      int seen = 0;
      files::SetFaultHook(
          [&](files::Op o, const std::string& p) { return o == files::Op::Open && p == target && seen++ == k; });
      row.run(b, target);
      files::SetFaultHook({});
      TRecordData r = MakeCase("b", 2000, 1, 1, 1, 1);
      EXPECT_EQ(b.AddCase(r), 2) << U(b.LastMessage);
    }
  }
}

// An import that adds nothing because a file would not open says why: the window shows the
// message and would otherwise show nothing at all.
TEST_F(BulkTest, ImportThatCannotOpenAFileReportsIt) {
  const std::string src = dir.file("src.db");
  const std::string own = dir.file("own.db");
  MakeOtherStore(src, 2);
  // Runs the import on a fresh own store; fail(path) decides which opens fail.
  auto run = [&](const std::function<bool(const std::string&)>& fail, AnsiString& message) {
    files::DeleteFile(own);
    MRecordBase b;
    EXPECT_EQ(b.OpenBase(own, false), 0);
    files::SetFaultHook([&](files::Op o, const std::string& p) { return o == files::Op::Open && fail(p); });
    int n = b.ImportBase(src, nullptr);
    files::SetFaultHook({});
    message = b.LastMessage;
    return n;
  };
  for (const std::string& file : {src, own}) {
    int opens = 0;
    AnsiString message;
    // The comma expression counts the open and yields false, so nothing fails in this run and both
    // cases must arrive.
    ASSERT_EQ(run([&](const std::string& p) { return p == file && (++opens, false); }, message), 2);
    for (int k = 0; k < opens; ++k) {
      SCOPED_TRACE(file + ", open " + std::to_string(k) + " fails");
      int seen = 0;
      // An import may get past a failed open and still bring in cases; a message is demanded only
      // when nothing was imported.
      if (run([&](const std::string& p) { return p == file && seen++ == k; }, message) == 0) {
        EXPECT_FALSE(message.empty());
      }
    }
  }
}

// The fixed texts of failures that the other tests do not reach.
TEST_F(BulkTest, FailureMessages) {
  Add(MakeCase("a", 2000, 1, 1, 1, 1));
  struct Row {
    const char* what;
    files::Op op;           // the file step that fails
    const char* pathEnd;    // of the path it fails on
    std::function<int()> run;
    const char* message;
  };
  const std::string bak = dir.file("bak/");
  files::ForceDirectories(bak);
  // The rows share one backup folder, so their order matters: the folder row must run while
  // bak/LiuRen_f does not exist yet, and the marker row after it is the first that may create it.
  const std::vector<Row> rows = {
      {"backup copy", files::Op::Copy, "bak/LiuRen.db", [&] { return base.BackupTo(bak); }, "无法复制db文件！"},
      {"backup note folder", files::Op::CreateDir, "bak/LiuRen_f", [&] { return base.BackupTo(bak); },
       "无法创建目的评语文件夹！"},
      {"backup marker", files::Op::Write, "LiuRen_f/save.txt", [&] { return base.BackupTo(bak); },
       "无法写入备份标记文件！"},
      {"compaction rename", files::Op::Rename, "dat/LiuRen.db", [&] { return base.CompactBase(nullptr); },
       "无法更改文件名！"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string end = row.pathEnd;
    files::SetFaultHook([&](files::Op o, const std::string& p) {
      // The size test keeps the unsigned subtraction from wrapping around on paths shorter than
      // the ending.
      return o == row.op && p.size() >= end.size() && p.compare(p.size() - end.size(), end.size(), end) == 0;
    });
    EXPECT_EQ(row.run(), 0);
    files::SetFaultHook({});
    EXPECT_EQ(U(base.LastMessage), row.message);
  }
  // The table statements, run again on a store that has both tables.
  EXPECT_FALSE(base.CreateDataTable());
  EXPECT_EQ(U(base.LastMessage), "无法创建数据主表！");
  EXPECT_FALSE(base.CreateExtraTable());
  EXPECT_EQ(U(base.LastMessage), "无法创建额外表！");
  sqlite3* db = nullptr;
  sqlite3_open(dbPath.c_str(), &db);
  // The trigger aborts any update of the extra table. The categories cannot be stored then, and
  // SetClassNames returns 0.
  sqlite3_exec(db, "create trigger stop before update on case_extra begin select raise(abort,'no'); end;", nullptr,
               nullptr, nullptr);
  sqlite3_close(db);
  EXPECT_EQ(base.SetClassNames({"x"}), 0);
  EXPECT_EQ(U(base.LastMessage), "无法更新案例类别！");
}

// SQLite may roll a whole transaction back on its own (a full disk, an I/O error; here a
// trigger that asks for it). The writes after it must not go on and commit one by one:
// rows under ids the counter then hands out again, cases without their notes.
TEST_F(BulkTest, TransactionRolledBackByTheDatabaseStoresNothing) {
  const std::string src = dir.file("src.db");
  {
    MRecordBase other;
    ASSERT_EQ(other.OpenBase(src, false), 0);
    for (const char* name : {"a", "b", "c"}) {
      TRecordData r = MakeCase(name, 2000, 1, 1, 1, 1);
      other.AddCase(r);
    }
  }
  sqlite3* db = nullptr;
  sqlite3_open(dbPath.c_str(), &db);
  // The trigger fires on the second of the three cases. Its rollback undoes the first case too and
  // ends the transaction, so an insert of the third would be committed on its own if the import
  // simply went on.
  sqlite3_exec(db,
               "create trigger stop before insert on case_data when new.name='b' begin select raise(rollback,'gone'); "
               "end;",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
  EXPECT_EQ(base.ImportBase(src, nullptr), 0);
  EXPECT_FALSE(base.LastMessage.empty());
  EXPECT_TRUE(Notes().empty());
  MRecordBase after;
  ASSERT_EQ(after.OpenBase(dbPath, false), 0);
  EXPECT_EQ(after.GetPrimaryId(), 0);
  TRecordData r;
  for (int id = 1; id <= 3; ++id) EXPECT_FALSE(after.GetCase(id, r)) << id;
  // The counters in memory and in the file still agree.
  r = MakeCase("d", 2000, 1, 1, 1, 1);
  // The next case must get id 1: the counter in memory has to go back together with the rows, or
  // it would no longer match the file.
  EXPECT_EQ(base.AddCase(r), 1);
  r = MakeCase("e", 2000, 1, 1, 1, 1);
  EXPECT_EQ(base.AddCase(r), 2) << U(base.LastMessage);
}

// Compaction replaces the store file, so it must refuse any store it could not read whole:
// an empty copy of an unreadable file would otherwise pass every check.
TEST(CompactionOfAnUnreadableStore, LeavesTheFileAsItWas) {
  struct Case {
    const char* what;
    std::function<void(const std::string& db)> spoil;
    bool spoilAfterOpen;  // the file went bad while the store was open
  };
  // Cuts the file in half. The minimum size makes sure that enough is lost to make the store
  // unreadable as a whole.
  auto truncate = [](const std::string& db) {
    std::string data;
    ASSERT_TRUE(files::ReadFile(db, data));
    ASSERT_GT(data.size(), 8192u);
    ASSERT_TRUE(files::WriteFile(db, data.substr(0, data.size() / 2)));
  };
  auto randomBytes = [](const std::string& db) {
    std::string data(20000, '\0');
    unsigned x = 12345;  // fixed seed
    // A simple generator with unsigned arithmetic, which wraps in a defined way, so every run gets
    // the same bytes. The shift takes higher bits, as the low ones of such a generator repeat in
    // short cycles.
    for (char& c : data) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
    ASSERT_TRUE(files::WriteFile(db, data));
  };
  const std::vector<Case> cases = {
      {"truncated", truncate, false},
      {"random bytes", randomBytes, false},
      {"truncated while open", truncate, true},
      {"random bytes while open", randomBytes, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempProgramDir d;
    const std::string db = d.file("dat/LiuRen.db");
    {
      MRecordBase b;
      ASSERT_EQ(b.OpenBase(db, false), 0);
      ASSERT_TRUE(b.OpenDb());
      // 300 cases with 200 bytes of text each make some 60,000 bytes, far above the minimum that
      // truncate demands.
      for (int i = 0; i < 300; ++i) {
        TRecordData r = MakeCase("n" + std::to_string(i), 2000, 1, 1, 1, 1, G("求财"), std::string(200, 'r'));
        ASSERT_NE(b.AddCaseOpened(r), -1);
      }
      ASSERT_TRUE(b.CloseDb());
    }
    MRecordBase b;
    if (c.spoilAfterOpen) {
      ASSERT_EQ(b.OpenBase(db, false), 0);
      c.spoil(db);
    } else {
      c.spoil(db);
      // The result is not checked, because what matters is that the compaction refuses even when
      // the store was never opened properly.
      b.OpenBase(db, false);
    }
    std::string before;
    ASSERT_TRUE(files::ReadFile(db, before));
    EXPECT_EQ(b.CompactBase(nullptr), 0);
    EXPECT_FALSE(b.LastMessage.empty());
    std::string after;
    ASSERT_TRUE(files::ReadFile(db, after));
    // Comparing inside EXPECT_TRUE keeps a failure from printing both binary files.
    EXPECT_TRUE(after == before);
    EXPECT_FALSE(files::FileExists(d.file("dat/LiuRen_back.db")));
  }
}

// Operations that find nothing to work on say so instead of ending silently.
TEST_F(BulkTest, NothingToCompactOrImportIsSaid) {
  Add(MakeCase("a", 2000, 1, 1, 1, 1));
  Add(MakeCase("b", 2000, 1, 1, 1, 1));
  base.DeleteCase(1);
  base.DeleteCase(2);
  EXPECT_EQ(base.CompactBase(nullptr), 0);
  EXPECT_EQ(U(base.LastMessage), "没有可整理的案例");
  // A rebuilt store would have started counting afresh, so the counter of 2 shows that the old
  // file is still there.
  EXPECT_EQ(base.ReadPrimaryId(), 2);  // the store was not replaced
  EXPECT_FALSE(files::FileExists(dir.file("dat/LiuRen_back.db")));

  const std::string fresh = dir.file("fresh.db"), emptied = dir.file("emptied.db");
  // One source never had a case, the other has a counter of 3 but no rows left. Both must give the
  // same message, so the counter alone cannot decide it.
  MakeOtherStore(fresh, 0);
  MakeOtherStore(emptied, 3);
  {
    MRecordBase e;
    ASSERT_EQ(e.OpenBase(emptied, false), 0);
    for (int id = 1; id <= 3; ++id) e.DeleteCase(id);
  }
  for (const std::string& src : {fresh, emptied}) {
    // Cleared so that a message left by the previous round cannot satisfy the check.
    base.LastMessage.clear();
    EXPECT_EQ(base.ImportBase(src, nullptr), 0) << src;
    EXPECT_EQ(U(base.LastMessage), "导入的数据库中没有案例！") << src;
  }
  EXPECT_EQ(base.ReadPrimaryId(), 2);
}

// A row from another store whose note name no file system takes (450 bytes): every other
// case and note goes in, and the message names the one that did not.
TEST_F(BulkTest, ANoteThatCannotBeWrittenStopsNoOtherNote) {
  const std::string longName(450, 'L');
  auto fill = [&](MRecordBase& b) {
    // The case with the unusable name stands in the middle, so the note of "c" shows that the work
    // goes on after the failure.
    for (const char* name : {"a", "long", "c"}) {
      TRecordData r = MakeCase(name, 2000, 1, 1, 1, 1, G("求财"), std::string("text ") + name);
      if (std::string(name) == "long") r.remarkFile = longName;
      ASSERT_NE(b.AddCase(r), -1);
    }
  };
  {
    SCOPED_TRACE("missing notes of the own store");
    fill(base);
    EXPECT_EQ(base.WriteRemarkFiles(), 0);
    EXPECT_EQ(U(base.LastMessage), "以下案例的评语文件无法写入：long！");
    EXPECT_EQ(Notes(), (std::vector<std::string>{"a_note.rtf", "c_note.rtf"}));
    TRecordData r;
    ASSERT_TRUE(base.GetCase(2, r));
    // The row keeps its name after the failed write: a name is replaced when it is empty or leads
    // out of the folder, not because the file system refuses it.
    EXPECT_EQ(r.remarkFile, longName);
  }
  {
    SCOPED_TRACE("import");
    const std::string src = dir.file("src.db");
    {
      MRecordBase other;
      ASSERT_EQ(other.OpenBase(src, false), 0);
      fill(other);
    }
    base.LastMessage.clear();
    EXPECT_EQ(base.ImportBase(src, nullptr), 2);
    EXPECT_EQ(U(base.LastMessage), "以下案例未能导入：long！");
    MRecordBase after;
    ASSERT_EQ(after.OpenBase(dbPath, false), 0);
    // The case that failed uses up no id: three own cases and two imported ones bring the counter
    // to 5, without a gap at the place of the skipped one.
    EXPECT_EQ(after.GetPrimaryId(), 5);
    for (int id : {4, 5}) {
      TRecordData r;
      ASSERT_TRUE(after.GetCase(id, r));
      AnsiString text;
      EXPECT_TRUE(ReadNoteText(after.RemarkFilePath(r.remarkFile), text)) << id;
      EXPECT_EQ(text, std::string("text ") + r.name);
    }
  }
  {
    SCOPED_TRACE("restore");
    const std::string bak = dir.file("bak/");
    files::ForceDirectories(bak + "LiuRen_f");
    {
      MRecordBase other;
      ASSERT_EQ(other.OpenBase(bak + "LiuRen.db", false), 0);
      fill(other);
    }
    ASSERT_TRUE(WriteNoteFile(bak + "LiuRen_f/a_note.rtf", "from backup"));
    base.LastMessage.clear();
    // Here the unwritten note does not fail the operation, unlike in WriteRemarkFiles. The store
    // is in place with all three rows, and the message alone names the case without a note.
    EXPECT_EQ(base.RestoreFrom(bak), 1);
    EXPECT_EQ(U(base.LastMessage), "以下案例的评语文件无法写入：long！");
    MRecordBase after;
    ASSERT_EQ(after.OpenBase(dbPath, false), 0);
    EXPECT_EQ(after.GetPrimaryId(), 3);
    AnsiString text;
    ASSERT_TRUE(ReadNoteText(dir.file("LiuRen_f/c_note.rtf"), text));
    EXPECT_EQ(text, "text c");
    ASSERT_TRUE(ReadNoteText(dir.file("LiuRen_f/a_note.rtf"), text));
    EXPECT_EQ(text, "from backup");
  }
}

// Folders inside the note folder go along with a restore, and a moved-aside note folder
// with a folder inside, left by an earlier run, no longer blocks every later restore; what
// it still holds (an older restore carried only the files along) goes along too.
TEST_F(BulkTest, RestoreWithFoldersInsideTheNoteFolder) {
  Add(MakeCase("a", 2000, 1, 1, 1, 1, G("求财"), "A"));
  const std::string bak = dir.file("bak/");
  files::ForceDirectories(bak);
  // The backup is taken before the extra folders exist, so they can only survive if the restore
  // carries them over from the current note folder.
  ASSERT_EQ(base.BackupTo(bak), 1);
  ASSERT_TRUE(files::ForceDirectories(dir.file("LiuRen_f/pictures/2020")));
  ASSERT_TRUE(files::WriteFile(dir.file("LiuRen_f/pictures/2020/p.png"), "png"));
  ASSERT_TRUE(files::ForceDirectories(dir.file("LiuRen_f_old/sub")));
  ASSERT_TRUE(files::WriteFile(dir.file("LiuRen_f_old/sub/x.rtf"), "old"));
  // The second round starts from what the first one left behind, so a remaining moved-aside folder
  // or database copy would show here.
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE("restore " + std::to_string(run));
    EXPECT_EQ(base.RestoreFrom(bak), 1) << U(base.LastMessage);
    std::string data;
    EXPECT_TRUE(files::ReadFile(dir.file("LiuRen_f/pictures/2020/p.png"), data));
    EXPECT_EQ(data, "png");
    EXPECT_TRUE(files::ReadFile(dir.file("LiuRen_f/sub/x.rtf"), data));
    EXPECT_EQ(data, "old");
    EXPECT_EQ(files::FindDirs(dir.path(), "LiuRen_f*"), std::vector<std::string>{"LiuRen_f"});
    EXPECT_TRUE(files::FindFiles(dir.file("dat"), "LiuRen_*").empty());
  }
}

// Note names with dots inside, as older programs and other stores made them, keep their
// notes through a restore.
TEST_F(BulkTest, NoteNamesWithDotsInsideAreKept) {
  const std::string bak = dir.file("bak/");
  files::ForceDirectories(bak + "LiuRen_f");
  {
    MRecordBase other;
    ASSERT_EQ(other.OpenBase(bak + "LiuRen.db", false), 0);
    // These names contain two dots in a row but no path step, so a plain search for ".." would
    // wrongly rename them.
    for (const char* name : {"a..b", "...", "c.."}) {
      TRecordData r = MakeCase("x", 2000, 1, 1, 1, 1, G("求财"), "stored");
      r.remarkFile = name;
      other.AddCase(r);
      ASSERT_TRUE(WriteNoteFile(bak + "LiuRen_f/" + name + ".rtf", std::string("note ") + name));
    }
  }
  EXPECT_EQ(base.RestoreFrom(bak), 1) << U(base.LastMessage);
  MRecordBase after;
  ASSERT_EQ(after.OpenBase(dbPath, false), 0);
  for (int id = 1; id <= 3; ++id) {
    TRecordData r;
    ASSERT_TRUE(after.GetCase(id, r));
    AnsiString text;
    ASSERT_TRUE(ReadNoteText(after.RemarkFilePath(r.remarkFile), text)) << r.remarkFile;
    // The row says "stored" and the file says "note", so this shows that the backup's file was
    // kept and not written anew from the row.
    EXPECT_EQ(text, "note " + r.remarkFile);
  }
  // The extension adds a dot of its own: "..." becomes "....rtf" and "c.." becomes "c...rtf".
  EXPECT_EQ(Notes(), (std::vector<std::string>{"....rtf", "a..b.rtf", "c...rtf"}));
}

// A note folder that is a link to a folder elsewhere (notes kept on another disk): a
// restore moves the link aside and removes it, never what it points to, and the next
// restore is not blocked by it.
TEST_F(BulkTest, ALinkedNoteFolderDoesNotBlockLaterRestores) {
  Add(MakeCase("a", 2000, 1, 1, 1, 1, G("求财"), "A"));
  const std::string bak = dir.file("bak/");
  files::ForceDirectories(bak);
  ASSERT_EQ(base.BackupTo(bak), 1);
  // The real folder moves away and a link takes its place, so the store sees the same notes under
  // the same path.
  std::filesystem::rename(dir.file("LiuRen_f"), dir.file("elsewhere"));
  std::filesystem::create_directory_symlink(dir.file("elsewhere"), dir.file("LiuRen_f"));
  for (int run = 1; run <= 2; ++run) {
    SCOPED_TRACE("restore " + std::to_string(run));
    EXPECT_EQ(base.RestoreFrom(bak), 1) << U(base.LastMessage);
    EXPECT_EQ(files::FindDirs(dir.path(), "LiuRen_f*"), std::vector<std::string>{"LiuRen_f"});
    EXPECT_TRUE(files::FindFiles(dir.file("dat"), "LiuRen_*").empty());
  }
  // Had a restore deleted through the link, the note in the linked folder would be gone. It must
  // exist both there and under the store's own path.
  EXPECT_TRUE(files::FileExists(dir.file("elsewhere/a_note.rtf")));
  EXPECT_TRUE(files::FileExists(dir.file("LiuRen_f/a_note.rtf")));
}
