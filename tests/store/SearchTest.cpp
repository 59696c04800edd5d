// The condition search and the keyword search.
#include <gtest/gtest.h>

#include "StoreFixture.h"

namespace {

// Five live cases under the ids 1, 2, 3, 4 and 6, chosen so that a condition meant for one field
// would also hit another field if the search mixed them up. The expected id lists in the tests
// rest on the order of the add calls.
class SearchTest : public StoreTest {
 protected:
  void SetUp() override {
    // The parent opens the store, so it has to run before the first add.
    StoreTest::SetUp();
    auto add = [&](const char* name, int y, int mo, int d, int h, int male, int prov, const char* cls,
                   const char* remark, const char* addr = "北京", const char* question = "问事") {
      TRecordData r = MakeCase(G(name), y, mo, d, h, 0, G(cls), G(remark));
      r.male = static_cast<std::uint8_t>(male);
      r.prov = static_cast<std::int16_t>(prov);
      std::snprintf(r.addrName, sizeof r.addrName, "%s", G(addr).c_str());
      std::snprintf(r.event, sizeof r.event, "%s", G(question).c_str());
      EXPECT_GT(base.AddCase(r), 0);
    };
    add("张三", 2008, 5, 12, 23, 1, 1, "求财", "财运好");         // 1
    add("小张", 2000, 11, 2, 0, 0, 2, "婚姻", "");                // 2
    add("张", 2000, 1, 22, 14, 1, 1, "求财", "it's fine");       // 3
    add("ABC", 1999, 6, 30, 1, 0, 3, "abc", "abc");              // 4
    add("李四", 2008, 1, 1, 0, 1, 1, "开业", "一般", "张家口");   // 5
    // Leaves a hole in the ids: the next add gets 6, not 5. Case 5 would match several later
    // searches, so a deleted row that was still found would show up.
    base.DeleteCase(5);
    add("王五", 2010, 3, 3, 3, 1, 1, "开业", "A B", "A", "问婚");  // 6
  }

  std::vector<int> Search(const SearchCriteria& c) {
    // The 99 is a leftover that must vanish: SearchCases has to replace the list, not append to
    // it.
    std::vector<int> ids{99};
    base.SearchCases(c, ids);
    return ids;
  }
  std::vector<int> Fuzzy(std::vector<const char*> words) {
    std::vector<AnsiString> k;
    for (const char* w : words) k.push_back(G(w));
    std::vector<int> ids{99};
    base.FuzzySearch(k, ids);
    return ids;
  }
};

void SetText(char* field, std::size_t size, const char* utf8) { std::snprintf(field, size, "%s", G(utf8).c_str()); }

}  // namespace

TEST_F(SearchTest, Conditions) {
  using V = std::vector<int>;
  SearchCriteria none;
  EXPECT_EQ(Search(none), (V{1, 2, 3, 4, 6}));

  SearchCriteria c;
  SetText(c.Name, sizeof c.Name, "张");
  // Mode 1 looks for the text anywhere in the name, so 张三, 小张 and 张 match. Mode 2 compares the
  // whole name, which leaves only case 3.
  c.NameMode = 1;
  EXPECT_EQ(Search(c), (V{1, 2, 3}));
  c.NameMode = 2;
  EXPECT_EQ(Search(c), (V{3}));
  // Still mode 2: the whole-name comparison ignores letter case, so "abc" finds the name "ABC".
  SetText(c.Name, sizeof c.Name, "abc");
  EXPECT_EQ(Search(c), (V{4}));
  c.NameMode = 1;
  EXPECT_EQ(Search(c), V{});  // containment is exact

  SearchCriteria cat;
  SetText(cat.Category, sizeof cat.Category, "ABC");
  cat.CategoryMode = 2;
  EXPECT_EQ(Search(cat), (V{4}));
  cat.CategoryMode = 1;
  SetText(cat.Category, sizeof cat.Category, "财");
  EXPECT_EQ(Search(cat), (V{1, 3}));

  SearchCriteria q;
  // Case 2 has 婚姻 as its category but 问事 as its question, so only case 6 with 问婚 may appear.
  SetText(q.Question, sizeof q.Question, "婚");
  q.QuestionOn = 1;
  EXPECT_EQ(Search(q), (V{6}));

  SearchCriteria rem;
  // Cases 1 and 3 both have the category 求财, but only case 1 has the character in its comment.
  SetText(rem.Remark, sizeof rem.Remark, "财");
  rem.RemarkOn = 1;
  EXPECT_EQ(Search(rem), (V{1}));
  rem.Remark[0] = 0;  // an empty comment text never matches
  EXPECT_EQ(Search(rem), V{});

  SearchCriteria sex;
  sex.SexOn = 1;
  sex.Male = 0;
  EXPECT_EQ(Search(sex), (V{2, 4}));

  SearchCriteria year;
  year.YearOn = 1;
  year.YearFrom = year.YearTo = 2000;
  EXPECT_EQ(Search(year), (V{2, 3}));
  // Conditions are joined by "and": the year 2000 gives cases 2 and 3, and province 1 then drops
  // case 2.
  year.Province = 1;
  EXPECT_EQ(Search(year), (V{3}));
}

TEST_F(SearchTest, ByteSearchOfNamesMayStartInsideACharacter) {
  // "乗" is 0x81 0x5C: its trail byte is "\"; a name search for "\" finds it, a comment
  // search does not.
  TRecordData r = MakeCase(G("乗"), 2000, 1, 1, 1, 1, G("求财"), G("乗"));
  int id = base.AddCase(r);
  SearchCriteria c;
  std::snprintf(c.Name, sizeof c.Name, "\\");
  c.NameMode = 1;
  std::vector<int> ids;
  base.SearchCases(c, ids);
  EXPECT_EQ(ids, std::vector<int>{id});
  SearchCriteria rem;
  std::snprintf(rem.Remark, sizeof rem.Remark, "\\");
  rem.RemarkOn = 1;
  // ids still holds the hit of the first search, so an empty result also shows that a search
  // without hits clears the list.
  base.SearchCases(rem, ids);
  EXPECT_TRUE(ids.empty());
}

TEST_F(SearchTest, SearchTextsOfACase) {
  TRecordData r = MakeCase(G("张三"), 2008, 5, 12, 23, 0, G("求财"), G("评"));
  std::vector<AnsiString> t;
  base.CaseToSearchText(r, t);
  std::vector<std::string> u;
  for (auto& s : t) u.push_back(U(s));
  // The order is fixed: name, place, category, year, month, day, double hour, comment. The
  // question text 问事 is not among them.
  EXPECT_EQ(u, (std::vector<std::string>{"张三", "北京市-北京,", "求财", "2008年", "5月", "12日", "子时", "评"}));
  struct {
    int hour;
    const char* branch;
  } hours[] = {{23, "子时"}, {0, "子时"}, {1, "丑时"}, {2, "丑时"}, {11, "午时"}, {12, "午时"}, {21, "亥时"}, {22, "亥时"}};
  // A double hour spans two clock hours and the first one begins at 23, so 23 and 0 share 子时 while
  // 1 and 2 share 丑时. t is reused, so index 6 is right only if the call replaces the old list.
  for (auto h : hours) {
    r.date.hour = static_cast<std::int16_t>(h.hour);
    base.CaseToSearchText(r, t);
    EXPECT_EQ(U(t[6]), h.branch) << h.hour;
  }
}

TEST_F(SearchTest, Keywords) {
  using V = std::vector<int>;
  EXPECT_EQ(Fuzzy({"2008年", "子时"}), (V{1}));
  EXPECT_EQ(Fuzzy({"1月"}), (V{2, 3}));  // month 11 holds "1月"
  // Plain containment again: 12日, 2日 and 22日 hold "2日".
  EXPECT_EQ(Fuzzy({"2日"}), (V{1, 2, 3}));
  EXPECT_EQ(Fuzzy({"张", "三"}), V{});    // one text takes one keyword
  // Case 2 has 张 in its name but the category 婚姻, so its second keyword finds no text.
  EXPECT_EQ(Fuzzy({"张", "求财"}), (V{1, 3}));
  // No keywords at all means no restriction, while a single empty keyword matches nothing.
  EXPECT_EQ(Fuzzy({}), (V{1, 2, 3, 4, 6}));
  EXPECT_EQ(Fuzzy({""}), V{});
}

TEST_F(SearchTest, KeywordAssignmentIsGreedy) {
  // Name "AB" could take B while the place text takes A, but the name takes A first.
  TRecordData r = MakeCase("AB", 2000, 1, 1, 1, 1, G("x"), G("y"));
  std::snprintf(r.addrName, sizeof r.addrName, "A");
  int id = base.AddCase(r);
  std::vector<int> ids;
  // The name uses up A, and B is in no other text of this case, so the case is missed.
  base.FuzzySearch({"A", "B"}, ids);
  EXPECT_EQ(std::find(ids.begin(), ids.end(), id), ids.end());
  // With B first the name takes B, which leaves A for the place text.
  base.FuzzySearch({"B", "A"}, ids);
  EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end());
}
