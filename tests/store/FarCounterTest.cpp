// A store whose id counter lies far beyond its cases (a store written elsewhere and
// restored, or a damaged one): every walk over the cases visits only the ids that hold
// one, finishes at once and gives the same cases in the same order, while the counter
// itself stays as it is. A counter below the highest case id is raised to it at open.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

#include "StoreFixture.h"

namespace {

constexpr int kFarCounter = 2000000000;
constexpr int kDeadlineSeconds = 10;

struct ProgressLog : TProgressText {
  std::vector<std::string> texts;  // UTF-8
  void SetProgressText(const AnsiString& t) override { texts.push_back(U(t)); }
};

void RunSql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

// The cases 甲 (求财), 乙 (开业) and 丙 (求财) under the ids 1, 2 and 3, counter 3.
void MakeThreeCases(const std::string& path) {
  MRecordBase s;
  ASSERT_EQ(s.OpenBase(path, false), 0) << U(s.LastMessage);
  const char* names[] = {"甲", "乙", "丙"};
  const char* classes[] = {"求财", "开业", "求财"};
  for (int i = 0; i < 3; ++i) {
    TRecordData r = MakeCase(G(names[i]), 2001 + i, 1, 1, 1, 1, G(classes[i]), G((std::string("评语") + names[i]).c_str()));
    ASSERT_EQ(s.AddCase(r), i + 1) << U(s.LastMessage);
  }
}

// The three cases under the ids 1, 4 and 9 with the counter 2,000,000,000.
const char kFarCounterSql[] =
    "update case_data set id=9 where id=3; update case_data set id=4 where id=2;"
    "update case_extra set primaryId=2000000000;";

std::vector<std::string> NamesOf(MRecordBase& b, const std::vector<int>& ids) {
  std::vector<std::string> out;
  for (int id : ids) {
    TRecordData r;
    out.push_back(b.GetCase(id, r) ? U(r.name) : "<" + std::to_string(id) + ">");
  }
  return out;
}

}  // namespace

// The ids a walk visits, on stores with odd counters and ids.
TEST_F(StoreTest, CaseIdsAreTheIdsUpToTheCounterThatHoldACase) {
  struct Case {
    const char* name;
    const char* sql;  // run on the three cases with ids 1, 2, 3 and counter 3
    std::vector<int> ids;
  } cases[] = {
      {"counter as the store keeps it", "", {1, 2, 3}},
      {"counter far beyond, gaps", kFarCounterSql, {1, 4, 9}},
      {"counter at the largest id", "update case_extra set primaryId=2147483647;", {1, 2, 3}},
      {"counter below the highest id", "update case_extra set primaryId=2;", {1, 2, 3}},
      {"counter 0", "update case_extra set primaryId=0;", {1, 2, 3}},
      {"no case", "delete from case_data; update case_extra set primaryId=2000000000;", {}},
      {"ids 0 and below", "update case_data set id=0 where id=1; update case_data set id=-5 where id=2;", {3}},
      // A table made elsewhere: ids of text, one that is no number, one listed twice.
      {"id column of text",
       "drop table case_data; create table case_data(id text,name,remarkFile,remarkText);"
       "insert into case_data values('12','a','a','x'),('abc','b','b','y'),('5','c','c','z'),('12','d','d','w');"
       "update case_extra set primaryId=999999999;",
       {5, 12}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file("ids" + std::to_string(++n) + ".db");
    MakeThreeCases(path);
    RunSql(path, c.sql);
    MRecordBase b;
    ASSERT_EQ(b.OpenBase(path, false), 0) << U(b.LastMessage);
    const int counter = b.GetPrimaryId();
    std::vector<int> ids{-1};
    {
      TDeadline deadline(c.name, kDeadlineSeconds);
      EXPECT_TRUE(b.GetCaseIds(ids));
    }
    EXPECT_EQ(ids, c.ids);
    std::vector<int> inBatch{-1};
    ASSERT_TRUE(b.OpenDb());
    EXPECT_TRUE(b.CaseIdsOpened(inBatch));
    EXPECT_TRUE(b.CloseDb());
    EXPECT_EQ(inBatch, c.ids);
    // Reading the ids leaves the counter alone.
    EXPECT_EQ(b.GetPrimaryId(), counter);
    EXPECT_EQ(b.ReadPrimaryId(), counter);
  }
  // A store whose case table went away after it was opened cannot give its ids.
  const std::string gone = dir.file("gone.db");
  MakeThreeCases(gone);
  MRecordBase b;
  ASSERT_EQ(b.OpenBase(gone, false), 0);
  RunSql(gone, "drop table case_data;");
  std::vector<int> ids{-1};
  EXPECT_FALSE(b.GetCaseIds(ids));
  EXPECT_TRUE(ids.empty());
  EXPECT_FALSE(b.LastMessage.empty());
}

// A backup whose store has the counter 2,000,000,000 and three cases is restored; then
// every walk over the program's store finishes and gives the right cases, in id order.
TEST_F(StoreTest, RestoredStoreWithAFarCounterIsWalkedAtOnce) {
  const std::string bak = dir.file("bak/");
  files::ForceDirectories(bak + "LiuRen_f");
  MakeThreeCases(bak + "LiuRen.db");
  RunSql(bak + "LiuRen.db", kFarCounterSql);
  // Only 甲 brings its note; the restore writes the other two.
  ASSERT_TRUE(WriteNoteFile(bak + "LiuRen_f/甲_note.rtf", "kept"));
  const std::vector<std::string> all = {"甲", "乙", "丙"};

  using TWalk = std::function<std::vector<std::string>(MRecordBase& own)>;
  struct Case {
    const char* name;
    TWalk walk;
    std::vector<std::string> result;
  } cases[] = {
      {"notes the restore wrote",
       [](MRecordBase& own) {
         std::vector<std::string> out;
         for (int id : {1, 4, 9}) {
           TRecordData r;
           AnsiString note;
           own.GetCase(id, r);
           out.push_back(ReadNoteText(own.RemarkFilePath(r.remarkFile), note) ? U(note) : "<missing>");
         }
         return out;
       },
       {"kept", "评语乙", "评语丙"}},
      {"missing notes written again",
       [&](MRecordBase& own) {
         for (const std::string& f : files::FindFiles(dir.file("LiuRen_f"), "*.rtf"))
           files::DeleteFile(dir.file("LiuRen_f/") + f);
         EXPECT_EQ(own.WriteRemarkFiles(), 1) << U(own.LastMessage);
         std::vector<std::string> out;
         for (int id : {1, 4, 9}) {
           TRecordData r;
           own.GetCase(id, r);
           if (files::FileExists(own.RemarkFilePath(r.remarkFile))) out.push_back(U(r.name));
         }
         return out;
       },
       all},
      {"export of every case",
       [&](MRecordBase& own) {
         ProgressLog log;
         const std::string file = dir.file("all.db");
         EXPECT_EQ(own.ExportBase(file, {}, true, &log), 3) << U(own.LastMessage);
         MRecordBase exported;
         EXPECT_EQ(exported.OpenBase(file, false), 0);
         std::vector<std::string> out = NamesOf(exported, {1, 2, 3});
         // The percentage of a case is counted against the counter, as before.
         out.insert(out.end(), log.texts.begin(), log.texts.end());
         return out;
       },
       {"甲", "乙", "丙", "导出进度：0％", "导出进度：0％", "导出进度：0％", "导出进度：100％"}},
      {"export of one category",
       [&](MRecordBase& own) {
         const std::string file = dir.file("one.db");
         EXPECT_EQ(own.ExportBase(file, {G("求财")}, false, nullptr), 2) << U(own.LastMessage);
         MRecordBase exported;
         EXPECT_EQ(exported.OpenBase(file, false), 0);
         return NamesOf(exported, {1, 2});
       },
       {"甲", "丙"}},
      {"condition search",
       [](MRecordBase& own) {
         SearchCriteria c;
         c.CategoryMode = 2;
         std::snprintf(c.Category, sizeof c.Category, "%s", G("求财").c_str());
         std::vector<int> ids;
         own.SearchCases(c, ids);
         return NamesOf(own, ids);
       },
       {"甲", "丙"}},
      {"keyword search",
       [](MRecordBase& own) {
         std::vector<int> ids;
         own.FuzzySearch({G("评语")}, ids);
         return NamesOf(own, ids);
       },
       all},
      {"compaction",
       [&](MRecordBase& own) {
         ProgressLog log;
         EXPECT_EQ(own.CompactBase(&log), 3) << U(own.LastMessage);
         MRecordBase compacted;
         EXPECT_EQ(compacted.OpenBase(dbPath, false), 0);
         EXPECT_EQ(compacted.GetPrimaryId(), 3);
         std::vector<std::string> out = NamesOf(compacted, {1, 2, 3});
         out.insert(out.end(), log.texts.begin(), log.texts.end());
         return out;
       },
       {"甲", "乙", "丙", "整理进度：0％", "整理进度：0％", "整理进度：0％", "整理进度：100％"}},
      {"a new case after the counter",
       [](MRecordBase& own) {
         TRecordData r = MakeCase(G("丁"), 2009, 1, 1, 1, 1);
         EXPECT_EQ(own.AddCase(r), kFarCounter + 1) << U(own.LastMessage);
         std::vector<int> ids;
         EXPECT_TRUE(own.GetCaseIds(ids));
         EXPECT_EQ(ids, (std::vector<int>{1, 4, 9, kFarCounter + 1}));
         std::vector<int> found;
         own.FuzzySearch({G("评")}, found);
         return NamesOf(own, found);
       },
       {"甲", "乙", "丙", "丁"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      TDeadline deadline(std::string("restore before ") + c.name, kDeadlineSeconds);
      ASSERT_EQ(base.RestoreFrom(bak), 1) << U(base.LastMessage);
    }
    MRecordBase own;
    ASSERT_EQ(own.OpenBase(dbPath, false), 0) << U(own.LastMessage);
    ASSERT_EQ(own.GetPrimaryId(), kFarCounter);
    std::vector<std::string> got;
    {
      TDeadline deadline(c.name, kDeadlineSeconds);
      got = c.walk(own);
    }
    EXPECT_EQ(got, c.result);
    // No walk lowers the counter: new cases still come after it.
    if (std::string(c.name) != "compaction") EXPECT_GE(own.ReadPrimaryId(), kFarCounter);
  }
}

// Everything of a store file but its counter: the rows of case_data and the other columns
// of case_extra.
std::string AllButTheCounter(const std::string& path) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  std::string out;
  auto dump = [](void* o, int n, char** v, char**) {
    for (int i = 0; i < n; ++i) *static_cast<std::string*>(o) += std::string(v[i] ? v[i] : "NULL") + "|";
    *static_cast<std::string*>(o) += "\n";
    return 0;
  };
  sqlite3_exec(db, "select * from case_data order by rowid;", dump, &out, nullptr);
  sqlite3_exec(db, "select PlatformId,verCode,className,baseType from case_extra;", dump, &out, nullptr);
  sqlite3_close(db);
  return out;
}

// A counter below the highest case id hides the cases above it and makes every new case
// fail on an id that is taken. Opening raises it to that id and changes nothing else; the
// hidden cases are walked again and a new case gets the next id.
TEST_F(StoreTest, OpeningRaisesACounterBelowTheHighestCaseId) {
  struct Case {
    const char* name;
    const char* sql;  // run on the three cases with ids 1, 2, 3 and counter 3
    int counter;      // after the open
    std::vector<int> ids;
  } cases[] = {
      {"counter below the highest id", "update case_extra set primaryId=2;", 3, {1, 2, 3}},
      {"counter 0", "update case_extra set primaryId=0;", 3, {1, 2, 3}},
      {"cases beyond the counter, with a gap",
       "update case_data set id=6 where id=3; update case_data set id=5 where id=2; update case_extra set primaryId=1;",
       6, {1, 5, 6}},
      {"ids 0 and below only", "update case_data set id=id-3; update case_extra set primaryId=0;", 0, {}},
      {"counter above the cases stays", "update case_extra set primaryId=50;", 50, {1, 2, 3}},
      {"an id beyond 32 bits is not one a case can get",
       "update case_data set id=5000000000 where id=3; update case_extra set primaryId=1;", 2, {1, 2}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file("low" + std::to_string(++n) + ".db");
    MakeThreeCases(path);
    RunSql(path, c.sql);
    const std::string before = AllButTheCounter(path);
    MRecordBase b;
    ASSERT_EQ(b.OpenBase(path, false), 0) << U(b.LastMessage);
    EXPECT_EQ(b.GetPrimaryId(), c.counter);
    EXPECT_EQ(b.ReadPrimaryId(), c.counter);
    EXPECT_EQ(AllButTheCounter(path), before);
    std::vector<int> ids;
    EXPECT_TRUE(b.GetCaseIds(ids));
    EXPECT_EQ(ids, c.ids);
    TRecordData r = MakeCase(G("新"), 2010, 1, 1, 1, 1);
    EXPECT_EQ(b.AddCase(r), c.counter + 1) << U(b.LastMessage);
    TRecordData got;
    ASSERT_TRUE(b.GetCase(c.counter + 1, got));
    EXPECT_EQ(U(got.name), "新");
  }
}

// With a case under the largest id no new id is left: a new case is refused, and the
// counter does not wrap around into ids no walk visits.
TEST_F(StoreTest, NoNewCaseAfterTheLargestId) {
  const std::string path = dir.file("full.db");
  MakeThreeCases(path);
  RunSql(path, "update case_data set id=2147483647 where id=3; update case_extra set primaryId=2;");
  MRecordBase b;
  ASSERT_EQ(b.OpenBase(path, false), 0) << U(b.LastMessage);
  EXPECT_EQ(b.GetPrimaryId(), 2147483647);
  TRecordData r = MakeCase(G("新"), 2010, 1, 1, 1, 1);
  EXPECT_EQ(b.AddCase(r), -1);
  EXPECT_EQ(U(b.LastMessage), "无法保存案例！");
  EXPECT_EQ(b.ReadPrimaryId(), 2147483647);
  std::vector<int> ids;
  EXPECT_TRUE(b.GetCaseIds(ids));
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 2147483647}));
}
