// Opening and creating the store, the id counter, single cases, batches, the category
// list and hostile texts.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "StoreFixture.h"

namespace {

// Runs SQL on a store file directly, as another program would.
std::string RawQuery(const std::string& path, const std::string& sql) {
  // Columns are joined by "," and each row ends with ";", with NULL spelled out, so one row of 4
  // and 'LiuRenData' gives "4,LiuRenData;". An SQL error is appended as "ERR:" text, which a
  // caller that ignores the result will not notice.
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  std::string out;
  char* err = nullptr;
  sqlite3_exec(
      db, sql.c_str(),
      [](void* p, int n, char** v, char**) {
        // The callback is a plain C function pointer and cannot capture, so the result string
        // travels through the void pointer.
        auto* s = static_cast<std::string*>(p);
        for (int i = 0; i < n; ++i) *s += (i ? "," : "") + std::string(v[i] ? v[i] : "NULL");
        *s += ";";
        // A non-zero return would make sqlite3_exec abort after this row.
        return 0;
      },
      &out, &err);
  // SQLite allocated the message, so it must be released with sqlite3_free and not with free or
  // delete.
  if (err) out += std::string("ERR:") + err, sqlite3_free(err);
  sqlite3_close(db);
  return out;
}

}  // namespace

TEST_F(StoreTest, NewFileGetsSchemaAndDefaultRow) {
  // The counter holds the last id given out, so 0 means that the first case gets id 1.
  EXPECT_EQ(base.GetPrimaryId(), 0);
  // SQLite keeps the statement's text as it was written, so this comparison also catches a changed
  // space, column order or declared type.
  EXPECT_EQ(RawQuery(dbPath, "select sql from sqlite_master where name='case_data';"),
            "CREATE TABLE case_data(id integer primary key,name char(20),sex integer,className char(20),dateY "
            "integer,dateNum char(30),dateStyle char(5),addrInd char(30),addrName varchar(150),addrNum char(40),"
            "remarkFile char(50),tag1 varchar(100),tag2 varchar(100),event varchar(150),keStyle varchar(10),"
            "otherKe varchar(30),masterDate varchar(30),remarkText text);");
  EXPECT_EQ(RawQuery(dbPath, "select PlatformId,typeof(verCode),verCode,primaryId,className,baseType from case_extra;"),
            "0,integer,1000,0,开业 进宅 结婚 阳宅风水 阴宅 求财 催丁 临时保存,LiuRenData;");
  EXPECT_TRUE(base.IsBaseType("LiuRenData"));
  EXPECT_FALSE(base.IsBaseType("liurendata"));
  // Opening again only reads the counter.
  TRecordData a = MakeCase("a", 2000, 1, 1, 1, 1);
  base.AddCase(a);
  MRecordBase again;
  EXPECT_EQ(again.OpenBase(dbPath, false), 0);
  EXPECT_EQ(again.GetPrimaryId(), 1);
  // A second row here would mean that opening an existing store had inserted the defaults again.
  EXPECT_EQ(RawQuery(dbPath, "select count(*) from case_extra;"), "1;");
}

TEST_F(StoreTest, ExistingFileWithoutExtraTableGainsIt) {
  std::string other = dir.file("dat/other.db");
  RawQuery(other, "create table case_data(id integer primary key,name);insert into case_data(id,name) values(4,'x');");
  MRecordBase b;
  EXPECT_EQ(b.OpenBase(other, false), 0);
  // The narrow two-column table is kept as it is; opening adds the extra table beside it and does
  // not rebuild the cases.
  EXPECT_EQ(RawQuery(other, "select id from case_data;"), "4;");
  // The new row's counter 0 lies below the case it holds, and is raised to it.
  EXPECT_EQ(b.GetPrimaryId(), 4);
  // The raised counter is in the file too, not just in the object that opened it.
  EXPECT_EQ(RawQuery(other, "select primaryId,baseType from case_extra;"), "4,LiuRenData;");
}

// A missing row, a text, a negative number and NULL all count as unreadable. The open has to fail
// on them, since going on from a guessed counter could hand out an id that is already taken.
TEST_F(StoreTest, UnreadableCounterFailsTheOpen) {
  for (const char* setup : {"delete from case_extra;", "update case_extra set primaryId='x';",
                            "update case_extra set primaryId=-1;", "update case_extra set primaryId=NULL;"}) {
    std::string p = dir.file("dat/c.db");
    // Each round needs an undamaged store to start from, so the file left by the previous setup is
    // removed before it is made anew.
    std::filesystem::remove(p);
    MRecordBase make;
    ASSERT_EQ(make.OpenBase(p, false), 0);
    RawQuery(p, setup);
    MRecordBase b;
    EXPECT_EQ(b.OpenBase(p, false), -1) << setup;
    EXPECT_EQ(U(b.LastMessage), "无法读取额外表的主键id！") << setup;
  }
}

TEST_F(StoreTest, FileThatIsNoDatabaseFailsWithSqlitesText) {
  std::string p = dir.file("dat/junk.db");
  // SQLite reads the header when the first statement runs, not in sqlite3_open, so the failure
  // shows up after the handle was obtained. The text is SQLite's own, hence the search for a part
  // of it below.
  files::WriteFile(p, std::string(4096, 'j'));
  MRecordBase b;
  EXPECT_EQ(b.OpenBase(p, false), -1);
  EXPECT_NE(U(b.LastMessage).find("not a database"), std::string::npos) << U(b.LastMessage);
}

TEST_F(StoreTest, OpenThatCannotCreateTheFile) {
  MRecordBase b;
  // A hook that returns true makes the file operation fail. The fixture's TearDown clears it, so
  // it does not reach the next test.
  files::SetFaultHook([](files::Op op, const std::string&) { return op == files::Op::Open; });
  EXPECT_EQ(b.OpenBase(dir.file("dat/new.db"), false), -1);
  EXPECT_EQ(U(b.LastMessage), "无法创建或者打开数据库！");
}

TEST_F(StoreTest, ChinesePathReachesSqlite) {
  // The path stays in UTF-8, while the name in the record below is GBK; the two encodings must not
  // be mixed up.
  std::string p = dir.file("dat/案例.db");
  MRecordBase b;
  ASSERT_EQ(b.OpenBase(p, false), 0);
  EXPECT_TRUE(files::FileExists(p));
  TRecordData r = MakeCase(G("王"), 2001, 2, 3, 4, 5);
  EXPECT_EQ(b.AddCase(r), 1);
}

TEST_F(StoreTest, IdsRiseAndAreNeverReused) {
  TRecordData a = MakeCase("a", 2000, 1, 1, 1, 1), b = a, c = a;
  EXPECT_EQ(base.AddCase(a), 1);
  EXPECT_EQ(a.id, 1);
  EXPECT_EQ(base.AddCase(b), 2);
  EXPECT_EQ(base.DeleteCase(2), 1);
  // Id 2 is free again, yet the new case gets 3, because the next id comes from the stored counter
  // and not from the highest id in the table.
  EXPECT_EQ(base.AddCase(c), 3);
  EXPECT_EQ(base.GetPrimaryId(), 3);
  EXPECT_EQ(base.ReadPrimaryId(), 3);
  TRecordData got;
  EXPECT_FALSE(base.GetCase(2, got));
  EXPECT_TRUE(base.GetCase(3, got));
  EXPECT_EQ(got.id, 3);
}

// In SQL an update or delete that matches no row is still a success, so the result 1 does not tell
// a caller that the case existed.
TEST_F(StoreTest, UpdateAndDeleteOfAMissingIdSucceedAndChangeNothing) {
  TRecordData a = MakeCase("a", 2000, 1, 1, 1, 1);
  base.AddCase(a);
  EXPECT_EQ(base.UpdateCase(9, a), 1);
  EXPECT_EQ(base.DeleteCase(9), 1);
  EXPECT_EQ(RawQuery(dbPath, "select count(*) from case_data;"), "1;");
}

// A miss is reported by the return value alone: no message is set, and the record passed in keeps
// its old contents, so a caller has to test the result before using either.
TEST_F(StoreTest, GetOfAMissingIdLeavesMessageAndRecord) {
  base.LastMessage = "earlier";
  TRecordData r = MakeCase("keep", 2000, 1, 1, 1, 1);
  EXPECT_FALSE(base.GetCase(5, r));
  EXPECT_EQ(base.LastMessage, "earlier");
  EXPECT_STREQ(r.name, "keep");
}

TEST_F(StoreTest, UpdateRewritesEverythingButTheId) {
  TRecordData a = MakeCase("a", 2000, 1, 1, 1, 1);
  int id = base.AddCase(a);
  TRecordData changed = MakeCase(G("新"), 2010, 10, 10, 10, 10, G("婚姻"), G("新评语"));
  // The id argument picks the row. The 77 in the record must neither redirect the update nor be
  // written.
  changed.id = 77;
  ASSERT_EQ(base.UpdateCase(id, changed), 1);
  TRecordData got;
  ASSERT_TRUE(base.GetCase(id, got));
  EXPECT_EQ(got.id, id);
  changed.id = id;
  EXPECT_EQ(CaseKey(got), CaseKey(changed));
}

// The trigger lets the insert through and aborts the counter update after it. If the row stayed,
// the store would hold id 2 with the counter at 1, and the next add would collide with it.
TEST_F(StoreTest, FailedCounterUpdateTakesTheRowBack) {
  TRecordData a = MakeCase("a", 2000, 1, 1, 1, 1);
  base.AddCase(a);
  // Another program locks the table the counter lives in.
  RawQuery(dbPath, "create trigger stop before update on case_extra begin select raise(abort,'no'); end;");
  TRecordData b = a;
  EXPECT_EQ(base.AddCase(b), -1);
  EXPECT_EQ(U(base.LastMessage), "无法更新主键id！");
  EXPECT_EQ(base.GetPrimaryId(), 1);
  EXPECT_EQ(RawQuery(dbPath, "select count(*) from case_data;"), "1;");
  RawQuery(dbPath, "drop trigger stop;");
  // The failed attempt used up no id, so the same record now gets 2.
  EXPECT_EQ(base.AddCase(b), 2);
}

// Opening raises the counter to the highest id, so the foreign row has to come after the open for
// the clash to happen. The store then still counts 1, tries 2 and hits the primary key. The record
// keeps the id that was tried, so its id alone does not show that it was saved.
TEST_F(StoreTest, InsertUnderATakenIdFails) {
  TRecordData a = MakeCase("a", 2000, 1, 1, 1, 1);
  base.AddCase(a);
  MRecordBase b;
  ASSERT_EQ(b.OpenBase(dbPath, false), 0);
  // Another program takes the next id while this one runs.
  RawQuery(dbPath, "insert into case_data(id,name) values(2,'other');");
  TRecordData c = a;
  EXPECT_EQ(b.AddCase(c), -1);
  EXPECT_EQ(U(b.LastMessage), "无法保存案例！");
  EXPECT_EQ(c.id, 2);
  EXPECT_EQ(b.GetPrimaryId(), 1);
}

TEST_F(StoreTest, BatchRunsAllOperations) {
  base.OpenDb();
  TRecordData a = MakeCase("a", 2000, 1, 1, 1, 1);
  // The same record is added five times; its id from the round before is overwritten, not reused.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(base.AddCaseOpened(a), i + 1);
  EXPECT_EQ(base.DeleteCaseOpened(2), 1);
  a.className = G("婚姻");
  EXPECT_EQ(base.UpdateCaseOpened(3, a), 1);
  TRecordData got;
  EXPECT_TRUE(base.GetCaseOpened(3, got));
  EXPECT_EQ(got.className, G("婚姻"));
  EXPECT_FALSE(base.GetCaseOpened(2, got));
  EXPECT_TRUE(base.CloseDb());
  // The file is checked after CloseDb, when the batch has ended: row 2 is gone, and the counter
  // still stands at 5.
  EXPECT_EQ(RawQuery(dbPath, "select group_concat(id) from case_data;"), "1,3,4,5;");
  EXPECT_EQ(base.ReadPrimaryId(), 5);
}

TEST_F(StoreTest, CategoryList) {
  std::vector<AnsiString> names;
  ASSERT_TRUE(base.GetClassNames(names));
  // The default list is one text with spaces between the names, which splits into eight.
  EXPECT_EQ(names.size(), 8u);
  EXPECT_EQ(names[3], G("阳宅风水"));
  EXPECT_EQ(base.SetClassNames({G("求财"), G("婚姻"), "abc"}), 1);
  ASSERT_TRUE(base.GetClassNames(names));
  EXPECT_EQ(names, (std::vector<AnsiString>{G("求财"), G("婚姻"), "abc"}));
  // An empty list is a valid state: reading it succeeds and clears the vector. Without the row the
  // read fails and leaves the vector alone, as the end of this test shows.
  EXPECT_EQ(base.SetClassNames({}), 1);
  names = {"stale"};
  EXPECT_TRUE(base.GetClassNames(names));
  EXPECT_TRUE(names.empty());
  RawQuery(dbPath, "delete from case_extra;");
  names = {"kept"};
  EXPECT_FALSE(base.GetClassNames(names));
  EXPECT_EQ(names, std::vector<AnsiString>{"kept"});
}

TEST_F(StoreTest, MessagesStayAfterALaterSuccess) {
  // Without the table each operation fails with its own message. Adding reports failure as -1
  // because its result is otherwise an id, while update and delete report 0.
  RawQuery(dbPath, "drop table case_data;");
  TRecordData a = MakeCase("a", 2000, 1, 1, 1, 1);
  EXPECT_EQ(base.AddCase(a), -1);
  EXPECT_EQ(U(base.LastMessage), "无法保存案例！");
  EXPECT_EQ(base.UpdateCase(1, a), 0);
  EXPECT_EQ(U(base.LastMessage), "无法修改案例！");
  EXPECT_EQ(base.DeleteCase(1), 0);
  EXPECT_EQ(U(base.LastMessage), "无法删除案例！");
  EXPECT_TRUE(base.CreateDataTable());
  EXPECT_EQ(base.AddCase(a), 1);
  // Success does not clear LastMessage, so it has a meaning only right after a call that failed.
  EXPECT_EQ(U(base.LastMessage), "无法删除案例！");
}

TEST_F(StoreTest, HostileTextsAreStoredAndReadBackUnchanged) {
  const std::string hostile[] = {
      "it's",
      "'); drop table case_data; --",
      "a b  c",
      "../../etc/passwd",
      "..\\..\\win",
      "\"quoted\" 'single'",
      G("乗億\\|"),
      "%s%d%n",
  };
  // The texts mix quotes, SQL, path parts, double spaces, format signs and GBK characters whose
  // second byte equals a backslash or a bar. Each goes into several columns and has to come back
  // byte for byte.
  for (const std::string& h : hostile) {
    // The name is cut to the 20 bytes its column keeps, since the longest text has 28 and would
    // not compare equal.
    TRecordData r = MakeCase(h.substr(0, 20), 2000, 1, 1, 1, 1, h, h);
    std::snprintf(r.event, sizeof r.event, "%s", h.c_str());
    std::snprintf(r.addrName, sizeof r.addrName, "%s", h.c_str());
    r.remarkFile = h;
    int id = base.AddCase(r);
    ASSERT_GT(id, 0) << h;
    TRecordData got;
    ASSERT_TRUE(base.GetCase(id, got)) << h;
    EXPECT_EQ(std::string(got.name), h.substr(0, 20));
    EXPECT_EQ(got.className, h);
    EXPECT_EQ(got.remarkText, h);
    EXPECT_EQ(std::string(got.event), h);
    EXPECT_EQ(std::string(got.addrName), h);
    EXPECT_EQ(got.remarkFile, h);
    // Nothing of it reached a note path.
    if (h.find('/') != std::string::npos || h.find("..") != std::string::npos) {
      // The column stores such a name unchanged; it is refused when a path is built from it, and
      // the empty result means there is no note file to open.
      EXPECT_EQ(base.RemarkFilePath(got.remarkFile), "");
    }
  }
  // One row for each text, which also shows that the embedded drop statement was stored as data
  // and not run.
  EXPECT_EQ(RawQuery(dbPath, "select count(*) from case_data;"), "8;");
  EXPECT_EQ(base.SetClassNames({"it's", "x'y"}), 1);
  std::vector<AnsiString> names;
  base.GetClassNames(names);
  EXPECT_EQ(names, (std::vector<AnsiString>{"it's", "x'y"}));
}

TEST_F(StoreTest, StoredValuesHaveTheLiteralsTypes) {
  TRecordData r = MakeCase(G("张三"), 2008, 5, 12, 14, 28);
  base.AddCase(r);
  // The lists of numbers must stay text, and sex and year must be integers, so that other programs
  // reading the file find the types they expect. The lone space before the ";" is tag1.
  EXPECT_EQ(RawQuery(dbPath,
                     "select typeof(id),typeof(name),typeof(sex),typeof(dateY),typeof(dateNum),typeof(masterDate),"
                     "addrNum,tag1 from case_data;"),
            "integer,text,integer,integer,text,text,116.400002 39.900002 8, ;");
}

// Rows made by another program: NULL values, and a table that lacks most columns, read
// as empty texts, that is as the defaults.
TEST_F(StoreTest, NullAndMissingColumnsReadAsTheDefaults) {
  // This row has NULL in all columns but the id. The second store lacks most columns altogether,
  // and the loop below demands the same defaults from both.
  RawQuery(dbPath, "insert into case_data(id) values(5);");
  std::string other = dir.file("dat/other.db");
  RawQuery(other, "create table case_data(id integer primary key,name);insert into case_data(id,name) values(5,NULL);");
  MRecordBase b;
  ASSERT_EQ(b.OpenBase(other, false), 0);
  for (MRecordBase* store : {&base, &b}) {
    TRecordData r;
    // The first store's counter is still 0 here, so reading id 5 also shows that a lookup is not
    // limited by the counter.
    ASSERT_TRUE(store->GetCase(5, r)) << U(store->LastMessage);
    EXPECT_EQ(r.id, 5);
    EXPECT_STREQ(r.name, "");
    EXPECT_EQ(r.male, 1);
    EXPECT_EQ(U(r.className), "临时保存");
    EXPECT_EQ(r.date.year, 1900);
    EXPECT_EQ(r.date.month, 1);
    EXPECT_EQ(r.date.minute, 1);
    EXPECT_EQ(r.lunar, 0);
    EXPECT_EQ(r.addrExtra[0], -1);
    EXPECT_FLOAT_EQ(r.lon, 120.0f);
    EXPECT_FLOAT_EQ(r.lat, 30.0f);
    EXPECT_EQ(r.remarkFile, " ");
    EXPECT_EQ(U(r.event), "要问的事情。");
    EXPECT_EQ(r.birthYear, 1978);
    EXPECT_EQ(U(r.remarkText), "输入自己的评语：");
  }
}
