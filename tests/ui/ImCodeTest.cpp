// Pinyin codes of GBK text and the surname ranks of the case tree's surname sort.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/Gbk.h"
#include "support/TestSupport.h"
#include "ui/Imcode.h"
#include "ui/ImcodeTable.h"

namespace {

// One row of the table below: GBK bytes, the flags handed to GetPinYin and the text expected back.
// In the rows, flags 1 turns "Z S " into "Zhang San ", 2 shows "? " for a symbol that otherwise
// gives a blank, and 4 keeps a comma. Each code in the expected text is followed by a blank, so a
// missing trailing blank fails the row.
struct PinYinCase {
  const char* name;
  std::string source;  // GBK
  int flags;
  std::string expected;
};
// Test listings and failure messages name the case rather than dump its bytes.
void PrintTo(const PinYinCase& c, std::ostream* os) { *os << c.name; }

class PinYinTest : public ::testing::TestWithParam<PinYinCase> {};

TEST_P(PinYinTest, Codes) {
  ImCode im;
  EXPECT_EQ(im.GetPinYin(GetParam().source, GetParam().flags), GetParam().expected);
}

// Builds text from raw byte values. Taking ints lets a row write 0xB5 in braces, which a list of
// signed chars would reject as narrowing.
std::string B(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

// The LeadByte rows cover half characters. A last byte 0xB5 gives an empty code under flags 0,
// hence the two blanks after "a", and is itself kept under 4. In B5 20 78 the 0x20 is no trail
// byte, so the three blanks after B5 are its separator, the blank itself and that blank's
// separator. The case name doubles as the test name, so it must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, PinYinTest,
    ::testing::Values(
        PinYinCase{"NameInitials", G("张三"), 0, "Z S "},
        PinYinCase{"NameSyllables", G("张三"), 1, "Zhang San "},
        PinYinCase{"FullWidthLetter", G("ａ"), 0, "a "},
        PinYinCase{"FullWidthComma", G("，"), 0, " "},
        PinYinCase{"FullWidthCommaKept", G("，"), 4, ", "},
        PinYinCase{"CircledOne", G("①"), 0, "1 "},
        PinYinCase{"CircledTen", B({0xA2, 0xE2}), 0, "10 "},
        PinYinCase{"RomanTwelve", B({0xA2, 0xFC}), 0, "12 "},
        PinYinCase{"NumberRowGap", B({0xA2, 0xE3}), 2, " "},
        PinYinCase{"NumberRowLowTrail", B({0xA2, 0x80}), 2, "? "},
        PinYinCase{"SingleComma", ",", 0, " "},
        PinYinCase{"SingleCommaKept", ",", 4, ", "},
        PinYinCase{"LettersAndDigitsKept", "a1", 0, "a 1 "},
        PinYinCase{"SymbolDropped", G("※"), 0, " "},
        PinYinCase{"SymbolMarked", G("※"), 2, "? "},
        PinYinCase{"GreekCapitalTheta", G("Θ"), 0, "TH "},
        PinYinCase{"GreekSmallPsi", G("ψ"), 0, "PS "},
        PinYinCase{"GreekRowGapMarked", B({0xA6, 0xB9}), 2, "? "},
        PinYinCase{"EmptyText", "", 7, ""},
        PinYinCase{"NegativeFlags", G("张三"), -1, ""},
        PinYinCase{"LeadByteLastDropped", B({'a', 0xB5}), 0, "a  "},
        PinYinCase{"LeadByteLastKept", B({'a', 0xB5}), 4, std::string("a ") + B({0xB5}) + " "},
        PinYinCase{"LeadByteBeforeBlank", B({0xB5, ' ', 'x'}), 4, B({0xB5}) + "   x "},
        PinYinCase{"LeadByteFF", B({0xFF, 0xFF}), 2, "? "},
        PinYinCase{"RowFEEmpty", B({0xFE, 0x50}), 2, "? "},
        PinYinCase{"Ceng", G("曾"), 0, "C "},
        PinYinCase{"Dan", G("单"), 0, "D "},
        PinYinCase{"Nv", G("女"), 1, "Nv "},
        PinYinCase{"Lue", G("略"), 1, "Lue "},
        PinYinCase{"Zhang", G("长"), 1, "Zhang "},
        PinYinCase{"Hang", G("行"), 1, "Hang "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PinYinTableTest, ListedRowsHoldTheirSyllables) {
  // The table holds a single reading per character, so these rows pin which one is used where
  // several exist, such as zhang for 长 and hang for 行.
  const std::pair<const char*, const char*> rows[] = {
      {"赵", "zhao"}, {"张", "zhang"}, {"李", "li"},  {"王", "wang"}, {"陈", "chen"},
      {"曾", "ceng"}, {"单", "dan"},   {"仇", "chou"}, {"区", "qu"},   {"解", "jie"},
      {"朴", "pu"},   {"覃", "tan"},   {"查", "cha"},  {"乐", "le"},   {"长", "zhang"},
      {"行", "hang"}, {"女", "nv"},    {"吕", "lv"},   {"略", "lue"}};
  for (auto [ch, syl] : rows) {
    const std::string g = G(ch);
    ASSERT_EQ(g.size(), 2u);
    // The casts matter: a GBK byte is above 0x7F and could be negative as a plain char, which
    // would index outside the table.
    const unsigned lead = static_cast<unsigned char>(g[0]), trail = static_cast<unsigned char>(g[1]);
    // Rows start at lead byte 0x81 and columns at trail byte 0x40. For 张, bytes D5 C5, this reads
    // row 84, column 133.
    const unsigned num = imcode::kCodeIndex[lead - 0x81][trail - 0x40];
    // Number 0 means no reading, so the test stops here instead of comparing an entry that is not
    // a syllable.
    ASSERT_GT(num, 0u) << ch;
    EXPECT_STREQ(imcode::kSyllables[num], syl) << ch;
  }
}

TEST(PinYinTableTest, SymbolRowsAndLastRowAreEmptyAndSyllablesAreWellFormed) {
  int filled = 0;
  // 126 rows cover lead bytes 0x81 to 0xFE and 191 columns cover trail bytes 0x40 to 0xFE.
  for (int r = 0; r < 126; ++r)
    for (int c = 0; c < 191; ++c) {
      const unsigned num = imcode::kCodeIndex[r][c];
      const int lead = r + 0x81;
      if ((lead >= 0xA1 && lead <= 0xA9) || lead == 0xFE) {
        EXPECT_EQ(num, 0u) << lead;
      }
      // The bound is inclusive because syllable numbers run from 1 to kSyllableCount, with 0 kept
      // for no reading.
      EXPECT_LE(static_cast<int>(num), imcode::kSyllableCount);
      if (num) ++filled;
    }
  // Every GBK Han character of the unified block has a reading.
  EXPECT_GT(filled, 20700);
  bool rare[6] = {};
  const char* rareNames[6] = {"ei", "m", "n", "dia", "cen", "nou"};
  for (int i = 1; i <= imcode::kSyllableCount; ++i) {
    const std::string s = imcode::kSyllables[i];
    ASSERT_FALSE(s.empty());
    // Six letters is the longest syllable, as in zhuang.
    ASSERT_LE(s.size(), 6u);
    for (char c : s) {
      ASSERT_TRUE(c >= 'a' && c <= 'z') << s;
    }
    for (int k = 0; k < 6; ++k) {
      if (s == rareNames[k]) rare[k] = true;
    }
  }
  for (int k = 0; k < 6; ++k) EXPECT_TRUE(rare[k]) << rareNames[k];
}

// The rank rule of the surname sort: the 1-based place in the joined list, searched at
// character boundaries, first occurrence counting.
int Rank(const std::string& joined, const std::string& ch) {
  const std::size_t pos = gbk::Find(joined, ch);
  // Each surname takes two bytes, so 赵 at offset 0 gives 1 and 张 at offset 46 gives 47 / 2 + 1 =
  // 24. Text that is not found gives 0.
  return pos == std::string::npos ? 0 : static_cast<int>((pos + 1) / 2) + 1;
}

TEST(SurnameListTest, RanksAndLength) {
  const auto& list = ImSurnames();
  ASSERT_EQ(list.size(), 434u);
  std::string joined;
  for (const auto& s : list) {
    ASSERT_EQ(s.size(), 2u);
    joined += s;
  }
  EXPECT_EQ(joined.size(), 868u);
  // 尹 and 辛 each stand in the list twice. The ranks below expect the first place, 100 and 254, so
  // removing the repeats would shift the ranks of the surnames after them.
  EXPECT_EQ(list[99], G("尹"));
  EXPECT_EQ(list[235], G("尹"));
  EXPECT_EQ(list[253], G("辛"));
  EXPECT_EQ(list[371], G("辛"));
  const std::pair<const char*, int> ranks[] = {{"赵", 1}, {"张", 24}, {"李", 4},  {"尹", 100},
                                               {"辛", 254}, {"帅", 434}, {"欧", 0}, {"曾", 378},
                                               {"查", 390}};
  for (auto [ch, rank] : ranks) EXPECT_EQ(Rank(joined, G(ch)), rank) << ch;
}

}  // namespace
