// Every operation that rewrites the store, run once with a failure at each of its file
// steps in turn: whatever fails, every case that existed is still readable with its note.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "StoreFixture.h"
#include "store/Database.h"

namespace {

// A fresh program folder with a store of three cases and their notes.
struct Scene {
  // Members are built in this order and destroyed in reverse: dbPath needs dir, and base goes
  // before the folder that holds its store.
  TempProgramDir dir;
  std::string dbPath = dir.file("dat/LiuRen.db");
  MRecordBase base;

  // Four cases are added and the third is deleted, which leaves the ids 1, 2 and 4. The gap gives
  // compaction something to renumber.
  Scene() {
    files::ForceDirectories(dir.file("LiuRen_f"));
    EXPECT_EQ(base.OpenBase(dbPath, false), 0);
    for (int i = 1; i <= 4; ++i) {
      TRecordData r = MakeCase(G("案") + std::to_string(i), 2000, 1, i, 1, 1, i == 2 ? G("婚姻") : G("求财"),
                               G("评语") + std::to_string(i));
      EXPECT_GT(base.AddCase(r), 0);
      EXPECT_TRUE(WriteNoteFile(base.RemarkFilePath(r.remarkFile), r.remarkText));
    }
    base.DeleteCase(3);
  }

  // Reads through an MRecordBase of its own, so the lines show what is on disk and not what base
  // holds in memory. A store that is missing or does not open gives an empty list, the same as a
  // store without cases. Compaction compares lists across a renumbering, so a line must not depend
  // on the id.
  std::vector<std::string> Snapshot() {
    MRecordBase b;
    std::vector<std::string> out;
    if (!files::FileExists(dbPath) || b.OpenBase(dbPath, false) != 0) return out;
    for (int id = 1; id <= b.GetPrimaryId(); ++id) {
      TRecordData r;
      if (!b.GetCase(id, r)) continue;
      AnsiString note;
      bool has = ReadNoteText(b.RemarkFilePath(r.remarkFile), note);
      // A lost note becomes a marker in the line, which NoMissingNote looks for and Restore
      // expects in one case.
      out.push_back(CaseKey(r) + "|note:" + (has ? note : std::string("<missing>")));
    }
    return out;
  }
};

// Counts the file steps of op, then runs it once per step with that step failing. check
// gets the scene after the run, the result, the snapshot before and the snapshot of the
// run without failure.
template <class Prepare, class Op, class Check>
void EveryStepFails(Prepare prepare, Op op, Check check) {
  int steps = 0;
  std::vector<std::string> full;
  {
    Scene s;
    prepare(s);
    // Returning false lets the step go ahead, so this run only counts.
    files::SetFaultHook([&](files::Op, const std::string&) {
      ++steps;
      return false;
    });
    op(s);
    // The hook comes off first, so that no file step of the snapshot is counted as one of op.
    files::SetFaultHook({});
    full = s.Snapshot();
  }
  // If the hook were never called, the loop below would not run and the test would pass without
  // trying anything.
  ASSERT_GT(steps, 2);
  for (int k = 0; k < steps; ++k) {
    // A new scene for each step keeps the damage of one failure out of the next run.
    Scene s;
    prepare(s);
    std::vector<std::string> before = s.Snapshot();
    int seen = 0;
    std::string failed;
    files::SetFaultHook([&](files::Op o, const std::string& path) {
      // With k = 2 the calls numbered 0 and 1 pass, the third fails and later ones pass again,
      // because seen has moved on. Whatever op does to recover therefore meets no second failure.
      if (seen++ != k) return false;
      failed = std::to_string(static_cast<int>(o)) + " " + path;
      return true;
    });
    int result = op(s);
    files::SetFaultHook({});
    // The trace is built after op because failed is filled in while op runs.
    SCOPED_TRACE("step " + std::to_string(k) + " of " + std::to_string(steps) + ": " + failed);
    check(s, result, before, full);
  }
}

void NoMissingNote(const std::vector<std::string>& snap) {
  for (const auto& line : snap) EXPECT_EQ(line.find("<missing>"), std::string::npos) << line;
}

}  // namespace

TEST(FaultInjection, Compaction) {
  EveryStepFails([](Scene&) {}, [](Scene& s) { return s.base.CompactBase(nullptr); },
                 [](Scene& s, int result, const auto& before, const auto&) {
                   // The cases and notes must be the same whether compaction succeeded or gave up.
                   EXPECT_EQ(s.Snapshot(), before);
                   NoMissingNote(before);
                   // The result is the number of cases kept. A run may still succeed with a failed
                   // step, and then the ids 1, 2 and 4 have closed up and the counter is 3.
                   if (result == 3) {
                     MRecordBase b;
                     ASSERT_EQ(b.OpenBase(s.dbPath, false), 0);
                     EXPECT_EQ(b.GetPrimaryId(), 3);
                   } else {
                     EXPECT_EQ(result, 0);
                     EXPECT_FALSE(s.base.LastMessage.empty());
                   }
                 });
}

TEST(FaultInjection, Restore) {
  auto prepare = [](Scene& s) { MakeTwoCaseBackup(s.dir.file("bak/")); };
  EveryStepFails(prepare, [](Scene& s) { return s.base.RestoreFrom(s.dir.file("bak/")); },
                 [](Scene& s, int result, const auto& before, const auto& full) {
                   ASSERT_EQ(full.size(), 2u);
                   NoMissingNote(full);
                   // Any result but 1 means the restore was called off, so the old store and its
                   // notes must be back in full.
                   if (result != 1) {
                     EXPECT_EQ(s.Snapshot(), before);
                   } else if (s.base.LastMessage.empty()) {
                     EXPECT_EQ(s.Snapshot(), full);
                   } else {
                     // The one note the backup lacks could not be written: it is named, and
                     // everything else is the backup's.
                     EXPECT_EQ(U(s.base.LastMessage), "以下案例的评语文件无法写入：y！");
                     std::vector<std::string> expected = full;
                     // Cuts the line at its note part and puts the marker there: "K|note:abc"
                     // becomes "K|note:<missing>". Only the second case may differ from the full
                     // run.
                     expected[1] = expected[1].substr(0, expected[1].find("|note:")) + "|note:<missing>";
                     EXPECT_EQ(s.Snapshot(), expected);
                   }
                 });
}

TEST(FaultInjection, Import) {
  auto prepare = [](Scene& s) {
    MRecordBase other;
    ASSERT_EQ(other.OpenBase(s.dir.file("in.db"), false), 0);
    for (int i = 0; i < 3; ++i) {
      TRecordData r = MakeCase(G("案1"), 2000, 1, 1, 1, 1, G("外来"), "in" + std::to_string(i));
      other.AddCase(r);  // every one collides with the note name of own case 1
    }
  };
  EveryStepFails(prepare, [](Scene& s) { return s.base.ImportBase(s.dir.file("in.db"), nullptr); },
                 [](Scene& s, int result, const auto& before, const auto& full) {
                   auto after = s.Snapshot();
                   // This has to stop the check when after is shorter, since std::equal below
                   // reads as many elements from after as before has.
                   ASSERT_GE(after.size(), before.size());
                   EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
                   // A partial import is allowed as long as the result counts it: 3 cases before
                   // and a result of 2 must give 5.
                   EXPECT_EQ(after.size(), before.size() + result);
                   EXPECT_EQ(full.size(), before.size() + 3);
                   NoMissingNote(after);
                 });
}

TEST(FaultInjection, DeleteAll) {
  EveryStepFails([](Scene&) {}, [](Scene& s) { return s.base.DeleteAllData() ? 1 : 0; },
                 [](Scene& s, int result, const auto& before, const auto&) {
                   // Whether the store file still exists decides the case: while it does, the
                   // deletion must have failed and left both cases and notes alone.
                   if (files::FileExists(s.dbPath)) {
                     EXPECT_EQ(result, 0);
                     EXPECT_EQ(s.Snapshot(), before);
                   } else if (result == 1) {
                     EXPECT_TRUE(files::FindFiles(s.dir.file("LiuRen_f"), "*.rtf").empty());
                   } else {
                     EXPECT_EQ(U(s.base.LastMessage), "无法删除评语文件！");
                   }
                 });
}

TEST(FaultInjection, Conversion) {
  auto prepare = [](Scene& s) {
    // Two old records: one keeps its note, one is renamed by the cleaner.
    ASSERT_TRUE(
        files::WriteFile(s.dir.file("dat/LiuRen.dat"), SmallOldRecord("old", "n_a") + SmallOldRecord("o ld", "n_b")));
    ASSERT_TRUE(WriteNoteFile(s.dir.file("LiuRen_f/n_a.rtf"), "kept comment"));
  };
  EveryStepFails(prepare, [](Scene& s) { return s.base.ConvertOldBase(); },
                 [](Scene& s, int result, const auto& before, const auto& full) {
                   auto after = s.Snapshot();
                   NoMissingNote(after);
                   ASSERT_EQ(full.size(), before.size() + 2);
                   const std::string unread = "以下案例的旧评语文件无法读取，评语未能转入：old（n_a.rtf）！";
                   if (result == 1 && U(s.base.LastMessage).find(unread) != std::string::npos) {
                     // The old note could not be read: its case has the default comment,
                     // and the note stays.
                     EXPECT_EQ(U(s.base.LastMessage), "已经把旧版数据库转换到新版，共转换 2 个案例！" + unread);
                     std::vector<std::string> expected = full;
                     for (std::string& line : expected) {
                       const std::size_t p = line.find("|kept comment|");
                       if (p != std::string::npos) line.replace(p, 14, "|" + G("输入自己的评语：") + "|");
                     }
                     EXPECT_EQ(after, expected);
                   } else if (result == 1) {
                     EXPECT_EQ(after, full);
                   } else {
                     EXPECT_EQ(result, -1);
                     EXPECT_EQ(after, before);
                     EXPECT_TRUE(files::FileExists(s.dir.file("dat/LiuRen.dat")));
                   }
                 });
}
