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

// A program folder's store with the one case "a" and its note, both holding text.
void OneCaseWithNote(const TempProgramDir& d, const char* text) {
  ASSERT_TRUE(files::ForceDirectories(d.file("LiuRen_f")));
  MRecordBase b;
  ASSERT_EQ(b.OpenBase(d.file("dat/LiuRen.db"), false), 0);
  TRecordData r = MakeCase("a", 2000, 1, 1, 1, 1, G("求财"), text);
  ASSERT_EQ(b.AddCase(r), 1);
  ASSERT_TRUE(WriteNoteFile(d.file("LiuRen_f/a_note.rtf"), text));
}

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

// A note write killed before its rename (the comment pane's save, which keeps no list of
// what it writes) leaves its new file beside the note: it goes at the next open, and the
// note and every other file stay.
TEST_F(LeftoverTest, TheNewFileOfANoteWriteCutOffGoes) {
  TRecordData r = MakeCase("a", 2000, 1, 1, 1, 1);
  Add(r);
  for (const char* f : {"LiuRen_f/.a_note.rtf.Ab12Cd", "LiuRen_f/.hidden", "LiuRen_f/.a_note.rtf"})
    ASSERT_TRUE(files::WriteFile(dir.file(f), "x"));
  ASSERT_EQ(Reopen(), 0);
  EXPECT_EQ(files::FindFiles(dir.file("LiuRen_f"), "*"),
            (std::vector<std::string>{".a_note.rtf", ".hidden", "a_note.rtf"}));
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

// A restore cut off by the program's previous build left no swap record; the folders and
// files it left still tell how far it got. Until the store file was replaced, the current
// store and its notes are the pair that counts, so they come back together.
TEST(SwapCutOffWithoutRecord, TheCurrentPairComesBack) {
  struct Case {
    const char* what;
    bool restoredNotesInPlace;  // the staged folder had been renamed to the note folder
  };
  const std::vector<Case> cases = {
      {"after the note folder was moved aside", false},
      {"after the restored notes were put in place", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempProgramDir d;
    const std::string db = d.file("dat/LiuRen.db");
    OneCaseWithNote(d, "current");
    // The backup's store staged beside the store, its notes (same name, other text) staged.
    {
      MRecordBase staged;
      ASSERT_EQ(staged.OpenBase(d.file("dat/LiuRen_restore.db"), false), 0);
      TRecordData r = MakeCase("a", 2000, 1, 1, 1, 1, G("求财"), "restored");
      ASSERT_EQ(staged.AddCase(r), 1);
      TRecordData other = MakeCase("b", 2000, 1, 1, 1, 1, G("求财"), "restored b");
      ASSERT_EQ(staged.AddCase(other), 2);
    }
    ASSERT_TRUE(files::ForceDirectories(d.file("LiuRen_f_restore")));
    ASSERT_TRUE(WriteNoteFile(d.file("LiuRen_f_restore/a_note.rtf"), "restored"));
    ASSERT_TRUE(WriteNoteFile(d.file("LiuRen_f_restore/b_note.rtf"), "restored b"));
    std::filesystem::rename(d.file("LiuRen_f"), d.file("LiuRen_f_old"));
    if (c.restoredNotesInPlace) std::filesystem::rename(d.file("LiuRen_f_restore"), d.file("LiuRen_f"));

    MRecordBase b;
    ASSERT_EQ(b.OpenBase(db, false), 0) << U(b.LastMessage);
    EXPECT_EQ(b.GetPrimaryId(), 1);
    AnsiString text;
    EXPECT_TRUE(ReadNoteText(d.file("LiuRen_f/a_note.rtf"), text));
    EXPECT_EQ(text, "current");
    EXPECT_FALSE(files::FileExists(d.file("LiuRen_f/b_note.rtf")));
    EXPECT_EQ(files::FindDirs(d.path(), "LiuRen_f*"), std::vector<std::string>{"LiuRen_f"});
    EXPECT_FALSE(files::FileExists(d.file("dat/LiuRen_restore.db")));
  }
}

// A compaction that removed the store file first and then could not rename its copy into
// place (older programs compacted so) leaves the copy as the only one: it becomes the
// store, and is never cleared as a leftover.
TEST(CompactionCopyWithoutStore, BecomesTheStore) {
  TempProgramDir d;
  const std::string db = d.file("dat/LiuRen.db");
  {
    MRecordBase copy;
    ASSERT_EQ(copy.OpenBase(d.file("dat/LiuRen_back.db"), false), 0);
    for (const char* name : {"a", "b"}) {
      TRecordData r = MakeCase(name, 2000, 1, 1, 1, 1);
      ASSERT_GT(copy.AddCase(r), 0);
    }
  }
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    MRecordBase b;
    ASSERT_EQ(b.OpenBase(db, false), 0) << U(b.LastMessage);
    EXPECT_EQ(b.GetPrimaryId(), 2);
    TRecordData r;
    EXPECT_TRUE(b.GetCase(2, r));
    EXPECT_FALSE(files::FileExists(d.file("dat/LiuRen_back.db")));
  }
}

// A swap record the folders do not bear out (copied in with a store from another program
// folder, or garbage): a note folder in place while none was moved aside is the only copy
// of the notes, and is never taken for the restore's staged folder and removed; the store
// stays too.
TEST(SwapRecordWithoutAMovedAsideFolder, KeepsTheNoteFolder) {
  const std::vector<std::pair<const char*, std::string>> records = {
      {"record of a swap that moved a note folder aside",
       "restore: LiuRen_f -> LiuRen_f_old, LiuRen_f_restore -> LiuRen_f, LiuRen_restore.db -> LiuRen.db\n"},
      {"garbage", std::string("\x01\xff garbage", 10)},
      {"empty", ""},
  };
  for (const auto& [what, text] : records) {
    SCOPED_TRACE(what);
    TempProgramDir d;
    OneCaseWithNote(d, "mine");
    {
      MRecordBase staged;
      ASSERT_EQ(staged.OpenBase(d.file("dat/LiuRen_restore.db"), false), 0);
      TRecordData other = MakeCase("s", 2000, 1, 1, 1, 1, G("求财"), "staged");
      ASSERT_EQ(staged.AddCase(other), 1);
    }
    ASSERT_TRUE(files::WriteFile(d.file("dat/LiuRen_restore.txt"), text));
    for (int start = 1; start <= 2; ++start) {
      SCOPED_TRACE("start " + std::to_string(start));
      MRecordBase b;
      ASSERT_EQ(b.OpenBase(d.file("dat/LiuRen.db"), false), 0) << U(b.LastMessage);
      AnsiString note;
      EXPECT_TRUE(ReadNoteText(d.file("LiuRen_f/a_note.rtf"), note));
      EXPECT_EQ(note, "mine");
      EXPECT_EQ(files::FindDirs(d.path(), "LiuRen_f*"), std::vector<std::string>{"LiuRen_f"});
      TRecordData r;
      ASSERT_TRUE(b.GetCase(1, r));
      EXPECT_STREQ(r.name, "a");
    }
  }
}
