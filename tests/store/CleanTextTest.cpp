// The text cleaner and the note base names.
#include <gtest/gtest.h>

#include "StoreFixture.h"

// Checks the text cleaner and the names given to note files. Two tables feed CleanText and
// IsSafeRemarkName directly; the fixture tests ask a real store for note names and place files in
// its note folder to steer the answer. Literals are UTF-8, go through G before the call and come
// back through U for comparison.
TEST(CleanText, Table) {
  struct Case {
    const char* in;  // UTF-8
    // Counts characters, not bytes: twelve Chinese characters with max 10 keep ten, which is 20
    // bytes of GBK. With 0 there is no limit, so the same text passes whole.
    int max;
    const char* out;
    bool changed;
  } cases[] = {
      {"", 10, "甲", true},
      {"甲", 10, "甲", false},
      {"a?b:c", 0, "abc", true},
      {"张 三", 10, "张三", true},
      {"\"word\"", 0, "word", true},
      {"???", 10, "", true},
      {"*<>?\\/|:' \"x", 0, "x", true},
      {"a''b", 0, "ab", true},
      {"一二三四五六七八九十甲乙", 10, "一二三四五六七八九十", true},
      {"abcdefghijk", 10, "abcdefghij", true},
      {"abcdefghij", 10, "abcdefghij", false},
      {"一二三四五六七八九十甲乙", 0, "一二三四五六七八九十甲乙", false},
      // The second byte of 億 is the code of "|", that of 乗 the code of "\".
      {"億", 10, "億", false},
      {"乗", 10, "乗", false},
      {"億|乗\\", 10, "億乗", true},
  };
  for (const auto& c : cases) {
    AnsiString t = G(c.in);
    bool changed = CleanText(t, c.max);
    EXPECT_EQ(U(t), c.out) << c.in;
    EXPECT_EQ(changed, c.changed) << c.in;
  }
}

TEST(RemarkName, SafeNames) {
  struct Case {
    // A std::string with an explicit length, so that the name with an embedded NUL reaches the
    // check whole instead of ending at "a".
    std::string name;
    bool safe;
  } cases[] = {
      {G("张三_200805121428"), true}, {G("乗_1"), true},     {"", false},       {" ", false},
      {"a/b", false},                   {"a\\b", false},       {"..", false},     {"../x", false},
      {".", false},                     {"/abs", false},       {"..\\x", false},
      {std::string("a\0b", 3), false}, {".note", true},
      // Dots inside or at an end cannot leave the folder: names older programs made.
      {"x..y", true},                   {G("张三..2008"), true}, {"a..", true},     {"...", true},
  };
  for (const auto& c : cases) EXPECT_EQ(MRecordBase::IsSafeRemarkName(c.name), c.safe) << U(c.name);
}

class RemarkNameTest : public StoreTest {};

TEST_F(RemarkNameTest, CounterSuffixesWhileTaken) {
  TRecordData r = MakeCase(G("张三"), 2008, 5, 12, 14, 28);
  AnsiString b;
  std::string path = base.MakeRemarkFileName(r, b);
  EXPECT_EQ(U(b), "张三_200805121428");
  EXPECT_EQ(path, dir.file("LiuRen_f/张三_200805121428.rtf"));
  // A file under the returned name makes it taken for the next call. The first suffix is _0, not
  // _1.
  files::WriteFile(path, "x");
  base.MakeRemarkFileName(r, b);
  EXPECT_EQ(U(b), "张三_200805121428_0");
  files::WriteFile(base.RemarkFilePath(b), "x");
  base.MakeRemarkFileName(r, b);
  EXPECT_EQ(U(b), "张三_200805121428_1");
  // Each try starts from the stem again: never _0_0.
  files::WriteFile(base.RemarkFilePath(b), "x");
  base.MakeRemarkFileName(r, b);
  EXPECT_EQ(U(b), "张三_200805121428_2");
}

TEST_F(RemarkNameTest, MissingNoteFolderGivesTheStem) {
  // Without the folder no file can hold the name, so the plain stem comes back. Date parts are
  // padded: 1999, 1, 2, 3, 4 gives 199901020304.
  std::filesystem::remove_all(dir.file("LiuRen_f"));
  TRecordData r = MakeCase(G("李四"), 1999, 1, 2, 3, 4);
  AnsiString b;
  base.MakeRemarkFileName(r, b);
  EXPECT_EQ(U(b), "李四_199901020304");
}

TEST_F(RemarkNameTest, HostileNameStaysInTheNoteFolder) {
  for (const char* name : {"../../etc", "..\\..\\x", "a/b", ".."}) {
    TRecordData r = MakeCase(name, 2008, 5, 12, 14, 28);
    AnsiString b;
    std::string path = base.MakeRemarkFileName(r, b);
    EXPECT_TRUE(MRecordBase::IsSafeRemarkName(b)) << name << " -> " << b;
    EXPECT_EQ(files::ExtractFilePath(path), dir.file("LiuRen_f/")) << name;
  }
  // An unsafe base name gives an empty path, so callers must be ready for one.
  EXPECT_EQ(base.RemarkFilePath("../x"), "");
}
