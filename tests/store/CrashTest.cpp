// Every operation that rewrites the store, killed at each of its file steps in turn (the
// step never returns), after which the store is opened afresh as the next start does:
// the cases and their notes are again one consistent pair, either as before or as after
// the operation, and nothing the killed run made is left behind.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>

#include "StoreFixture.h"

namespace {

struct Killed {};  // thrown by the file seam: the process ends at that step

// A fresh program folder with a store of `cases` cases and their notes; the store object
// lives as long as the simulated process.
struct Scene {
  TempProgramDir dir;
  std::string dbPath = dir.file("dat/LiuRen.db");
  std::unique_ptr<MRecordBase> base = std::make_unique<MRecordBase>();

  explicit Scene(int cases = 3) {
    files::ForceDirectories(dir.file("LiuRen_f"));
    EXPECT_EQ(base->OpenBase(dbPath, false), 0);
    for (int i = 1; i <= cases; ++i) {
      TRecordData r = MakeCase(G("案") + std::to_string(i), 2000, 1, i, 1, 1, G("求财"), G("评语") + std::to_string(i));
      EXPECT_GT(base->AddCase(r), 0);
      EXPECT_TRUE(WriteNoteFile(base->RemarkFilePath(r.remarkFile), r.remarkText));
    }
  }

  // The next start: a new store object on the same files.
  int Reopen(bool convertOld = false) {
    base = std::make_unique<MRecordBase>();
    return base->OpenBase(dbPath, convertOld);
  }

  // Every case with its id and note text; then every file of the program folder.
  std::vector<std::string> State() {
    std::vector<std::string> out;
    for (int id = 1; id <= base->GetPrimaryId(); ++id) {
      TRecordData r;
      if (!base->GetCase(id, r)) continue;
      AnsiString note;
      bool has = ReadNoteText(base->RemarkFilePath(r.remarkFile), note);
      out.push_back(std::to_string(id) + "|" + CaseKey(r) + "|note:" + (has ? note : std::string("<missing>")));
    }
    for (const std::string& f : Listing(dir.path())) out.push_back("file:" + f);
    return out;
  }
};

std::string Show(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += U(x) + "\n";
  return s;
}

// Runs op once to count its file steps and take the state after it, then once per step
// with the process killed at that step, followed by a fresh open. The state after that
// open must be the one before or the one after the operation.
void EveryStepKilled(const std::function<void(Scene&)>& prepare, const std::function<void(Scene&)>& op,
                     bool convertOnOpen = false) {
  int steps = 0;
  std::vector<std::string> before, after;
  {
    Scene s;
    prepare(s);
    ASSERT_GE(s.Reopen(), 0);
    before = s.State();
    files::SetFaultHook([&](files::Op, const std::string&) {
      ++steps;
      return false;
    });
    op(s);
    files::SetFaultHook({});
    ASSERT_GE(s.Reopen(convertOnOpen), 0);
    after = s.State();
  }
  ASSERT_GT(steps, 2);
  ASSERT_NE(before, after);
  for (int k = 0; k < steps; ++k) {
    Scene s;
    prepare(s);
    ASSERT_GE(s.Reopen(), 0);
    int seen = 0;
    std::string where;
    files::SetFaultHook([&](files::Op o, const std::string& path) {
      if (seen++ != k) return false;
      where = std::to_string(static_cast<int>(o)) + " " + path;
      throw Killed{};
    });
    bool killed = false;
    try {
      op(s);
    } catch (const Killed&) {
      killed = true;
    }
    files::SetFaultHook({});
    SCOPED_TRACE("killed at step " + std::to_string(k) + " of " + std::to_string(steps) + ": " + where);
    EXPECT_TRUE(killed);
    s.base.reset();  // the process is gone, with its connections
    ASSERT_GE(s.Reopen(convertOnOpen), 0) << U(s.base->LastMessage);
    std::vector<std::string> state = s.State();
    EXPECT_TRUE(state == before || state == after)
        << "state:\n" << Show(state) << "before:\n" << Show(before) << "after:\n" << Show(after);
  }
}

}  // namespace

TEST(KilledRun, Restore) {
  EveryStepKilled(
      [](Scene& s) {
        MakeTwoCaseBackup(s.dir.file("bak/"));
        // The user's own folder inside the note folder goes along with the notes.
        ASSERT_TRUE(files::ForceDirectories(s.dir.file("LiuRen_f/pictures")));
        ASSERT_TRUE(files::WriteFile(s.dir.file("LiuRen_f/pictures/a.png"), "png"));
      },
      [](Scene& s) { EXPECT_EQ(s.base->RestoreFrom(s.dir.file("bak/")), 1); });
}

// A program folder without a note folder: the swap has nothing to move aside.
TEST(KilledRun, RestoreWithoutANoteFolder) {
  EveryStepKilled(
      [](Scene& s) {
        MakeTwoCaseBackup(s.dir.file("bak/"));
        std::filesystem::remove_all(s.dir.file("LiuRen_f"));
      },
      [](Scene& s) { EXPECT_EQ(s.base->RestoreFrom(s.dir.file("bak/")), 1); });
}

// The open that puts a cut-off swap right can itself be killed at any of its steps; the
// open after it still ends with one consistent pair. Kills from the swap record on.
TEST(KilledRun, RestoreAndTheOpenAfterIt) {
  auto prepare = [](Scene& s) { MakeTwoCaseBackup(s.dir.file("bak/")); };
  auto restore = [](Scene& s) { s.base->RestoreFrom(s.dir.file("bak/")); };
  // The two states a killed run may end in, and where the swap begins.
  std::vector<std::string> before, after;
  int steps = 0, firstSwapStep = -1;
  {
    Scene s;
    prepare(s);
    ASSERT_EQ(s.Reopen(), 0);
    before = s.State();
    files::SetFaultHook([&](files::Op, const std::string& path) {
      if (firstSwapStep < 0 && path.find("LiuRen_restore.txt") != std::string::npos) firstSwapStep = steps;
      ++steps;
      return false;
    });
    restore(s);
    files::SetFaultHook({});
    ASSERT_EQ(s.Reopen(), 0);
    after = s.State();
  }
  ASSERT_GT(firstSwapStep, 0);
  for (int k = firstSwapStep; k < steps; ++k) {
    for (int j = 0;; ++j) {
      Scene s;
      prepare(s);
      ASSERT_EQ(s.Reopen(), 0);
      int seen = 0;
      files::SetFaultHook([&](files::Op, const std::string&) -> bool {
        if (seen++ == k) throw Killed{};
        return false;
      });
      EXPECT_THROW(restore(s), Killed);
      s.base.reset();
      // The open after it, killed at its step j.
      seen = 0;
      bool killed = false;
      files::SetFaultHook([&](files::Op, const std::string&) -> bool {
        if (seen++ == j) throw Killed{};
        return false;
      });
      try {
        s.Reopen();
      } catch (const Killed&) {
        killed = true;
      }
      files::SetFaultHook({});
      s.base.reset();
      SCOPED_TRACE("restore killed at step " + std::to_string(k) + ", the open after it at step " + std::to_string(j));
      ASSERT_EQ(s.Reopen(), 0);
      std::vector<std::string> state = s.State();
      EXPECT_TRUE(state == before || state == after) << "state:\n" << Show(state);
      if (!killed) break;  // that open had fewer steps than j
    }
  }
}

TEST(KilledRun, Import) {
  EveryStepKilled(
      [](Scene& s) {
        MRecordBase other;
        ASSERT_EQ(other.OpenBase(s.dir.file("in.db"), false), 0);
        for (int i = 0; i < 3; ++i) {
          TRecordData r = MakeCase(i == 0 ? G("案1") : G("外") + std::to_string(i), 2000, 1, 1, 1, 1, G("外来"),
                                   "in" + std::to_string(i));
          other.AddCase(r);  // the first collides with the note name of own case 1
        }
      },
      [](Scene& s) { EXPECT_EQ(s.base->ImportBase(s.dir.file("in.db"), nullptr), 3); });
}

TEST(KilledRun, Compaction) {
  EveryStepKilled([](Scene& s) { ASSERT_EQ(s.base->DeleteCase(2), 1); },
                  [](Scene& s) { EXPECT_EQ(s.base->CompactBase(nullptr), 2); });
}

// The conversion at start-up, killed anywhere (between its commit and the delete of the
// old file too): the next start ends with the same 33 cases, never converts twice, and
// the old file is gone.
TEST(KilledRun, ConversionAtStartUp) {
  auto prepare = [](Scene& s) {
    ASSERT_TRUE(s.base->OpenDb());
    for (int i = 4; i <= 30; ++i) {  // with the scene's three, 30 cases
      TRecordData r = MakeCase(G("案") + std::to_string(i), 2000, 2, 1, 1, i, G("求财"), "c");
      ASSERT_GT(s.base->AddCaseOpened(r), 0);
      ASSERT_TRUE(WriteNoteFile(s.base->RemarkFilePath(r.remarkFile), r.remarkText));
    }
    ASSERT_TRUE(s.base->CloseDb());
    const std::string old = SmallOldRecord("old", "n_a") + SmallOldRecord("o ld", "n_b") + SmallOldRecord("new", "n_c");
    ASSERT_TRUE(files::WriteFile(s.dir.file("dat/LiuRen.dat"), old));
    ASSERT_TRUE(WriteNoteFile(s.dir.file("LiuRen_f/n_a.rtf"), "kept comment"));
  };
  EveryStepKilled(prepare, [](Scene& s) { EXPECT_EQ(s.Reopen(true), 1); }, true);
  // The explicit case: killed at the delete of the old file, after the commit.
  Scene s;
  prepare(s);
  files::SetFaultHook([&](files::Op o, const std::string& path) {
    if (o == files::Op::Delete && path == s.dir.file("dat/LiuRen.dat")) throw Killed{};
    return false;
  });
  EXPECT_THROW(s.Reopen(true), Killed);
  files::SetFaultHook({});
  s.base.reset();
  EXPECT_EQ(s.Reopen(true), 0);
  EXPECT_EQ(s.base->GetPrimaryId(), 33);
  EXPECT_FALSE(files::FileExists(s.dir.file("dat/LiuRen.dat")));
}

// A restore killed after the note folder was moved aside, an open that could not move it
// back, then a note saved (which makes a new note folder): the next open brings the moved-
// aside notes back beside the new one instead of leaving them to be removed later.
TEST(KilledRun, RestoreThenANoteSavedBeforeTheSwapIsUndone) {
  Scene s;
  MakeTwoCaseBackup(s.dir.file("bak/"));
  const std::string noteDir = s.dir.file("LiuRen_f");
  files::SetFaultHook([&](files::Op o, const std::string& path) -> bool {
    if (o == files::Op::Rename && path == noteDir) throw Killed{};  // the staged folder's rename
    return false;
  });
  EXPECT_THROW(s.base->RestoreFrom(s.dir.file("bak/")), Killed);
  s.base.reset();
  files::SetFaultHook([&](files::Op o, const std::string& path) { return o == files::Op::Rename && path == noteDir; });
  ASSERT_EQ(s.Reopen(), 0);
  files::SetFaultHook({});
  ASSERT_FALSE(files::DirectoryExists(noteDir));
  ASSERT_TRUE(WriteNoteFile(s.dir.file("LiuRen_f/new.rtf"), "saved meanwhile"));
  s.base.reset();
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    ASSERT_EQ(s.Reopen(), 0);
    EXPECT_EQ(s.base->GetPrimaryId(), 3);
    for (int id = 1; id <= 3; ++id) {
      TRecordData r;
      ASSERT_TRUE(s.base->GetCase(id, r));
      AnsiString note;
      EXPECT_TRUE(ReadNoteText(s.base->RemarkFilePath(r.remarkFile), note)) << id;
      EXPECT_EQ(note, r.remarkText);
    }
    EXPECT_TRUE(files::FileExists(s.dir.file("LiuRen_f/new.rtf")));
  }
  // A later restore keeps working and gives exactly the backup's notes and the one it
  // writes; the current ones, the note saved meanwhile among them, go.
  EXPECT_EQ(s.base->RestoreFrom(s.dir.file("bak/")), 1) << U(s.base->LastMessage);
  EXPECT_EQ(files::FindDirs(s.dir.path(), "LiuRen_f*"), std::vector<std::string>{"LiuRen_f"});
  EXPECT_EQ(files::FindFiles(noteDir, "*"), (std::vector<std::string>{"x_note.rtf", "y_note.rtf"}));
}
