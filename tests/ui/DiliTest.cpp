// The shipped place table: one section per province of the province table, each value in
// the "degrees:minutes*degrees:minutes" form, and every place inside its province's rough
// longitude and latitude box.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "calendar/NameTables.h"
#include "platform/Files.h"
#include "platform/IniFile.h"
#include "support/TestSupport.h"

namespace {

// The path hangs on how the compiler was given this source: "tests/ui/DiliTest.cpp" yields
// "tests/ui/../../resources/program/dat/dili.ini". The tail is appended without a separator, so
// the folder part has to keep its trailing one.
std::string ShippedTable() {
  std::string here = __FILE__;  // .../tests/ui/DiliTest.cpp
  return files::ExtractFilePath(here) + "../../resources/program/dat/dili.ini";
}

struct Box {
  double lonMin, lonMax, latMin, latMax;  // degrees east and north
};

// Rough extents of the provinces (main territory, a few tenths of a degree of margin).
const std::map<std::string, Box>& Boxes() {
  // The keys go through G so that they are GBK bytes, the same as the section names read from the
  // table; a plain UTF-8 literal would not match them. The 34 entries are also the limit for
  // section names in the first test.
  static const std::map<std::string, Box> boxes = {
      {G("福建省"), {115.8, 120.8, 23.4, 28.4}},  {G("北京市"), {115.4, 117.6, 39.4, 41.1}},
      {G("天津市"), {116.7, 118.1, 38.5, 40.3}},  {G("河北省"), {113.4, 119.9, 36.0, 42.7}},
      {G("山西省"), {110.2, 114.6, 34.5, 40.8}},  {G("内蒙古"), {97.1, 126.1, 37.4, 53.4}},
      {G("辽宁省"), {118.8, 125.8, 38.7, 43.5}},  {G("吉林省"), {121.6, 131.4, 40.8, 46.4}},
      {G("黑龙江省"), {121.1, 135.1, 43.4, 53.6}}, {G("上海市"), {120.8, 122.2, 30.6, 31.9}},
      {G("江苏省"), {116.3, 121.9, 30.7, 35.2}},  {G("浙江省"), {118.0, 123.0, 27.0, 31.2}},
      {G("安徽省"), {114.8, 119.7, 29.4, 34.7}},  {G("江西省"), {113.5, 118.5, 24.5, 30.1}},
      {G("山东省"), {114.8, 122.8, 34.3, 38.4}},  {G("河南省"), {110.3, 116.7, 31.3, 36.4}},
      {G("湖北省"), {108.3, 116.2, 29.0, 33.3}},  {G("湖南省"), {108.7, 114.3, 24.6, 30.2}},
      {G("广东省"), {109.6, 117.4, 20.1, 25.6}},  {G("广西"), {104.4, 112.1, 20.9, 26.4}},
      {G("海南省"), {108.6, 111.1, 18.1, 20.2}},  {G("四川省"), {97.3, 108.6, 26.0, 34.4}},
      {G("重庆市"), {105.2, 110.2, 28.1, 32.3}},  {G("贵州省"), {103.6, 109.6, 24.6, 29.3}},
      {G("云南省"), {97.5, 106.2, 21.1, 29.3}},   {G("西藏"), {78.4, 99.2, 26.8, 36.5}},
      {G("陕西省"), {105.4, 111.3, 31.7, 39.6}},  {G("甘肃省"), {92.2, 108.8, 32.5, 42.8}},
      {G("青海省"), {89.4, 103.1, 31.6, 39.2}},   {G("宁夏"), {104.2, 107.7, 35.2, 39.4}},
      {G("新疆"), {73.5, 96.4, 34.3, 49.2}},      {G("台湾省"), {119.3, 122.1, 21.8, 25.4}},
      {G("香港"), {113.8, 114.5, 22.1, 22.6}},    {G("澳门"), {113.5, 113.65, 22.05, 22.25}},
  };
  return boxes;
}

// "d:m" as the editor checks it: whole decimal numbers, minutes 0..59.
bool ParseDegMin(const std::string& s, int& deg, int& min) {
  const std::size_t colon = s.find(':');
  // An empty half has to be refused here: strtol gives 0 for an empty string and leaves end on the
  // terminator, so ":5" or "119:" would otherwise pass as zero.
  if (colon == std::string::npos || colon == 0 || colon + 1 == s.size()) return false;
  char* end = nullptr;
  const std::string d = s.substr(0, colon), m = s.substr(colon + 1);
  deg = static_cast<int>(std::strtol(d.c_str(), &end, 10));
  // strtol stops at the first character it cannot use, so anything left over, as in "26x", makes
  // the half invalid.
  if (*end) return false;
  min = static_cast<int>(std::strtol(m.c_str(), &end, 10));
  if (*end) return false;
  return min >= 0 && min <= 59;
}

TEST(DiliTableTest, EveryProvinceHasItsSectionAndNoOtherSectionStands) {
  TIniFile ini(ShippedTable());
  ASSERT_TRUE(files::FileExists(ShippedTable()));
  const auto sections = ini.ReadSections();
  // The count and the two loops work together: each province must have a filled section, and each
  // section found must be a known province.
  EXPECT_EQ(sections.size(), 34u);
  for (int i = 0; i < 34; ++i) {
    const std::string name = CommonNames::ProvinceName[i];
    EXPECT_FALSE(ini.ReadSection(name).empty()) << U(name);
    EXPECT_TRUE(Boxes().count(name)) << U(name);
  }
  for (const auto& s : sections) {
    EXPECT_TRUE(Boxes().count(s)) << U(s);
  }
  // The first province's first place, as the place editor opens on it.
  const auto fujian = ini.ReadSection(CommonNames::ProvinceName[0]);
  ASSERT_FALSE(fujian.empty());
  EXPECT_EQ(fujian[0], G("福州"));
  // Longitude comes first. 119:18 is 119 + 18/60 = 119.3 and 26:5 is about 26.08, both inside the
  // box of this province.
  EXPECT_EQ(ini.ReadString(CommonNames::ProvinceName[0], fujian[0], ""), "119:18*26:5");
}

TEST(DiliTableTest, EveryPlaceLiesInsideItsProvince) {
  TIniFile ini(ShippedTable());
  int places = 0;
  for (const auto& [province, box] : Boxes()) {
    for (const std::string& key : ini.ReadSection(province)) {
      SCOPED_TRACE(U(province) + " " + U(key));
      const std::string v = ini.ReadString(province, key, "");
      const std::size_t star = v.find('*');
      // This has to stop the test, because the substr calls below need a real position for the
      // star.
      ASSERT_NE(star, std::string::npos);
      int lonD = 0, lonM = 0, latD = 0, latM = 0;
      ASSERT_TRUE(ParseDegMin(v.substr(0, star), lonD, lonM));
      ASSERT_TRUE(ParseDegMin(v.substr(star + 1), latD, latM));
      // Writing the numbers back catches what strtol lets through, such as leading zeros, blanks
      // or a plus sign: "026:05" parses as 26 and 5 but comes back as "26:5".
      EXPECT_EQ(v, std::to_string(lonD) + ":" + std::to_string(lonM) + "*" + std::to_string(latD) + ":" +
                       std::to_string(latM));  // the editor's "%d:%d*%d:%d"
      // Dividing by 60.0 keeps the fraction; with an integer 60 each value of minutes from 0 to 59
      // would become 0.
      const double lon = lonD + lonM / 60.0, lat = latD + latM / 60.0;
      EXPECT_GE(lon, box.lonMin);
      EXPECT_LE(lon, box.lonMax);
      EXPECT_GE(lat, box.latMin);
      EXPECT_LE(lat, box.latMax);
      EXPECT_LE(key.size(), 10u);  // the editor's name field holds 10 bytes
      ++places;
    }
  }
  // Without this the test would pass on an empty table, since the inner loop would check nothing.
  EXPECT_GT(places, 34);
}

TEST(DiliTableTest, FileIsGbkWithCrLfLines) {
  std::string data;
  ASSERT_TRUE(files::ReadFile(ShippedTable(), data));
  EXPECT_NE(data.find(G("[福建省]") + "\r\n"), std::string::npos);
  EXPECT_EQ(data.find("\xEF\xBB\xBF"), std::string::npos);  // no UTF-8 mark
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (data[i] == '\n') {
      // The test on i comes first so that a line feed at the very start of the file fails without
      // reading before the data.
      ASSERT_TRUE(i > 0 && data[i - 1] == '\r') << i;
    }
  }
  // This builds on U putting the Unicode replacement character, EF BF BD in UTF-8, where bytes
  // cannot be converted.
  EXPECT_EQ(U(data).find("\xEF\xBF\xBD"), std::string::npos);  // every byte pair is GBK
}

}  // namespace
