// The record <-> row mapping: column values written, values read back with their
// defaults, and the splitting of list values.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <functional>
#include <ostream>

#include "store/Recordbase.h"
#include "support/TestSupport.h"

namespace {

// Fields not set here keep the record's own initial values, and the tests below lean on them: with
// no address extras the column is written as "1 2", and the lunar, leap and keStyle parts come out
// as 0. Changing a value here means changing the literals expected further down.
TRecordData ZhangSan() {
  TRecordData r;
  r.id = 12;
  // The texts that live in fixed char arrays go through snprintf with the array's size, so a
  // longer text is cut and still terminated; the "%s" keeps a percent sign in the text from being
  // read as a format.
  std::snprintf(r.name, sizeof r.name, "%s", G("张三").c_str());
  r.date = {2008, 5, 12, 14, 28};
  r.male = 1;
  r.prov = 1;
  r.city = 2;
  r.lon = 116.4f;
  r.lat = 39.9f;
  r.guiStyle = 1;
  r.birthYear = 1975;
  r.className = G("求财");
  std::snprintf(r.addrName, sizeof r.addrName, "%s", G("北京市-北京,").c_str());
  r.remarkFile = G("张三_200805121428");
  std::snprintf(r.event, sizeof r.event, "%s", G("问财运").c_str());
  r.remarkText = G("好");
  return r;
}

}  // namespace

TEST(RowMapping, CaseToValuesGivesTheLiteralsOfTheExample) {
  MRecordBase b;
  std::vector<AnsiString> v;
  b.CaseToValues(ZhangSan(), v);
  // The position in this list is the column number used by the other tests, for instance 2 for
  // sex, 5 for month to minute and 9 for the coordinates. 116.4f has no exact float value, so six
  // decimals show 116.400002. The two tag columns, 11 and 12, hold one space, not an empty text.
  std::vector<AnsiString> want = {"12",           G("张三"), "1",          G("求财"),        "2008",
                                  "5 12 14 28",   "0 0",     "1 2",        G("北京市-北京,"), "116.400002 39.900002 8",
                                  G("张三_200805121428"), " ", " ", G("问财运"), "0 1 0", "0 0 0 0 0 0", "1975", G("好")};
  EXPECT_EQ(v, want);
}

TEST(RowMapping, ListValuesOfFlagsExtrasAndModes) {
  MRecordBase b;
  TRecordData r = ZhangSan();
  r.male = 7;  // any non-zero is male
  // Like male, lunar is reduced to a flag when written: 2 comes out as "1", which with leap gives
  // "1 1".
  r.lunar = 2;
  r.leap = 1;
  r.addrExtra[0] = 3;
  r.addrExtra[1] = -1;
  r.addrExtra[2] = 5;  // after the first -1: not written
  r.keStyle = 2;
  r.zhanShi = 12;
  // Values above 127 in the first and last of the six places show that neither turns negative on
  // the way to text.
  r.ri1 = 200;
  r.yueJiang2 = 255;
  std::vector<AnsiString> v;
  b.CaseToValues(r, v);
  EXPECT_EQ(v[2], "1");
  EXPECT_EQ(v[6], "1 1");
  EXPECT_EQ(v[7], "1 2 3");
  EXPECT_EQ(v[14], "2 1 12");
  EXPECT_EQ(v[15], "200 0 0 0 0 255");
  // With all five slots filled there is no -1 to stop at, so the writer has to end at the array's
  // bound.
  for (int i = 0; i < 5; ++i) r.addrExtra[i] = 10 + i;
  // The list still holds the first result. Reading the new text at index 7 proves that the call
  // replaces the old values instead of appending to them.
  b.CaseToValues(r, v);
  EXPECT_EQ(v[7], "1 2 10 11 12 13 14");
}

TEST(RowMapping, EmptyRowReadsTheDefaults) {
  MRecordBase b;
  TRecordData r;
  r.panStyle = 1;
  b.ValuesToCase(std::vector<std::string>(18), r);
  EXPECT_EQ(r.id, 0);
  EXPECT_STREQ(r.name, "");
  EXPECT_EQ(r.male, 1);
  EXPECT_EQ(r.className, G("临时保存"));
  EXPECT_EQ(r.date.year, 1900);
  EXPECT_EQ(r.date.month, 1);
  EXPECT_EQ(r.date.day, 1);
  EXPECT_EQ(r.date.hour, 1);
  EXPECT_EQ(r.date.minute, 1);
  EXPECT_EQ(r.lunar, 0);
  EXPECT_EQ(r.leap, 0);
  EXPECT_EQ(r.prov, 0);
  EXPECT_EQ(r.city, 0);
  // An unused slot has to be -1, because that is what ends the list on writing; a 0 would be
  // written out as one more index.
  for (int a : r.addrExtra) EXPECT_EQ(a, -1);
  EXPECT_STREQ(r.addrName, "");
  EXPECT_FLOAT_EQ(r.lon, 120.0f);
  EXPECT_FLOAT_EQ(r.lat, 30.0f);
  EXPECT_EQ(r.remarkFile, " ");
  EXPECT_EQ(std::string(r.event), G("要问的事情。"));
  EXPECT_EQ(r.keStyle + r.guiStyle + r.zhanShi, 0);
  EXPECT_EQ(r.ri1 + r.shi1 + r.yueJiang1 + r.ri2 + r.ganShen2 + r.yueJiang2, 0);
  EXPECT_EQ(r.birthYear, 1978);
  EXPECT_EQ(r.remarkText, G("输入自己的评语："));
  EXPECT_EQ(r.panStyle, 1);  // not stored, left alone
}

TEST(RowMapping, WrittenValuesReadBackToTheSameRecord) {
  MRecordBase b;
  TRecordData in = ZhangSan();
  in.addrExtra[0] = 3;
  in.addrExtra[1] = 4;
  in.lunar = 1;
  in.keStyle = 1;
  in.ri1 = 17;
  in.shi1 = 11;
  std::vector<AnsiString> gbkValues;
  b.CaseToValues(in, gbkValues);
  std::vector<std::string> utf8;
  // CaseToValues gives GBK while ValuesToCase takes UTF-8, so each value is converted in between,
  // as a pass through the database would need.
  for (const auto& s : gbkValues) utf8.push_back(gbk::ToUtf8(s));
  TRecordData out;
  b.ValuesToCase(utf8, out);
  std::vector<AnsiString> again;
  b.CaseToValues(out, again);
  // The round trip is judged by writing the record again. Coordinates survive it because
  // "116.400002" reads back to the float that printed it.
  EXPECT_EQ(again, gbkValues);
  EXPECT_EQ(out.addrExtra[1], 4);
  EXPECT_EQ(out.addrExtra[2], -1);
}

// One column's text and what the record must hold after reading it. The label also becomes part of
// the test's name, so it has to be unique and made of letters, digits or underscores.
struct ColumnCase {
  const char* what;
  int column;
  std::string value;  // UTF-8
  std::function<void(const TRecordData&)> check;
};
// Test listings and failure messages name the case rather than dump its bytes.
void PrintTo(const ColumnCase& c, std::ostream* os) { *os << c.what; }

class ColumnRead : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(ColumnRead, ReadsAsTheTableSays) {
  MRecordBase b;
  // The other 17 columns stay empty and read as their defaults, so a check may also look at fields
  // outside the column under test.
  std::vector<std::string> v(18);
  v[GetParam().column] = GetParam().value;
  TRecordData r;
  b.ValuesToCase(v, r);
  GetParam().check(r);
}

// Sex reads more strictly than it is written: "2" gives 0, though a record with male 7 is written
// as "1". Names are cut at 20 bytes on a character border: twelve two-byte characters keep ten,
// while "a" plus ten of them is 21 bytes and keeps "a" plus nine, 19 bytes.
INSTANTIATE_TEST_SUITE_P(
    Columns, ColumnRead,
    ::testing::Values(
        ColumnCase{"SexZero", 2, "0", [](const TRecordData& r) { EXPECT_EQ(r.male, 0); }},
        ColumnCase{"SexTwo", 2, "2", [](const TRecordData& r) { EXPECT_EQ(r.male, 0); }},
        ColumnCase{"SexNotNumber", 2, "x", [](const TRecordData& r) { EXPECT_EQ(r.male, 1); }},
        ColumnCase{"DateNumTwoParts", 5, "5 12",
                   [](const TRecordData& r) {
                     EXPECT_EQ(r.date.month, 5);
                     EXPECT_EQ(r.date.day, 12);
                     EXPECT_EQ(r.date.hour, 1);
                     EXPECT_EQ(r.date.minute, 1);
                   }},
        ColumnCase{"DateYearNotNumber", 4, "abc", [](const TRecordData& r) { EXPECT_EQ(r.date.year, 1900); }},
        ColumnCase{"DateStyleNotNumberIsOne", 6, "x 0",
                   [](const TRecordData& r) {
                     // A part that is present but no number gives 1 here, whereas an empty column
                     // gives 0 for the same field.
                     EXPECT_EQ(r.lunar, 1);
                     EXPECT_EQ(r.leap, 0);
                   }},
        ColumnCase{"DateStyleOnePart", 6, "1",
                   [](const TRecordData& r) {
                     EXPECT_EQ(r.lunar, 1);
                     EXPECT_EQ(r.leap, 0);
                   }},
        ColumnCase{"AddrIndExtras", 7, "1 2 3",
                   [](const TRecordData& r) {
                     EXPECT_EQ(r.prov, 1);
                     EXPECT_EQ(r.city, 2);
                     EXPECT_EQ(r.addrExtra[0], 3);
                     for (int i = 1; i < 5; ++i) EXPECT_EQ(r.addrExtra[i], -1);
                   }},
        ColumnCase{"AddrNumBoth", 9, "116.4 39.9",
                   [](const TRecordData& r) {
                     EXPECT_FLOAT_EQ(r.lon, 116.4f);
                     EXPECT_FLOAT_EQ(r.lat, 39.9f);
                   }},
        ColumnCase{"AddrNumLonOnly", 9, "116.4",
                   [](const TRecordData& r) {
                     EXPECT_FLOAT_EQ(r.lon, 116.4f);
                     EXPECT_FLOAT_EQ(r.lat, 30.0f);
                   }},
        ColumnCase{"AddrNumBad", 9, "east 8", [](const TRecordData& r) { EXPECT_FLOAT_EQ(r.lon, 120.0f); }},
        ColumnCase{"KeStylePartial", 14, "2",
                   [](const TRecordData& r) {
                     EXPECT_EQ(r.keStyle, 2);
                     EXPECT_EQ(r.guiStyle, 0);
                   }},
        ColumnCase{"BirthYearBad", 16, "19x", [](const TRecordData& r) { EXPECT_EQ(r.birthYear, 1978); }},
        ColumnCase{"NameCutAt20Bytes", 1, "一二三四五六七八九十甲乙",
                   [](const TRecordData& r) { EXPECT_EQ(std::string(r.name), G("一二三四五六七八九十")); }},
        ColumnCase{"NameCutNeverSplitsACharacter", 1, "a一二三四五六七八九十",
                   [](const TRecordData& r) { EXPECT_EQ(std::string(r.name), G("a一二三四五六七八九")); }},
        ColumnCase{"IdText", 0, "12", [](const TRecordData& r) { EXPECT_EQ(r.id, 12); }}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(RowMapping, RowToValuesTakesColumnsByName) {
  MRecordBase b;
  TMapValue row{{"name", "x"}, {"remarkText", "y"}, {"unknown", "z"}};
  std::vector<std::string> v;
  b.RowToValues(row, v);
  // Stops the test on a wrong size, since the lines below index up to 17.
  ASSERT_EQ(v.size(), 18u);
  EXPECT_EQ(v[1], "x");
  EXPECT_EQ(v[17], "y");
  EXPECT_EQ(v[0], "");
}

TEST(RowMapping, SplitText) {
  struct Case {
    std::string in;
    std::vector<std::string> out;
  } cases[] = {
      {"1 2 3", {"1", "2", "3"}},
      {"1  2", {"1", " 2"}},
      {"", {}},
      {" 1 2", {" 1 2"}},
      {"1 2 ", {"1", "2"}},
      {"abc", {"abc"}},
  };
  // A part that would begin with a space takes the rest of the text whole: "1  2" is cut at the
  // first space and leaves " 2", and " 1 2" is not cut at all. A space at the end adds no empty
  // part.
  for (const auto& c : cases) {
    std::vector<AnsiString> list{"stale"};
    MRecordBase::SplitText(c.in, list);
    EXPECT_EQ(list, c.out) << "'" << c.in << "'";
  }
}

TEST(RowMapping, CoordinatesKeepTheDecimalPointUnderAnyLocale) {
  // Copied into a string because a later setlocale call may overwrite the buffer it returns.
  std::string previous = std::setlocale(LC_NUMERIC, nullptr);
  bool switched = false;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
    if (std::setlocale(LC_NUMERIC, name)) {
      switched = true;
      break;
    }
  MRecordBase b;
  std::vector<AnsiString> v;
  TRecordData r = ZhangSan();
  r.lon = -0.5f;
  b.CaseToValues(r, v);
  TRecordData back;
  // Ten values are enough to reach the coordinates at index 9. That text is plain ASCII, so it
  // needs no conversion from GBK first.
  b.ValuesToCase({"", "", "", "", "", "", "", "", "", v[9]}, back);
  // The locale belongs to the whole process, so it is put back before the checks and before
  // another test can run under it.
  std::setlocale(LC_NUMERIC, previous.c_str());
  EXPECT_EQ(v[9], "-0.500000 39.900002 8");
  EXPECT_FLOAT_EQ(back.lon, -0.5f);
  // CTest compiles de_DE into LOCPATH for this test; a run without it may find none.
  if (!switched && std::getenv("LOCPATH") != nullptr) ADD_FAILURE() << "no locale with a decimal comma in LOCPATH";
  if (!switched) std::printf("note: no locale with a decimal comma installed; ran under the C locale\n");
}
