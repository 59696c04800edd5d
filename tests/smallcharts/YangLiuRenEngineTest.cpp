// The second small method's engine: dates and pillars, start numbers of the four styles,
// the turned rings, the header lines, and a smoke check of the drawn dial.
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QImage>

#include "smallcharts/Jiangliuren.h"
#include "smallcharts/Yangliuren.h"
#include "support/TestSupport.h"

namespace {

YangLiuRenInput Request(int style, int y, int m, int d, int h, bool leap = false) {
  YangLiuRenInput r;
  r.Style = static_cast<std::uint8_t>(style);
  r.LunarDate = {static_cast<std::int16_t>(y), static_cast<std::int16_t>(m),
                 static_cast<std::int16_t>(d), static_cast<std::int16_t>(h), 0};
  r.Leap = leap ? 1 : 0;
  return r;
}

std::string GzName(int g) {
  static const char* stems[] = {"癸", "甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬"};
  static const char* branches[] = {"亥", "子", "丑", "寅", "卯", "辰", "巳", "午", "未", "申", "酉", "戌"};
  return std::string(stems[g % 10]) + branches[g % 12];
}

// The names of the four rings standing in one sector record, in UTF-8.
std::string SectorText(const MYangLiuRen& e, int record) {
  const YangSector& s = e.Sectors[record];
  return U(YangNames::LiuDaoName()[s.LiuDao] + YangNames::GongPairName()[s.GongPair] +
           YangNames::YangLiuShenName()[s.Spirit] + JiangNames::DiShenName()[s.DiShen]);
}

class YangEngine : public ::testing::Test {
 protected:
  MYangLiuRen e;  // no picture: the computation alone
};

// 2024-02-04 (戊戌) is lunar 2023-12-25; 立春 of 2024 falls at 16:27, and the dial's minute is 0.
// 2024-02-10 is lunar 2024-01-01, a 甲辰 day.
struct PillarCase {
  const char* name;
  YangLiuRenInput in;
  const char* year;
  const char* month;
  const char* day;
  const char* hour;
};

TEST_F(YangEngine, FourPillarsOfTheMoment) {
  const PillarCase cases[] = {
      {"before 立春", Request(0, 2023, 12, 25, 16), "癸卯", "乙丑", "戊戌", "庚申"},
      {"after 立春", Request(0, 2023, 12, 25, 17), "甲辰", "丙寅", "戊戌", "辛酉"},
      {"new year noon", Request(0, 2024, 1, 1, 12), "甲辰", "丙寅", "甲辰", "庚午"},
      {"hour 0", Request(0, 2024, 1, 1, 0), "甲辰", "丙寅", "甲辰", "甲子"},
      {"hour 23 next day", Request(0, 2024, 1, 1, 23), "甲辰", "丙寅", "乙巳", "丙子"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(e.Cast(c.in)) << U(e.ErrorText);
    EXPECT_EQ(GzName(e.YearGz), c.year);
    EXPECT_EQ(GzName(e.MonthGz), c.month);
    EXPECT_EQ(GzName(e.DayGz), c.day);
    EXPECT_EQ(GzName(e.HourGz), c.hour);
  }
}

TEST_F(YangEngine, HourTwentyThreeCountsTheNextLunarDayButKeepsTheSolarDay) {
  ASSERT_TRUE(e.Cast(Request(0, 2024, 1, 1, 23)));
  EXPECT_EQ(e.SolarDate.year, 2024);
  EXPECT_EQ(e.SolarDate.month, 2);
  EXPECT_EQ(e.SolarDate.day, 10);
  EXPECT_EQ(e.Input.LunarDate.month, 1);
  EXPECT_EQ(e.Input.LunarDate.day, 2);
  EXPECT_EQ(U(e.DateLine()), "2024年正月初二子时(2-10)");
  // 时间起课 counts the next day: 1 + 2 = 3 months, day 2.
  const std::array<int, 4> want = {41 % 12, 3, 2, 13 % 12};
  EXPECT_EQ(e.StartNumbers(), want);
}

TEST_F(YangEngine, LeapMonthOfTheDateIsTakenFromTheCalendar) {
  // 2023 had a leap second month: lunar 2023 闰2-01 is 2023-03-22.
  ASSERT_TRUE(e.Cast(Request(0, 2023, 2, 1, 10, true)));
  EXPECT_EQ(e.SolarDate.month, 3);
  EXPECT_EQ(e.SolarDate.day, 22);
  EXPECT_EQ(e.Input.Leap, 1);
  EXPECT_EQ(U(e.DateLine()), "2023年闰二月初一巳时(3-22)");
}

struct FailCase {
  const char* name;
  YangLiuRenInput in;
  const char* message;
};

TEST_F(YangEngine, DatesThatCannotBeUsedAreRefused) {
  // The hour-23 moment of the solar 2300-12-31, as a lunar date.
  MYiDateEx cal;
  DateTimeRec last{};
  const bool lastLeap = cal.SolarToLunar(DateTimeRec{2300, 12, 31, 23, 0}, last);
  YangLiuRenInput lastDay = Request(0, last.year, last.month, last.day, 23, lastLeap);
  YangLiuRenInput lastDayNoon = lastDay;
  lastDayNoon.LunarDate.hour = 22;

  const FailCase cases[] = {
      {"leap month the year lacks", Request(0, 2024, 2, 1, 10, true), "不存在这个农历日期，无法转换到公历！"},
      {"day 30 of a short month", Request(0, 2024, 1, 30, 10), "不存在这个农历日期，无法转换到公历！"},
      {"lunar 2300 ends in solar 2301", Request(0, 2300, 12, 29, 10), "时间越界，年份在1800 - 2300之间"},
      {"hour 23 of 2300-12-31", lastDay, "时间越界，年份在1800 - 2300之间"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(e.Cast(c.in));
    EXPECT_EQ(U(e.ErrorText), c.message);
  }
  // One hour earlier on that day still casts, and a success clears the old message.
  EXPECT_TRUE(e.Cast(lastDayNoon)) << U(e.ErrorText);
  EXPECT_TRUE(e.ErrorText.empty());
}

struct StartCase {
  const char* name;
  YangLiuRenInput in;
  std::array<int, 4> start;
  const char* tag;
};

YangLiuRenInput WithNumbers(int a, int b, int c, int d) {
  YangLiuRenInput r = Request(2, 2024, 1, 1, 12);
  r.Numbers[0] = static_cast<std::int16_t>(a);
  r.Numbers[1] = static_cast<std::int16_t>(b);
  r.Numbers[2] = static_cast<std::int16_t>(c);
  r.Numbers[3] = static_cast<std::int16_t>(d);
  return r;
}

YangLiuRenInput WithNumber(int n) {
  YangLiuRenInput r = Request(3, 2024, 1, 1, 12);
  r.Number = static_cast<std::int16_t>(n);
  return r;
}

TEST_F(YangEngine, StartNumbersOfTheFourStyles) {
  // Lunar 2024-01-15 12h is 2024-02-24: year 甲辰 (41), month 丙寅 (3), day 戊午 (55),
  // hour 戊午 (55).
  const StartCase cases[] = {
      {"时间起课", Request(0, 2024, 1, 15, 12), {41 % 12, 3, 3, 55 % 12}, "【时间起课】"},
      {"八字起课", Request(1, 2024, 1, 15, 12), {41 % 12, 3, 55 % 12, 55 % 12}, "【八字起课】"},
      {"时间起课 twelfth month", Request(0, 2023, 12, 24, 12), {40 % 12, 2, 0, 43 % 12}, "【时间起课】"},
      {"随机起课", WithNumbers(12, 6, 1, 7), {0, 6, 1, 7}, "【随机起课:12-6-1-7】"},
      {"报数起课 1234", WithNumber(1234), {1, 2, 3, 4}, "【报数起课:1234】"},
      {"报数起课 42", WithNumber(42), {10, 10, 4, 2}, "【报数起课:0042】"},
      {"报数起课 9080", WithNumber(9080), {9, 10, 8, 10}, "【报数起课:9080】"},
      {"报数起课 0", WithNumber(0), {10, 10, 10, 10}, "【报数起课:0000】"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(e.Cast(c.in)) << U(e.ErrorText);
    EXPECT_EQ(e.StartNumbers(), c.start);
    EXPECT_EQ(U(e.StyleTag()), c.tag);
  }
}

TEST_F(YangEngine, PillarLineNamesTheFourPillars) {
  ASSERT_TRUE(e.Cast(Request(1, 2024, 1, 15, 12)));
  EXPECT_EQ(U(e.PillarLine()), "甲辰年 丙寅月 戊午日 戊午时");
  EXPECT_EQ(U(e.DateLine()), "2024年正月十五午时(2-24)");
}

TEST_F(YangEngine, Number1234TurnsTheRingsAsOnTheDial) {
  ASSERT_TRUE(e.Cast(WithNumber(1234)));
  // Record 1 is the top sector (１子午７), record 2 the next one clockwise (２丑未８).
  EXPECT_EQ(SectorText(e, 1), "人道福父勾陈赤口");
  EXPECT_EQ(SectorText(e, 2), "修罗事命玄武小吉");
  EXPECT_EQ(SectorText(e, 0), "鬼道驿子白虎速喜");
  EXPECT_EQ(U(YangNames::YangSectorLabel()[1]), "１子午７");
}

// The sector record holding the first item of each ring.
struct FirstItemCase {
  const char* name;
  YangLiuRenInput in;
  std::array<int, 4> record;
};

TEST_F(YangEngine, FirstItemOfEachRingStandsInTheSectorOfItsStartNumber) {
  const FirstItemCase cases[] = {
      {"12 6 1 7", WithNumbers(12, 6, 1, 7), {0, 0, 1, 1}},
      {"11 5 4 10", WithNumbers(11, 5, 4, 10), {5, 5, 4, 4}},
      {"报数 42", WithNumber(42), {4, 4, 4, 2}},
      {"时间起课 2024-01-15 12h", Request(0, 2024, 1, 15, 12), {5, 3, 3, 1}},
      {"八字起课 2024-01-15 12h", Request(1, 2024, 1, 15, 12), {5, 3, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(e.Cast(c.in)) << U(e.ErrorText);
    const YangSector& s0 = e.Sectors[c.record[0]];
    const YangSector& s1 = e.Sectors[c.record[1]];
    const YangSector& s2 = e.Sectors[c.record[2]];
    const YangSector& s3 = e.Sectors[c.record[3]];
    EXPECT_EQ(s0.LiuDao, 0);
    EXPECT_EQ(s1.GongPair, 0);
    EXPECT_EQ(s2.Spirit, 0);
    EXPECT_EQ(s3.DiShen, 0);
    // The items follow clockwise: record r + 1 holds the next item.
    EXPECT_EQ(e.Sectors[(c.record[0] + 1) % 6].LiuDao, 1);
    EXPECT_EQ(e.Sectors[(c.record[3] + 5) % 6].DiShen, 5);
  }
}

TEST_F(YangEngine, FailedCastClearsTheRings) {
  ASSERT_TRUE(e.Cast(WithNumber(1234)));
  EXPECT_FALSE(e.Cast(Request(0, 2024, 2, 1, 10, true)));
  for (const auto& s : e.Sectors) EXPECT_EQ(s.LiuDao + s.GongPair + s.Spirit + s.DiShen, 0);
}

// ---- the drawn dial ----

int CountNotWhite(const QImage& img, QRect r) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (img.pixel(x, y) != qRgb(255, 255, 255)) ++n;
  return n;
}

class YangDial : public ::testing::Test {
 protected:
  void SetUp() override {
    img = QImage(617, 521, QImage::Format_RGB32);
    img.fill(Qt::black);
    e.Init(&img);
  }
  QImage img;
  MYangLiuRen e;
};

TEST_F(YangDial, DrawsASquareDialBelowTheHeader) {
  ASSERT_TRUE(e.Cast(WithNumber(1234)));
  EXPECT_GT(e.CharW, 0);
  EXPECT_GT(e.CharH, 0);
  EXPECT_EQ(e.Top, e.CharH);
  EXPECT_EQ(e.Bottom, 521 - e.CharH);
  EXPECT_EQ(e.Right - e.Left, e.Bottom - e.Top);
  EXPECT_EQ(e.Radius, (e.Right - e.Left) / 2);
  EXPECT_EQ(e.CenterX, e.Left + e.Radius);
  // Cleared white, with the circles, separators and texts drawn on it.
  EXPECT_EQ(img.pixel(616, 520), qRgb(255, 255, 255));
  EXPECT_GT(CountNotWhite(img, QRect(e.Left, e.Top, e.Right - e.Left, e.Bottom - e.Top)), 2000);
  // The header at the top right and the title at the top left.
  EXPECT_GT(CountNotWhite(img, QRect(617 - 15 * e.CharW, 0, 15 * e.CharW - 1, e.CharH * 3)), 100);
  EXPECT_GT(CountNotWhite(img, QRect(0, 0, 6 * e.CharW, e.CharH)), 50);
  // The separator of sector 0 runs from the centre towards 3 o'clock.
  EXPECT_EQ(img.pixel(e.CenterX + e.Radius / 2 + 3, e.CenterY), qRgb(0, 0, 0));
}

TEST_F(YangDial, TiltTurnsTheCharacters) {
  YangLiuRenInput in = WithNumber(1234);
  ASSERT_TRUE(e.Cast(in));
  const QImage upright = img.copy();
  in.Tilt = 2;
  ASSERT_TRUE(e.Cast(in));
  EXPECT_NE(upright, img);
  // The circles stay where they were: the outer ring at 3 o'clock is in both.
  EXPECT_EQ(img.pixel(e.CenterX + e.Radius - 1, e.CenterY + 5), upright.pixel(e.CenterX + e.Radius - 1, e.CenterY + 5));
}

TEST_F(YangDial, FailedCastLeavesThePictureAlone) {
  ASSERT_TRUE(e.Cast(WithNumber(1234)));
  const QImage before = img.copy();
  EXPECT_FALSE(e.Cast(Request(0, 2024, 2, 1, 10, true)));
  EXPECT_EQ(before, img);
}

TEST_F(YangDial, PictureBackFillsTheCirclesWithTheTextures) {
  TempProgramDir dir;
  QDir().mkpath(QString::fromStdString(dir.file("resources")));
  const QRgb colours[5] = {qRgb(200, 0, 0), qRgb(0, 200, 0), qRgb(0, 0, 200), qRgb(200, 200, 0),
                           qRgb(0, 200, 200)};
  for (int k = 0; k < 5; ++k) {
    QImage texture(9 + k, 7 + k, QImage::Format_RGB32);
    texture.fill(colours[k]);
    ASSERT_TRUE(texture.save(QString::fromStdString(MYangLiuRen::TextureFile(k)), "BMP"));
  }
  // Pixels of a colour just below the 3 o'clock separator, in the band of circle k.
  auto inBand = [&](int k) {
    const float inner = k == 0 ? 0.0f : YangNames::RingRadius[k - 1];
    const int rho = static_cast<int>(e.Radius * (inner + YangNames::RingRadius[k]) / 2);
    int n = 0;
    for (int y = e.CenterY + 3; y <= e.CenterY + 5; ++y)
      for (int x = e.CenterX + rho - 2; x <= e.CenterX + rho + 2; ++x)
        if (img.pixel(x, y) == colours[k]) ++n;
    return n;
  };
  YangLiuRenInput in = WithNumber(1234);
  in.PictureBack = true;
  ASSERT_TRUE(e.Cast(in));
  // Each smaller disc covers the middle of the one before.
  for (int k = 0; k < 5; ++k) EXPECT_GT(inBand(k), 0) << "circle " << k;
  // The separators are white on the textures.
  EXPECT_EQ(img.pixel(e.CenterX + e.Radius / 2 + 3, e.CenterY), qRgb(255, 255, 255));
  // Without the option the circles are outlines on white.
  in.PictureBack = false;
  ASSERT_TRUE(e.Cast(in));
  for (int k = 0; k < 5; ++k) EXPECT_EQ(inBand(k), 0) << "circle " << k;
}

}  // namespace

namespace {

// The longest header lines the inputs allow, drawn in 宋体 bold at 12 points (16 pixels),
// keep their ink inside the picture: with a face whose digits are wider than half a
// Chinese character they run past the right edge. (The closing 】 of the style tag has
// its ink on the left of its cell, so its blank half may lie beyond the edge.)
TEST_F(YangDial, LongestHeaderLinesEndInsideThePicture) {
  ASSERT_TRUE(e.Cast(WithNumbers(12, 12, 12, 12)));
  e.Input.LunarDate = {2300, 12, 29, 22, 0};
  e.Input.Leap = 1;
  e.HourGz = 48;  // a 亥 hour
  e.SolarDate = {2300, 12, 31, 22, 0};
  img.fill(Qt::black);
  e.Draw();
  const struct {
    const char* text;
    AnsiString drawn;
    const char* lead;  // what stands before the text on its line
  } lines[] = {
      {"2300年闰十二月廿九亥时(12-31)", e.DateLine(), ""},
      {"【随机起课:12-12-12-12】", e.StyleTag(), "国干支 "},
  };
  QFont f(QString::fromUtf8("宋体"));
  f.setPixelSize(16);
  f.setBold(true);
  const QFontMetrics m(f);
  const int x = img.width() - 15 * m.horizontalAdvance(QString::fromUtf8("国"));
  for (const auto& l : lines) {
    SCOPED_TRACE(l.text);
    ASSERT_EQ(U(l.drawn), l.text);
    const int start = x + m.horizontalAdvance(QString::fromUtf8(l.lead));
    EXPECT_LE(start + m.tightBoundingRect(QString::fromUtf8(l.text)).right(), img.width() - 1);
  }
  for (int y = 0; y < e.Top; ++y) EXPECT_EQ(img.pixel(img.width() - 1, y), qRgb(255, 255, 255)) << y;
}

}  // namespace
