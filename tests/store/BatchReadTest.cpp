// Reading many cases in a few statements gives what reading each id by itself gives: the
// walks over id lists and both searches, checked against the per-id reading on a store of
// awkward cases.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>

#include "StoreFixture.h"
#include "calendar/NameTables.h"
#include "support/VariedCases.h"

namespace {

constexpr int kCases = 1300;  // more than one group of ids

class BatchReadTest : public StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    StoreVariedCases(base, kCases);
  }

  // What a tree node and the chooser show of a case.
  static std::string TreeFields(const TRecordData& r) {
    // Bars keep neighbouring texts apart, so "ab" and "c" cannot pass for "a" and "bc". A field
    // that is not joined in here, such as the remark or the province, could differ between the two
    // readings unnoticed.
    return std::to_string(r.id) + "|" + r.name + "|" + std::to_string(r.male) + "|" + r.className + "|" +
           std::to_string(r.date.year) + "-" + std::to_string(r.date.month) + "-" + std::to_string(r.date.day) + " " +
           std::to_string(r.date.hour) + ":" + std::to_string(r.date.minute) + "|" + std::to_string(r.lunar) +
           std::to_string(r.leap) + "|" + r.event;
  }

  // The per-id reading: each listed id read by itself, in the list's order.
  std::vector<std::string> ById(const std::vector<int>& ids) {
    std::vector<std::string> out;
    base.OpenDb();
    for (int id : ids) {
      TRecordData r;
      // The requested id is put before the record's own id, so a row delivered under the wrong id
      // shows up as a difference. Ids that cannot be read leave no entry. The record is new for
      // each id, so nothing is carried over from the one before.
      if (base.GetCaseOpened(id, r)) out.push_back(std::to_string(id) + ":" + TreeFields(r));
    }
    base.CloseDb();
    return out;
  }

  // The visitor stores the case first and then says whether to go on, so a limit of 3 yields three
  // entries. With the default limit the walk runs to its end. Ending a walk early still counts as
  // success, as the expectation on the return value shows.
  std::vector<std::string> Batched(const std::vector<int>& ids, std::size_t stopAfter = SIZE_MAX) {
    std::vector<std::string> out;
    EXPECT_TRUE(base.OpenDb());
    EXPECT_TRUE(base.ReadCasesOpened(ids, MRecordBase::kTreeColumns, [&](int id, const TRecordData& r) {
      out.push_back(std::to_string(id) + ":" + TreeFields(r));
      return out.size() < stopAfter;
    }));
    base.CloseDb();
    return out;
  }
};

std::vector<IdListCase> IdLists() {
  // Runs from 1305 down to -3: five ids above the highest case, then the stored range, then 0 and
  // three negative ids.
  std::vector<int> shuffled = Range(kCases + 5, -3, -1);
  // The fixed seed makes repeated runs of one build walk the same order, so a failure can be
  // reproduced.
  std::mt19937 rng(7);
  std::shuffle(shuffled.begin(), shuffled.end(), rng);
  // Inserted after the shuffle so that the two 12s stay side by side. With its own place in the
  // shuffled list, id 12 is asked for three times and must be delivered three times.
  shuffled.insert(shuffled.begin() + 600, {12, 12, 3});  // repeats, across a group's end
  // The lists vary in order, density and length, since a grouped reading could depend on any of
  // these. The last one is empty, and reading it must succeed without a visit.
  return {
      {"every id, highest first", Range(kCases, 1, -1)},
      {"the thousand highest", Range(kCases, kCases - 999, -1)},
      {"every id, lowest first", Range(1, kCases, 1)},
      {"shuffled, with repeats, unknown and negative ids", shuffled},
      {"sparse, highest first", Range(kCases, 1, -37)},
      {"sparse, lowest first", Range(2, kCases, 41)},
      {"one id", {9}},
      {"a deleted id alone", {14}},
      {"two ids out of order", {10, 9}},
      {"none", {}},
  };
}

}  // namespace

TEST_F(BatchReadTest, IdListsGiveWhatReadingEachIdGives) {
  for (const IdListCase& c : IdLists()) {
    SCOPED_TRACE(c.label);
    const std::vector<std::string> expected = ById(c.ids);
    EXPECT_EQ(Batched(c.ids), expected);
    // A walk ended by its visitor ends at that case.
    const std::vector<std::string> first = Batched(c.ids, 3);
    // The minimum is needed because some lists give fewer than three cases: the single id gives
    // one, the deleted id none. Stepping an iterator past the end would be undefined.
    EXPECT_EQ(first, std::vector<std::string>(expected.begin(), expected.begin() + std::min<std::size_t>(3, expected.size())));
  }
}

TEST_F(BatchReadTest, TimeTextsWrittenByHandReadAsByIdReadsThem) {
  // The month, day, hour and minute column in its usual form and in every near miss of it.
  static const char* const kTimes[] = {
      "1 2 3 4",          "12 31 23 59",      "0 0 0 0",           "01 002 0003 00004", "999999999 1 1 1",
      "1234567890 1 1 1", "99999 1 1 1",      " 1 2 3 4",          "1  2 3 4",          "1 2 3 4 ",
      "1 2 3",            "1 2 3 4 5",        "-1 2 3 4",          "+1 2 3 4",          "1 -2 3 4",
      "a b c d",          "1\t2 3 4",        "1 2 3 x",           "",                  "7",
      "1 2 3 4\xEF\xBC\x91",
  };
  std::vector<int> ids;
  sqlite3* db = nullptr;
  // A connection of its own writes the texts straight into the column, so they are stored exactly
  // as listed here, without passing through the store's own writing.
  ASSERT_EQ(sqlite3_open(base.GetDbPath().c_str(), &db), SQLITE_OK);
  int id = 2;
  for (const char* t : kTimes) {
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "update case_data set dateNum=? where id=?", -1, &st, nullptr), SQLITE_OK);
    // SQLITE_STATIC tells SQLite not to copy the text. That holds here because the string literals
    // outlive the statement.
    sqlite3_bind_text(st, 1, t, -1, SQLITE_STATIC);
    sqlite3_bind_int(st, 2, id);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    // Each statement is finalized before the connection is closed; sqlite3_close refuses with
    // SQLITE_BUSY while one is still open.
    sqlite3_finalize(st);
    ids.push_back(id);
    // Multiples of 7 are missing from the store: after 6 comes 8, after 13 comes 15. An update of
    // a missing id would change no row and still report SQLITE_DONE, so that text would silently
    // go untested.
    id += id % 7 == 6 ? 2 : 1;  // past the deleted ids
  }
  sqlite3_close(db);
  const std::vector<std::string> byId = ById(ids);
  // Odd texts must not make a case unreadable. Without this check, two readings that both dropped
  // a row would still agree.
  EXPECT_EQ(byId.size(), ids.size());
  EXPECT_EQ(Batched(ids), byId);
}

TEST_F(BatchReadTest, OutsideABatchNothingIsRead) {
  int visited = 0;
  // The store has not been opened with OpenDb here, so the call must report failure. The counter
  // shows separately that the visitor was not run before it did.
  EXPECT_FALSE(base.ReadCasesOpened({2, 3}, MRecordBase::kTreeColumns, [&](int, const TRecordData&) {
    ++visited;
    return true;
  }));
  EXPECT_EQ(visited, 0);
}

// Built on StoreTest itself, because the varied cases are of no use here: the test makes its own
// small file.
TEST_F(StoreTest, ATableWithoutAColumnIsReadAsByIdReadsIt) {
  // A store file whose case_data lacks columns (event, dateStyle): they read as empty.
  std::filesystem::remove(dbPath);
  sqlite3* db = nullptr;
  // With the old file removed, sqlite3_open creates an empty database under the same name, ready
  // for the narrow tables.
  sqlite3_open(dbPath.c_str(), &db);
  sqlite3_exec(db,
               "create table case_data(id integer primary key, name, sex, className, dateY, dateNum);"
               "create table case_extra(PlatformId,verCode,primaryId,className,baseType);"
               "insert into case_extra values (0, 1000, 3, 'a b', 'LiuRenData');"
               "insert into case_data values (1, 'x', 0, 'a', 2001, '2 3 4 5');"
               "insert into case_data values (3, 'z', 1, 'b', 2003, '4 5 6 7');",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
  MRecordBase b;
  ASSERT_EQ(b.OpenBase(dbPath, false), 0);
  std::vector<std::string> got, want;
  ASSERT_TRUE(b.OpenDb());
  // Id 2 has no row and lies between two that have, so the walk has to pass over it. Event and
  // lunar are part of the compared text, as they depend on the absent columns.
  EXPECT_TRUE(b.ReadCasesOpened({3, 2, 1}, MRecordBase::kTreeColumns, [&](int id, const TRecordData& r) {
    got.push_back(std::to_string(id) + r.name + r.event + std::to_string(r.lunar) + std::to_string(r.date.month));
    return true;
  }));
  for (int id : {3, 2, 1}) {
    TRecordData r;
    if (b.GetCaseOpened(id, r))
      want.push_back(std::to_string(id) + r.name + r.event + std::to_string(r.lunar) + std::to_string(r.date.month));
  }
  b.CloseDb();
  EXPECT_EQ(got, want);
  // Equal lists could both be empty; the count makes sure that cases 3 and 1 were really read.
  EXPECT_EQ(got.size(), 2u);
}

// ---- the searches ----

namespace {

// The searches as they were: every id from 1 to the counter read by itself, the whole row.
bool OldContainsChars(const std::string& text, const std::string& needle) {
  // An empty needle finds nothing here, whereas std::string::find would report it at position 0.
  // The search goes by whole GBK characters, so a needle cannot hit the second byte of a Chinese
  // character.
  return !needle.empty() && !text.empty() && gbk::Find(text, needle) != std::string::npos;
}
// Mode 1 looks for the bytes anywhere in the value, so a "|" can match the second byte of a GBK
// character, and an empty text matches everything. Mode 2 wants equality without regard to case.
// With other modes the field is no condition.
bool OldTextTest(unsigned char mode, const std::string& value, const std::string& wanted) {
  if (mode == 1) return value.find(wanted) != std::string::npos;
  if (mode == 2) return SameTextAnsi(value, wanted);
  return true;
}

std::vector<int> OldSearch(MRecordBase& base, const SearchCriteria& c) {
  std::vector<int> ids;
  // The criteria are fixed character arrays that may be filled to the last byte without a
  // terminator. strnlen stops at the array's size.
  const std::string name(c.Name, strnlen(c.Name, sizeof c.Name));
  const std::string category(c.Category, strnlen(c.Category, sizeof c.Category));
  const std::string question(c.Question, strnlen(c.Question, sizeof c.Question));
  const std::string remark(c.Remark, strnlen(c.Remark, sizeof c.Remark));
  base.OpenDb();
  TRecordData rec;
  // The counter's value is itself a possible id, so the loop includes it. Walking upwards also
  // fixes the order of the result, which the tests compare along with the ids.
  for (int id = 1; id <= base.GetPrimaryId(); ++id) {
    if (!base.GetCaseOpened(id, rec)) continue;
    if (!OldTextTest(c.NameMode, rec.name, name)) continue;
    if (!OldTextTest(c.CategoryMode, rec.className, category)) continue;
    if (c.QuestionOn == 1 && std::string(rec.event).find(question) == std::string::npos) continue;
    // Unlike the question, the remark is searched by characters, and a remark condition with an
    // empty text finds no case.
    if (c.RemarkOn && !OldContainsChars(rec.remarkText, remark)) continue;
    if (c.SexOn && rec.male != c.Male) continue;
    // Both end years belong to the range.
    if (c.YearOn && (rec.date.year < c.YearFrom || rec.date.year > c.YearTo)) continue;
    // Here -1 stands for no province condition.
    if (c.Province != -1 && rec.prov != c.Province) continue;
    ids.push_back(id);
  }
  base.CloseDb();
  return ids;
}

std::vector<int> OldFuzzy(MRecordBase& base, const std::vector<AnsiString>& keywords) {
  std::vector<int> ids;
  base.OpenDb();
  TRecordData rec;
  for (int id = 1; id <= base.GetPrimaryId(); ++id) {
    if (!base.GetCaseOpened(id, rec)) continue;
    int h = rec.date.hour;
    // Odd hours move up to the next even one, so that two clock hours share a name. Hour 23
    // becomes 0 and takes entry 1, just like hour 0; hour 1 becomes 2 and takes entry 2; hour 22
    // wraps round to entry 0.
    if (h % 2 != 0) h = (h + 1) % 24;
    const std::vector<AnsiString> texts = {rec.name,
                                           rec.addrName,
                                           rec.className,
                                           std::to_string(rec.date.year) + G("年"),
                                           std::to_string(rec.date.month) + G("月"),
                                           std::to_string(rec.date.day) + G("日"),
                                           CommonNames::DiZhiName[((h / 2 + 1) % 12 + 12) % 12] + G("时"),
                                           rec.remarkText};
    // Keywords are used up as they match, so each case starts with a fresh copy.
    std::vector<AnsiString> work = keywords;
    std::size_t taken = 0;
    for (const AnsiString& text : texts) {
      if (work.empty()) break;
      for (std::size_t i = 0; i < work.size(); ++i)
        if (OldContainsChars(text, work[i])) {
          ++taken;
          work.erase(work.begin() + static_cast<std::ptrdiff_t>(i));
          // One text uses up at most one keyword. With the keywords 张 and 三, a name 张三 takes the
          // first, and the second must be found in a later text. Leaving the loop here also avoids
          // going on with an index into the list just shortened.
          break;
        }
    }
    // Each keyword needs a text of its own. With no keywords 0 equals 0, so every readable case is
    // found.
    if (taken == keywords.size()) ids.push_back(id);
  }
  base.CloseDb();
  return ids;
}

// Converts to the store's encoding and cuts the text to the field, always ending it with a zero.
// The "%s" keeps percent signs in a text from being read as a format.
void Set(char* field, std::size_t size, const char* utf8) { std::snprintf(field, size, "%s", G(utf8).c_str()); }

struct CriteriaCase {
  const char* label;
  // Changes a default SearchCriteria, so what a case does not mention stays off.
  std::function<void(SearchCriteria&)> set;
};

// A text counts only together with its mode or switch, so the cases set both. "Empty name equals"
// sets the mode alone and so looks for cases whose name is empty.
const CriteriaCase kCriteria[] = {
    {"no condition", [](SearchCriteria&) {}},
    {"name contains", [](SearchCriteria& c) { Set(c.Name, sizeof c.Name, "张"), c.NameMode = 1; }},
    {"name equals ignoring case", [](SearchCriteria& c) { Set(c.Name, sizeof c.Name, "AB"), c.NameMode = 2; }},
    {"empty name equals", [](SearchCriteria& c) { c.NameMode = 2; }},
    {"a trail byte inside a name", [](SearchCriteria& c) { Set(c.Name, sizeof c.Name, "|"), c.NameMode = 1; }},
    {"category contains", [](SearchCriteria& c) { Set(c.Category, sizeof c.Category, "or"), c.CategoryMode = 1; }},
    {"category equals ignoring case",
     [](SearchCriteria& c) { Set(c.Category, sizeof c.Category, "WORK"), c.CategoryMode = 2; }},
    {"default category", [](SearchCriteria& c) { Set(c.Category, sizeof c.Category, "临时保存"), c.CategoryMode = 2; }},
    {"question", [](SearchCriteria& c) { Set(c.Question, sizeof c.Question, "婚"), c.QuestionOn = 1; }},
    {"default question", [](SearchCriteria& c) { Set(c.Question, sizeof c.Question, "要问"), c.QuestionOn = 1; }},
    {"comment", [](SearchCriteria& c) { Set(c.Remark, sizeof c.Remark, "应验"), c.RemarkOn = 1; }},
    {"default comment", [](SearchCriteria& c) { Set(c.Remark, sizeof c.Remark, "评语"), c.RemarkOn = 1; }},
    {"female", [](SearchCriteria& c) { c.SexOn = 1, c.Male = 0; }},
    {"years across the common era", [](SearchCriteria& c) { c.YearOn = 1, c.YearFrom = -50, c.YearTo = 1950; }},
    {"province", [](SearchCriteria& c) { c.Province = 7; }},
    {"everything at once",
     [](SearchCriteria& c) {
       // The conditions are joined by "and": a case must pass name, remark, sex and year to be
       // found.
       Set(c.Name, sizeof c.Name, "三"), c.NameMode = 1;
       Set(c.Remark, sizeof c.Remark, "财"), c.RemarkOn = 1;
       c.SexOn = 1, c.Male = 1, c.YearOn = 1, c.YearFrom = 1900, c.YearTo = 2050;
     }},
};

struct KeywordCase {
  const char* label;
  std::vector<const char*> words;
};

// The month is compared as text: "1月" is also contained in "11月", but not in "10月".
const KeywordCase kKeywords[] = {
    {"a name", {"张"}},
    {"a year and a double hour", {"2001年", "子时"}},
    {"a month also finds its tens", {"1月"}},
    {"a default comment and a place", {"输入", "北京"}},
    {"a trail byte never matches alone", {"|"}},
    {"two words of one text", {"张家口", "子时"}},
    {"a category and a name", {"work", "张"}},
    {"nothing matches", {"不存在的词"}},
    {"no keyword", {}},
};

}  // namespace

TEST_F(BatchReadTest, ConditionSearchFindsWhatTheReadingOfEachIdFinds) {
  for (const CriteriaCase& c : kCriteria) {
    SCOPED_TRACE(c.label);
    SearchCriteria criteria;
    c.set(criteria);
    std::vector<int> got;
    // Called with the store closed; the reference search below opens and closes it for itself.
    base.SearchCases(criteria, got);
    EXPECT_EQ(got, OldSearch(base, criteria));
  }
}

TEST_F(BatchReadTest, KeywordSearchFindsWhatTheReadingOfEachIdFinds) {
  for (const KeywordCase& c : kKeywords) {
    SCOPED_TRACE(c.label);
    std::vector<AnsiString> words;
    // The words are written in UTF-8 here and must be converted first, since the stored texts they
    // are compared with are GBK.
    for (const char* w : c.words) words.push_back(G(w));
    std::vector<int> got;
    base.FuzzySearch(words, got);
    EXPECT_EQ(got, OldFuzzy(base, words));
  }
}
