// The Windows Chinese faces map to installed Simplified Chinese faces: the face each one
// resolves to, the glyphs drawn for Han characters (also by faces that have none), 宋体's
// ASCII at half the width of a Chinese character, and the faces a printed page embeds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QLocale>
#include <QRawFont>
#include <QTextLayout>

#include "PrintToPdf.h"
#include "platform/qt/ChineseFonts.h"
#include "support/TestSupport.h"

namespace {

// The families whose glyphs draw the text in the font, in the order of their runs.
QStringList GlyphFamilies(const QString& text, const QFont& font) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  QStringList families;
  for (const QGlyphRun& run : layout.glyphRuns()) families << run.rawFont().familyName();
  return families;
}

TEST(ChineseFontsTest, EveryWindowsFaceResolvesToItsFirstInstalledStandIn) {
  for (const cnfont::FaceMapping& m : cnfont::FaceMappings()) {
    SCOPED_TRACE(m.windowsFace);
    QFont f(QString::fromUtf8(m.windowsFace));
    f.setPixelSize(14);
    EXPECT_EQ(QFontInfo(f).family().toLower(), m.faces.first().toLower());
  }
}

TEST(ChineseFontsTest, HanGlyphsComeFromSimplifiedChineseFaces) {
  // 骨 and 直 are drawn differently by the Japanese faces. A face with no Han glyphs at
  // all (the application's Latin default, an unknown name) falls back to the SC sans face,
  // not to a Japanese or a Kai face.
  const QString text = QString::fromUtf8("骨直角");
  const struct {
    const char* name;
    QFont font;
    const char* family;
  } cases[] = {
      {"宋体", QFont(QString::fromUtf8("宋体")), "AR PL UMing CN"},
      {"楷体_GB2312", QFont(QString::fromUtf8("楷体_GB2312")), "AR PL UKai CN"},
      {"黑体", QFont(QString::fromUtf8("黑体")), "Noto Sans CJK SC"},
      {"application font", QApplication::font(), "Noto Sans CJK SC"},
      {"DejaVu Sans", QFont(QStringLiteral("DejaVu Sans")), "Noto Sans CJK SC"},
      {"unknown face", QFont(QStringLiteral("No Such Face 9")), "Noto Sans CJK SC"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QStringList families = GlyphFamilies(text, c.font);
    ASSERT_FALSE(families.isEmpty());
    for (const QString& fam : families)
      EXPECT_EQ(fam.toLower().toStdString(), QString::fromUtf8(c.family).toLower().toStdString());
  }
}

TEST(ChineseFontsTest, SongTiAsciiIsHalfAChineseCharacter) {
  // The columns padded with blanks (names of 12 and 8 bytes) line up only so.
  for (int px : {12, 14, 16, 18, 20, 24})
    for (bool bold : {false, true}) {
      SCOPED_TRACE(testing::Message() << px << " px" << (bold ? " bold" : ""));
      QFont f(QString::fromUtf8("宋体"));
      f.setPixelSize(px);
      f.setBold(bold);
      const QFontMetrics m(f);
      const int han = m.horizontalAdvance(QString::fromUtf8("甲"));
      EXPECT_EQ(han, px);
      for (const char* ascii : {"a", "1", " ", "W", ":"})
        EXPECT_EQ(2 * m.horizontalAdvance(QLatin1String(ascii)), han) << ascii;
      EXPECT_EQ(m.horizontalAdvance(QString::fromUtf8("甲乙  ")), m.horizontalAdvance(QString::fromUtf8("甲乙丙")));
    }
}

// The dark pixels of a text drawn in a font, black on white.
int Ink(const QString& text, const QFont& font) {
  const QFontMetrics m(font);
  QImage img(m.horizontalAdvance(text) + 2 * m.height(), 2 * m.height(), QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setFont(font);
  p.setPen(Qt::black);
  p.drawText(m.height(), m.height() + m.ascent() / 2, text);
  p.end();
  int ink = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) ink += 255 - qGray(img.pixel(x, y));
  return ink;
}

// Whether the face file behind a glyph run is the named one (its name table, UTF-16).
bool FileNames(const QRawFont& raw, const char* name) {
  QByteArray utf16;
  for (const char* c = name; *c; ++c) utf16 += '\0', utf16 += *c;
  return raw.fontTable("name").contains(utf16);
}

// 宋体 and the faces drawn like it have no bold of their own: bold is the same Ming face
// made heavier, as on screen so on a printed page, whose pixels are many times smaller,
// and it keeps the widths the padded columns rely on.
TEST(ChineseFontsTest, BoldMingFacesAreTheMingFaceMadeHeavier) {
  const QString text = QString::fromUtf8("甲子年月日时分");
  for (const char* face : {"宋体", "新宋体", "仿宋"})
    for (int px : {14, 16, 28, 64, 200}) {
      SCOPED_TRACE(testing::Message() << face << " " << px << " px");
      QFont regular(QString::fromUtf8(face));
      regular.setPixelSize(px);
      QFont bold = regular;
      bold.setBold(true);
      QTextLayout layout(text, bold);
      layout.beginLayout();
      layout.createLine();
      layout.endLayout();
      ASSERT_FALSE(layout.glyphRuns().isEmpty());
      for (const QGlyphRun& run : layout.glyphRuns()) EXPECT_TRUE(FileNames(run.rawFont(), "AR PL UMing CN"));
      EXPECT_GT(Ink(text, bold), Ink(text, regular) * 11 / 10);
      EXPECT_EQ(QFontMetrics(bold).horizontalAdvance(text), QFontMetrics(regular).horizontalAdvance(text));
    }
}

TEST(ChineseFontsTest, ApplicationSpeaksSimplifiedChinese) {
  EXPECT_EQ(QLocale().name(), QStringLiteral("zh_CN"));
}

// A printed page embeds the mapped faces, not a Japanese fallback.
TEST(ChineseFontsTest, PrintedPdfEmbedsTheMappedFaces) {
  TempProgramDir dir;
  const struct {
    const char* face;
    const char* embedded;  // the face's PostScript name
  } cases[] = {{"宋体", "/UMingCN"}, {"楷体_GB2312", "/UKaiCN"}, {"黑体", "/NotoSansCJKsc"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.face);
    TRichEdit edit;
    edit.SetFontName(G(c.face));
    edit.LinesAdd(G("骨直角"));
    dlg::TDialogScript script;
    const std::string pdf = PrintToPdf(script, edit, dir.file("out.pdf"));
    EXPECT_NE(pdf.find(c.embedded), std::string::npos);
    EXPECT_EQ(pdf.find("CJKjp"), std::string::npos);  // Noto Sans CJK JP
  }
}

}  // namespace
