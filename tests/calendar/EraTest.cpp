// Era names: rows that cover a year, era years with offsets, parallel eras, gaps.
#include "calendar/Eras.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace {

// Checks the text GetNianHao builds for a year and the shape of the table of eras. A year covered
// by several rows yields all their texts in one string, joined by a full-width semicolon, and a
// year outside the rows yields an empty one. Table fields are GBK, so they pass through U before
// comparison with the literals.
TEST(Eras, TextsOfKnownYears) {
  struct Case {
    int year;
    const char* text;
  };
  const std::vector<Case> cases = {
      {2024, "[当代] 中国  公历纪元2024年"},
      {1949, "[当代] 中国  公历纪元1949年"},
      {9999, "[当代] 中国  公历纪元9999年"},
      {1912, "[近、现代] 中华民国  民国1年"},
      {1948, "[近、现代] 中华民国  民国37年"},
      // Rows whose era began before them keep counting.
      {905, "[唐]   天佑2年"},
      {907, "[唐]   天佑4年；[五代/梁]   开平1年"},
      {1271, "[南宋]   咸淳7年；[元]   至元8年"},
      {961, "[北宋]   建隆2年"},
      {1, "[西汉]   元始1年"},
      {-148, "[西汉]   中元1年"},
      {1644, "[明]   崇祯17年；[清]   顺治1年"},
  };
  obb_class era;
  for (const Case& c : cases) EXPECT_EQ(U(era.GetNianHao(c.year)), c.text) << c.year;
}

TEST(Eras, SixParallelErasIn532) {
  obb_class era;
  EXPECT_EQ(U(era.GetNianHao(532)),
            "[南朝/梁]   中大通4年；[北朝/北魏]   普泰2年；[北朝/北魏]   中兴2年；"
            "[北朝/北魏]   太昌1年；[北朝/北魏]   永兴1年；[北朝/北魏]   永熙1年");
}

TEST(Eras, YearsNoRowCoversAreEmpty) {
  obb_class era;
  // 177 is a gap of a single year, since 176 and 178 are both covered, and 11948 is one past the
  // last covered year.
  for (int year : {177, -1989, -1988, -1987, -149, -5000, 11948}) {
    EXPECT_EQ(era.GetNianHao(year), "") << year;
  }
  EXPECT_NE(era.GetNianHao(11947), "");
  EXPECT_NE(era.GetNianHao(176), "");
  EXPECT_NE(era.GetNianHao(178), "");
}

TEST(Eras, TableOffsetsAndTexts) {
  const std::vector<NianHaoRow>& rows = NianHaoTable();
  ASSERT_EQ(rows.size(), 430u);
  int withOffset = 0;
  for (const NianHaoRow& r : rows) {
    EXPECT_GT(r.years, 0);
    EXPECT_FALSE(r.dynasty.empty());
    EXPECT_FALSE(r.era.empty());
    // The fields fit the widths of the stored rows (10, 10 and 30 bytes of GBK).
    EXPECT_LE(r.dynasty.size(), 10u);
    EXPECT_LE(r.title.size(), 10u);
    EXPECT_LE(r.personalName.size(), 30u);
    EXPECT_LE(r.era.size(), 10u);
    EXPECT_EQ(r.era.find('?'), std::string::npos) << U(r.era);
    withOffset += r.offset != 0;
  }
  EXPECT_EQ(withOffset, 6);
  EXPECT_EQ(U(rows.back().era), "公历纪元");
  // With 1949 as the first year of this row, the count there is 1 + 1948 = 1949, so era year and
  // calendar year agree.
  EXPECT_EQ(rows.back().offset, 1948);
}

}  // namespace
