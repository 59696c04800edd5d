// The shipped circle textures of the 小六壬二 dial: their sizes and format, the contrast
// of the colours the dial writes over them, and the dial with textures present, missing
// or unreadable.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Files.h"
#include "smallcharts/Yangliuren.h"
#include "support/TestSupport.h"

namespace {

std::string Shipped(int k) { return std::string(SHIPPED_DIR) + "resources/yang" + std::to_string(k) + ".bmp"; }

// Relative luminance of an sRGB colour (0 black .. 1 white).
double Luminance(QRgb c) {
  auto lin = [](int v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(qRed(c)) + 0.7152 * lin(qGreen(c)) + 0.0722 * lin(qBlue(c));
}

double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// The poorest contrast of a text colour against any pixel of a texture.
double WorstContrast(const QImage& texture, QRgb text) {
  const double lt = Luminance(text);
  double worst = 100;
  for (int y = 0; y < texture.height(); ++y)
    for (int x = 0; x < texture.width(); ++x) worst = std::min(worst, Contrast(lt, Luminance(texture.pixel(x, y))));
  return worst;
}

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kRed = qRgb(255, 0, 0);

TEST(RingTexture, ShippedTexturesHaveTheSizesOfTheDialAs24BitBitmaps) {
  const QSize sizes[5] = {{16, 7}, {9, 12}, {19, 17}, {26, 16}, {22, 22}};
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    std::string bytes;
    ASSERT_TRUE(files::ReadFile(Shipped(k), bytes));
    ASSERT_GE(bytes.size(), 54u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(static_cast<unsigned char>(bytes[28]), 24) << "bits per pixel";
    QImage img(QString::fromStdString(Shipped(k)));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.size(), sizes[k]);
  }
}

// White separators cross every disc; each disc also carries its ring's names in the colour
// the dial gives them with the picture background.
TEST(RingTexture, TextOnEveryTextureReachesThreeToOne) {
  struct Case {
    const char* what;
    int k;
    QRgb text;
  };
  const Case cases[] = {
      {"separators on the centre", 0, kWhite}, {"separators on the spirits", 1, kWhite},
      {"palace pairs", 2, kWhite},             {"separators on the 六道", 3, kWhite},
      {"separators on the labels", 4, kWhite}, {"palace names", 0, kBlack},
      {"spirits", 1, kBlack},                  {"六道 names", 3, kRed},
      {"sector labels", 4, kBlack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QImage texture(QString::fromStdString(Shipped(c.k)));
    ASSERT_FALSE(texture.isNull());
    const double worst = WorstContrast(texture, c.text);
    EXPECT_GE(worst, 3.0) << "texture " << c.k << " worst contrast " << worst;
  }
}

class TexturedDial : public ::testing::Test {
 protected:
  TexturedDial() {
    files::ForceDirectories(dir.file("resources"));
    for (int k = 0; k < 5; ++k) files::CopyFile(Shipped(k), MYangLiuRen::TextureFile(k));
    e.Init(&img);
    in.Style = YangStyleNumber;
    in.LunarDate = DateTimeRec{2024, 1, 1, 12, 0};
    in.Number = 1234;
  }
  QImage Cast(bool back) {
    in.PictureBack = back;
    EXPECT_TRUE(e.Cast(in));
    return img.copy();
  }
  // Pixels of the band between two circles (fractions of the radius), away from the
  // separators, counted by a test of their colour.
  template <class Test>
  int InBand(const QImage& p, float inner, float outer, Test test) const {
    int n = 0;
    for (int y = e.CenterY - e.Radius; y <= e.CenterY + e.Radius; ++y)
      for (int x = e.CenterX - e.Radius; x <= e.CenterX + e.Radius; ++x) {
        const double dx = x - e.CenterX, dy = e.CenterY - y;
        const double r = std::hypot(dx, dy) / e.Radius;
        if (r < inner + 0.02 || r > outer - 0.02) continue;
        double deg = std::atan2(dy, dx) * 180 / M_PI;
        if (deg < 0) deg += 360;
        const double off = std::fmod(deg, 60.0);
        if (off < 4 || off > 56) continue;
        if (test(p.pixel(x, y))) ++n;
      }
    return n;
  }

  TempProgramDir dir;
  QImage img{617, 521, QImage::Format_RGB32};
  MYangLiuRen e;
  YangLiuRenInput in;
};

TEST_F(TexturedDial, PalacePairsStandOutFromTheirTexture) {
  const QImage p = Cast(true);
  QImage texture(QString::fromStdString(Shipped(2)));
  auto light = [](QRgb c) { return Luminance(c) > 0.8; };
  auto ground = [](QRgb c) { return Luminance(c) < 0.3; };
  // The band of the palace pairs is textured, and the white names are drawn on it.
  const int names = InBand(p, 0.4f, 0.6f, light);
  const int textured = InBand(p, 0.4f, 0.6f, ground);
  EXPECT_GT(textured, 10 * names) << "the band carries the texture";
  EXPECT_GT(names, 100) << "the six names show as light pixels";
  // The 六道 names (red) differ from their ink-blue ground as well.
  EXPECT_GT(InBand(p, 0.6f, 0.8f, [](QRgb c) { return qRed(c) > 180 && qGreen(c) < 90; }), 100);
}

TEST_F(TexturedDial, AMissingOrUnreadableTextureGivesThePlainDial) {
  const QImage plain = Cast(false);
  auto dark = [](QRgb c) { return Luminance(c) < 0.5; };
  const int plainNames = InBand(plain, 0.4f, 0.6f, dark);
  ASSERT_GT(plainNames, 100) << "the plain dial writes the palace pairs in red and blue";
  struct Case {
    const char* what;
    int k;
    bool garbage;  // else removed
  };
  const Case cases[] = {
      {"centre removed", 0, false},
      {"palace-pair ring removed", 2, false},
      {"outer ring unreadable", 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = MYangLiuRen::TextureFile(c.k);
    if (c.garbage)
      ASSERT_TRUE(files::WriteFile(path, "not a bitmap"));
    else
      ASSERT_TRUE(files::DeleteFile(path));
    const QImage back = Cast(true);
    EXPECT_EQ(back, plain) << "circles plain, separators and names in their usual colours";
    EXPECT_EQ(InBand(back, 0.4f, 0.6f, dark), plainNames);
    ASSERT_TRUE(files::CopyFile(Shipped(c.k), path));
    EXPECT_NE(Cast(true), plain) << "with every texture back the background returns";
  }
}

}  // namespace
