// What killed runs leave beside the store is cleared the next time the store is opened,
// and nothing that the store still refers to, or that belongs to another store file, is
// touched.
#include <gtest/gtest.h>

#include <filesystem>

#include "StoreFixture.h"

namespace {

class LeftoverTest : public StoreTest {
 protected:
  int Reopen() {
    MRecordBase b;
    return b.OpenBase(dbPath, false);
  }
};

}  // namespace

TEST_F(LeftoverTest, StagingAndCompactionFilesGoAtTheNextOpen) {
  ASSERT_TRUE(files::ForceDirectories(dir.file("LiuRen_f_restore/sub")));
  ASSERT_TRUE(files::WriteFile(dir.file("LiuRen_f_restore/sub/a.rtf"), "x"));
  for (const char* f : {"dat/LiuRen_restore.db", "dat/LiuRen_back.db", "dat/LiuRen_back.db-journal",
                        "dat/.LiuRen_restore.db.Ab12Cd"})
    ASSERT_TRUE(files::WriteFile(dir.file(f), "left"));
  ASSERT_TRUE(files::WriteFile(dir.file("dat/keep.txt"), "keep"));
  ASSERT_EQ(Reopen(), 0);
  EXPECT_FALSE(files::DirectoryExists(dir.file("LiuRen_f_restore")));
  std::vector<std::string> dat = files::FindFiles(dir.file("dat"), "*");
  std::vector<std::string> hidden = files::FindFiles(dir.file("dat"), ".*");
  dat.insert(dat.end(), hidden.begin(), hidden.end());
  EXPECT_EQ(dat, (std::vector<std::string>{"LiuRen.db", "keep.txt"}));
}

// The notes an import wrote for cases that never committed: only those no case refers to
// go, and only inside the note folder.
TEST_F(LeftoverTest, NotesOfAnUnfinishedImportThatNoCaseUses) {
  TRecordData r = MakeCase("a", 2000, 1, 1, 1, 1);
  Add(r);  // a_note, listed too: a case refers to it
  for (const char* f : {"LiuRen_f/orphan.rtf", "LiuRen_f/.orphan.rtf.Xy12Zw", "LiuRen_f/unlisted.rtf", "escape.rtf"})
    ASSERT_TRUE(files::WriteFile(dir.file(f), "x"));
  std::string journal;
  for (const char* n : {"a_note", "orphan", "../escape", "gone"}) journal += std::string(n) + '\0';
  ASSERT_TRUE(files::WriteFile(dir.file("dat/LiuRen_newnotes.txt"), journal));
  ASSERT_EQ(Reopen(), 0);
  std::vector<std::string> notes = files::FindFiles(dir.file("LiuRen_f"), "*");
  std::vector<std::string> hidden = files::FindFiles(dir.file("LiuRen_f"), ".*");
  notes.insert(notes.end(), hidden.begin(), hidden.end());
  EXPECT_EQ(notes, (std::vector<std::string>{"a_note.rtf", "unlisted.rtf"}));
  EXPECT_TRUE(files::FileExists(dir.file("escape.rtf")));
  EXPECT_FALSE(files::FileExists(dir.file("dat/LiuRen_newnotes.txt")));
}

// A note folder moved aside with nothing in its place is the only copy of the notes.
TEST_F(LeftoverTest, AMovedAsideNoteFolderAloneComesBack) {
  Add(MakeCase("a", 2000, 1, 1, 1, 1));
  std::filesystem::rename(dir.file("LiuRen_f"), dir.file("LiuRen_f_old"));
  ASSERT_EQ(Reopen(), 0);
  EXPECT_TRUE(files::FileExists(dir.file("LiuRen_f/a_note.rtf")));
  EXPECT_FALSE(files::DirectoryExists(dir.file("LiuRen_f_old")));
}

// Another file named like the store (a backup's) leaves the program folder's side files
// and its own neighbours alone.
TEST_F(LeftoverTest, AnotherStoreFileClearsNothing) {
  files::ForceDirectories(dir.file("bak"));
  ASSERT_TRUE(files::ForceDirectories(dir.file("LiuRen_f_restore")));
  ASSERT_TRUE(files::WriteFile(dir.file("bak/LiuRen_back.db"), "theirs"));
  MRecordBase other;
  ASSERT_EQ(other.OpenBase(dir.file("bak/LiuRen.db"), false), 0);
  EXPECT_TRUE(files::DirectoryExists(dir.file("LiuRen_f_restore")));
  EXPECT_TRUE(files::FileExists(dir.file("bak/LiuRen_back.db")));
}
