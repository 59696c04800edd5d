// The operations that replace or remove the store file and its notes: they leave another
// connection's transaction alone, and a restore leaves exactly the backup's notes.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>

#include "StoreFixture.h"

namespace {

// Another program's connection to the store file, inside a write transaction that has
// added the case "other" as id 3.
class OtherConnection {
 public:
  explicit OtherConnection(const std::string& path) {
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(Exec("begin immediate;"), SQLITE_OK);
    EXPECT_EQ(Exec("insert into case_data(id,name,remarkFile,remarkText) values (3,'other','other','other');"
                   "update case_extra set primaryId=3;"),
              SQLITE_OK);
  }
  ~OtherConnection() { sqlite3_close_v2(db_); }
  int Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace

// Compaction, restore and delete-all while another connection holds a write transaction:
// each is refused with nothing changed, and the other connection's commit is kept. Once
// that connection is done, the operation goes through.
TEST(StoreInUse, ReplacingOperationsWaitForOtherConnections) {
  struct Case {
    const char* what;
    std::function<int(MRecordBase&, const TempProgramDir&)> run;
  };
  const std::vector<Case> cases = {
      {"compaction", [](MRecordBase& b, const TempProgramDir&) { return b.CompactBase(nullptr) > 0 ? 1 : 0; }},
      {"restore", [](MRecordBase& b, const TempProgramDir& d) { return b.RestoreFrom(d.file("bak/")); }},
      {"delete-all", [](MRecordBase& b, const TempProgramDir&) { return b.DeleteAllData() ? 1 : 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempProgramDir dir;
    const std::string db = dir.file("dat/LiuRen.db");
    files::ForceDirectories(dir.file("LiuRen_f"));
    MRecordBase base;
    ASSERT_EQ(base.OpenBase(db, false), 0);
    for (const char* name : {"a", "b"}) {
      TRecordData r = MakeCase(name, 2000, 1, 1, 1, 1, G("求财"), name);
      ASSERT_GT(base.AddCase(r), 0);
      ASSERT_TRUE(WriteNoteFile(base.RemarkFilePath(r.remarkFile), r.remarkText));
    }
    MakeTwoCaseBackup(dir.file("bak/"));
    ASSERT_TRUE(files::WriteFile(dir.file("bak/LiuRen_f/save.txt"), "save\r\n"));
    {
      OtherConnection other(db);
      const std::vector<std::string> before = Listing(dir.path());
      EXPECT_EQ(c.run(base, dir), 0);
      EXPECT_EQ(U(base.LastMessage), "数据库正被其他程序使用，请关闭后再试！");
      EXPECT_EQ(Listing(dir.path()), before);
      EXPECT_EQ(other.Exec("commit;"), SQLITE_OK);
    }
    {
      MRecordBase after;
      ASSERT_EQ(after.OpenBase(db, false), 0);
      std::vector<int> ids;
      ASSERT_TRUE(after.GetCaseIds(ids));
      EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
      TRecordData r;
      EXPECT_TRUE(after.GetCase(3, r) && std::string(r.name) == "other");
    }
    EXPECT_EQ(c.run(base, dir), 1) << U(base.LastMessage);
  }
}

// A restore over 703 current notes from a backup of 601 cases with 600 notes: afterwards
// the note folder holds the backup's 600 and the one written for the case that had none,
// with that case's own text although a current note had its name. Whatever else the
// folder holds stays.
TEST_F(StoreTest, RestoreLeavesExactlyTheBackupsNotes) {
  const std::string bak = dir.file("bak/");
  ASSERT_TRUE(files::ForceDirectories(bak + "LiuRen_f"));
  std::vector<std::string> expected;
  {
    MRecordBase other;
    ASSERT_EQ(other.OpenBase(bak + "LiuRen.db", false), 0);
    ASSERT_TRUE(other.OpenDb());
    for (int i = 0; i < 600; ++i) {
      TRecordData r = MakeCase("b", 2001, 1, 1, 1, 1, G("求财"), "backup " + std::to_string(i));
      r.remarkFile = "b" + std::to_string(i);
      ASSERT_NE(other.AddCaseOpened(r), -1);
      ASSERT_TRUE(files::WriteFile(bak + "LiuRen_f/" + r.remarkFile + ".rtf", "{\\rtf1 backup}"));
      expected.push_back(r.remarkFile + ".rtf");
    }
    TRecordData lost = MakeCase("lost", 2001, 1, 1, 1, 1, G("求财"), G("它自己的评语"));
    ASSERT_NE(other.AddCaseOpened(lost), -1);  // remarkFile lost_note, no note in the backup
    expected.push_back("lost_note.rtf");
    ASSERT_TRUE(other.CloseDb());
  }
  ASSERT_TRUE(files::WriteFile(bak + "LiuRen_f/save.txt", "save\r\n"));
  // 100 current notes share a name with a backup's note, 602 belong to no restored case,
  // and one has the name of the restored case's missing note.
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(files::WriteFile(dir.file("LiuRen_f/b" + std::to_string(i) + ".rtf"), "current"));
  for (int i = 0; i < 602; ++i) ASSERT_TRUE(files::WriteFile(dir.file("LiuRen_f/c" + std::to_string(i) + ".rtf"), "current"));
  ASSERT_TRUE(WriteNoteFile(dir.file("LiuRen_f/lost_note.rtf"), G("别的案例的评语")));
  ASSERT_EQ(files::FindFiles(dir.file("LiuRen_f"), "*.rtf").size(), 703u);
  ASSERT_TRUE(files::ForceDirectories(dir.file("LiuRen_f/pictures")));
  ASSERT_TRUE(files::WriteFile(dir.file("LiuRen_f/pictures/old.rtf"), "kept"));
  ASSERT_TRUE(files::WriteFile(dir.file("LiuRen_f/readme.txt"), "kept"));

  ASSERT_EQ(base.RestoreFrom(bak), 1) << U(base.LastMessage);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(files::FindFiles(dir.file("LiuRen_f"), "*.rtf"), expected);
  AnsiString text;
  ASSERT_TRUE(ReadNoteText(dir.file("LiuRen_f/lost_note.rtf"), text));
  EXPECT_EQ(U(text), "它自己的评语");
  std::string data;
  ASSERT_TRUE(files::ReadFile(dir.file("LiuRen_f/b0.rtf"), data));
  EXPECT_EQ(data, "{\\rtf1 backup}");
  EXPECT_EQ(files::FindFiles(dir.file("LiuRen_f"), "*.txt"), std::vector<std::string>{"readme.txt"});
  EXPECT_TRUE(files::FileExists(dir.file("LiuRen_f/pictures/old.rtf")));
  EXPECT_EQ(files::FindDirs(dir.path(), "LiuRen_f*"), std::vector<std::string>{"LiuRen_f"});
}
