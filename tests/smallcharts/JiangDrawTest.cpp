// The plate drawing of the first small method, seen through a canvas that records every
// call (with fixed font metrics), and once on a real picture with its file output.
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <QFile>
#include <QImage>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/qt/Dialogs.h"
#include "smallcharts/Jiangliuren.h"
#include "smallcharts/UntJiangLiuRen.h"
#include "support/TestSupport.h"

namespace {

// Fixed metrics: a byte of text is size / 2 wide, so "国" is `size` wide; a line is size + 4.
struct TRecordingCanvas : MJiangCanvas {
  // A record copies the size and colour in force at the call, because the drawing changes the font
  // between texts and the canvas itself only knows the latest one.
  struct Text {
    int x, y, size;
    TJiangColor color;
    std::string text;
  };
  struct Rect {
    int x1, y1, x2, y2;
    // The two flags tell a filled area from an outline, which is how the selection fill is picked
    // out later.
    bool brushSolid;
    TJiangColor brush;
    bool penSolid;
  };
  int w = 585, h = 545;
  int size = 0;
  bool bold = false;
  TJiangColor font = 0, brush = 0, pen = 0;
  bool brushSolid = true, penSolid = true;
  std::vector<Text> texts;
  std::vector<Rect> rects;

  int Width() const override { return w; }
  int Height() const override { return h; }
  void SetFont(const std::string&, int s, bool b) override { size = s, bold = b; }
  void SetFontSize(int s) override { size = s; }
  void SetFontColor(TJiangColor c) override { font = c; }
  void SetBrush(TJiangColor c, bool solid) override { brush = c, brushSolid = solid; }
  void SetPen(TJiangColor c, int, bool solid) override { pen = c, penSolid = solid; }
  void SetPenWidth(int) override {}
  void Rectangle(int x1, int y1, int x2, int y2) override {
    rects.push_back({x1, y1, x2, y2, brushSolid, brush, penSolid});
  }
  void MoveTo(int, int) override {}
  void LineTo(int, int) override {}
  void TextOut(int x, int y, const std::string& t) override { texts.push_back({x, y, size, font, t}); }
  // Multiplies before halving, so a two-byte character is exactly `size` wide even at odd sizes: 2
  // * 19 / 2 = 19.
  int TextWidth(const std::string& t) override { return static_cast<int>(t.size()) * size / 2; }
  int TextHeight(const std::string&) override { return size + 4; }

  const Text* Find(const std::string& t, int from = 0) const {
    for (size_t i = from; i < texts.size(); ++i)
      if (texts[i].text == t) return &texts[i];
    return nullptr;
  }
  // Texts drawn inside a grid cell's rectangle.
  std::vector<const Text*> InCell(const MJiangLiuRen& e, int cell) const {
    // Cells are numbered row by row, three to a row: cell 5 is column 5 % 3 = 2 of row 5 / 3 = 1.
    int x0 = e.Left + (cell % 3) * e.CellW, y0 = e.Top + (cell / 3) * e.CellH;
    std::vector<const Text*> r;
    // A text belongs to the cell that holds its starting point, however far it reaches. The right
    // and lower edges are left out, so a text on a shared edge counts for one cell only. The
    // result keeps the drawing order, on which the tests' indexes rely.
    for (const auto& t : texts)
      if (t.x >= x0 && t.x < x0 + e.CellW && t.y >= y0 && t.y < y0 + e.CellH) r.push_back(&t);
    return r;
  }
};

JiangLiuRenInput Request(int mode, int y, int m, int d, int h) {
  JiangLiuRenInput in;
  // The casts are required: braces do not allow an int variable to be narrowed to a smaller type.
  // Fields not set here keep the defaults of JiangLiuRenInput, and tests change them afterwards.
  in.Mode = static_cast<std::uint8_t>(mode);
  in.LunarDate = DateTimeRec{static_cast<std::int16_t>(y), static_cast<std::int16_t>(m),
                             static_cast<std::int16_t>(d), static_cast<std::int16_t>(h), 0};
  return in;
}

// Colours have red in the low byte, so kRed is 0x0000FF, and kOrange 0x00C0FF is red 255, green
// 192, blue 0.
constexpr TJiangColor kRed = 0x0000FF, kBlue = 0xFF0000, kBlack = 0, kGreen = 0x008000, kOrange = 0x00C0FF,
                      kSilver = 0xC0C0C0;

TEST(JiangDraw, GridFollowsTheFontMetrics) {
  TRecordingCanvas c;
  MJiangLiuRen e;
  // The canvas has to be set before Cast, which already draws: the texts and rectangles are read
  // below with no other call in between.
  e.Canvas = &c;
  ASSERT_TRUE(e.Cast(Request(JiangTimeKe, 2024, 3, 5, 10)));
  EXPECT_EQ(e.Left, 14);  // "国" at 14
  EXPECT_EQ(e.Right, 585 - 14);
  // A line at size 14 is 14 + 4 = 18 high, so the grid starts at 54 and ends at 527. The cells
  // share the space in whole pixels: 557 / 3 = 185 wide with 2 left over, 473 / 2 = 236 high with
  // 1 left over.
  EXPECT_EQ(e.Top, 3 * 18);
  EXPECT_EQ(e.Bottom, 545 - 18);
  EXPECT_EQ(e.CellW, (571 - 14) / 3);
  EXPECT_EQ(e.CellH, (527 - 54) / 2);
  EXPECT_EQ(e.CharW, 12) << "cells measure in the header size";
  EXPECT_EQ(e.CharH, 16);
  // The first rectangle clears the whole picture in white.
  ASSERT_FALSE(c.rects.empty());
  EXPECT_EQ(c.rects[0].x1, 0);
  EXPECT_EQ(c.rects[0].x2, 585);
  EXPECT_EQ(c.rects[0].y2, 545);
  EXPECT_EQ(c.rects[0].brush, 0xFFFFFFu);
  // The header stands two small lines above the grid.
  ASSERT_FALSE(c.texts.empty());
  EXPECT_EQ(c.texts[0].text, G("时间课:初五日10时巳"));
  EXPECT_EQ(c.texts[0].x, 14);
  // At size 12 a line is 16 high, so two of them above the grid put the header at 54 - 32 = 22.
  EXPECT_EQ(c.texts[0].y, 54 - 32);
  EXPECT_EQ(c.texts[0].size, 12);
  // The legend: the five elements in their colours.
  std::vector<TJiangColor> legend;
  // The legend is drawn straight after the header, so it is found at indexes 1 to 5. A text drawn
  // in between would shift these checks.
  for (int i = 1; i <= 5; ++i) legend.push_back(c.texts[i].color);
  EXPECT_EQ(legend, (std::vector<TJiangColor>{kBlack, kGreen, kRed, kOrange, kSilver}));
  EXPECT_EQ(c.texts[1].text, G("水"));
  EXPECT_EQ(c.texts[5].text, G("金"));
}

TEST(JiangDraw, Headers) {
  struct Case {
    JiangLiuRenInput in;
    const char* header;
  };
  // At 23 o'clock the next day has begun: day 5 shows as 初六, while the hour stays 23 and belongs
  // to 子.
  JiangLiuRenInput late = Request(JiangTimeKe, 2024, 3, 5, 23);
  JiangLiuRenInput number = Request(JiangNumberKe, 2024, 3, 5, 10);
  // Eighteen digits do not fit in 32 bits, so a narrower step anywhere on the way to the header
  // would show.
  number.Number = 123456789012345678LL;
  JiangLiuRenInput random = Request(JiangRandomKe, 2024, 3, 5, 10);
  random.Rand6 = 4;
  random.Rand12 = 11;
  JiangLiuRenInput natal = Request(JiangBenMing, 2024, 3, 10, 14);
  // The other personal requests start as copies of natal, so their headers differ only through the
  // fields set here. The sex is left at its default for 男命, and 0 gives 女命.
  JiangLiuRenInput dayun = natal;
  dayun.Mode = JiangDaYun;
  dayun.Age = 25;
  dayun.Sex = 0;
  JiangLiuRenInput liunian = natal;
  liunian.Mode = JiangLiuNian;
  // Ages count from one: at age 1 the year is the birth year itself, 2024 甲辰, and at age 3 it is
  // 2026, 丙午.
  liunian.Age = 1;
  JiangLiuRenInput liuyue = natal;
  liuyue.Mode = JiangLiuYue;
  liuyue.Age = 3;
  // Month 11 is the month of 子, as the header shows.
  liuyue.LiuYue = 11;
  JiangLiuRenInput leap = Request(JiangBenMing, 2023, 2, 1, 0);
  leap.Leap = 1;
  const std::vector<Case> cases = {
      {late, "时间课:初六日23时子"},
      {number, "数字课:初五日10时巳 123456789012345678"},
      {random, "随机课:初五日10时巳 4-11"},
      {natal, "男命 2024年三月初十日14时未 本命"},
      {dayun, "女命 2024年三月初十日14时未 25岁大运"},
      {liunian, "男命 2024年三月初十日14时未 1岁 甲辰流年"},
      {liuyue, "男命 2024年三月初十日14时未 3岁 丙午年子流月"},
      {leap, "男命 2023年闰二月初一日0时子 本命"},
  };
  for (const Case& k : cases) {
    TRecordingCanvas c;
    MJiangLiuRen e;
    e.Canvas = &c;
    ASSERT_TRUE(e.Cast(k.in)) << k.header;
    ASSERT_FALSE(c.texts.empty());
    EXPECT_EQ(U(c.texts[0].text), k.header);
  }
}

TEST(JiangDraw, LessonCellTextsAndColours) {
  // The same lesson is drawn with element colours off and on. Some texts keep their colour in both
  // passes, the others fall back to black when the option is off.
  for (bool colour : {false, true}) {
    SCOPED_TRACE(colour);
    TRecordingCanvas c;
    MJiangLiuRen e;
    e.Canvas = &c;
    JiangLiuRenInput in = Request(JiangTimeKe, 2024, 3, 5, 10);
    in.WuXingColor = colour;
    ASSERT_TRUE(e.Cast(in));
    // Cell 2: 赤口 (金) 巳 (火) 朱雀 (火) 自身, 天空, marker 时.
    auto t = c.InCell(e, 2);
    // The list keeps the drawing order, so the indexes used for the colours follow the names: t[3]
    // is 自身 and t[4] is 天空.
    std::vector<std::string> names;
    for (auto* x : t) names.push_back(U(x->text));
    EXPECT_EQ(names, (std::vector<std::string>{"赤口", "巳", "朱雀", "自身", "天空", "时"}));
    EXPECT_EQ(t[0]->color, kSilver) << "palace names keep their colours";
    EXPECT_EQ(t[0]->size, 19);
    EXPECT_EQ(t[1]->color, colour ? kRed : kBlack);
    EXPECT_EQ(t[2]->color, colour ? kRed : kBlack);
    EXPECT_EQ(t[3]->color, kRed);
    EXPECT_EQ(t[4]->color, kBlack) << "天空 stays black";
    EXPECT_EQ(t[1]->y, t[0]->y) << "the branch stands on the palace name's line";
    // Cell 0: 丑 子孙 is blue; 金星 silver with colours on.
    auto u = c.InCell(e, 0);
    EXPECT_EQ(U(u[3]->text), "子孙");
    EXPECT_EQ(u[3]->color, kBlue);
    EXPECT_EQ(U(u[4]->text), "金星");
    EXPECT_EQ(u[4]->color, colour ? kSilver : kBlack);
  }
}

TEST(JiangDraw, BothMarkersSideBySideRightOfTheStar) {
  TRecordingCanvas c;
  MJiangLiuRen e;
  e.Canvas = &c;
  // Hour 0 is the first branch, 子, and the hour count starts on the day's cell, so both markers
  // fall into the same cell.
  ASSERT_TRUE(e.Cast(Request(JiangTimeKe, 2024, 3, 5, 0)));
  auto t = c.InCell(e, e.RiCell);
  // Stops the test here if a text is missing, since the lines below index up to 6.
  ASSERT_EQ(t.size(), 7u);
  const auto* star = t[4];
  EXPECT_EQ(U(t[5]->text), "日");
  EXPECT_EQ(U(t[6]->text), "时");
  // The bound lets the first marker start up to 12 short of the star's measured end. The order of
  // the markers and their common line are checked strictly.
  EXPECT_GT(t[5]->x, star->x + c.TextWidth(star->text) - 12);
  EXPECT_GT(t[6]->x, t[5]->x);
  EXPECT_EQ(t[5]->y, t[6]->y);
}

TEST(JiangDraw, SelectionFillReachesOnePixelFurtherInTheRightColumn) {
  TRecordingCanvas c;
  MJiangLiuRen e;
  e.Canvas = &c;
  ASSERT_TRUE(e.Cast(Request(JiangTimeKe, 2024, 3, 5, 10)));  // selects cell 2
  // Looks through the recorded rectangles again at each call and keeps only the solid ones in the
  // selection's fill colour.
  auto fills = [&] {
    std::vector<TRecordingCanvas::Rect> r;
    for (const auto& x : c.rects)
      if (x.brushSolid && x.brush == 0xF3E3CA) r.push_back(x);
    return r;
  };
  auto f = fills();
  ASSERT_EQ(f.size(), 1u);
  // Cell 2 is the right column of the top row: x0 is 14 + 2 * 185 = 384 and y0 is 54. The fill
  // runs from 385 to 570 and from 55 to 291.
  int x0 = e.Left + 2 * e.CellW, y0 = e.Top;
  EXPECT_EQ(f[0].x1, x0 + 1);
  EXPECT_EQ(f[0].y1, y0 + 1);
  EXPECT_EQ(f[0].x2, x0 + e.CellW + 1);
  EXPECT_EQ(f[0].y2, y0 + e.CellH + 1);
  EXPECT_FALSE(f[0].penSolid);

  // The records add up over the drawings, so the earlier fill has to go before the new one is
  // counted.
  c.rects.clear();
  // Set after Cast, because Cast makes its own selection. Refresh then draws again from the
  // changed input.
  e.Input.Selected = 4;
  e.Refresh();
  f = fills();
  ASSERT_EQ(f.size(), 1u);
  // Cell 4 is the middle column of the lower row, and its fill ends on the cell's edge without the
  // extra pixel: 14 + 370 = 384 and 54 + 472 = 526.
  EXPECT_EQ(f[0].x2, e.Left + 2 * e.CellW);
  EXPECT_EQ(f[0].y2, e.Top + 2 * e.CellH);

  c.rects.clear();
  // With -1 no cell is selected, so the redraw must leave out the fill altogether.
  e.Input.Selected = -1;
  e.Refresh();
  EXPECT_TRUE(fills().empty());
}

TEST(JiangDraw, PersonalCellsShowWordsAndNoMarkers) {
  TRecordingCanvas c;
  MJiangLiuRen e;
  e.Canvas = &c;
  ASSERT_TRUE(e.Cast(Request(JiangBenMing, 2024, 3, 10, 14)));
  std::vector<std::string> names;
  for (auto* x : c.InCell(e, 3)) names.push_back(U(x->text));  // 大安, the 太极
  // Comparing the whole list catches a word too many as well as one missing. The next two cells
  // each lack one of the words that the others can have.
  EXPECT_EQ(names, (std::vector<std::string>{"大安", "螣蛇", "未", "火星", "自身", "父亲", "正职"}));
  names.clear();
  for (auto* x : c.InCell(e, 5)) names.push_back(U(x->text));  // 小吉: 天空, no star word
  EXPECT_EQ(names, (std::vector<std::string>{"小吉", "青龙", "卯", "天空", "官鬼", "小人", "正财"}));
  names.clear();
  for (auto* x : c.InCell(e, 4)) names.push_back(U(x->text));  // 空亡: the star word, no palace word
  EXPECT_EQ(names, (std::vector<std::string>{"空亡", "朱雀", "巳", "木星", "父母", "贵人", "偏职"}));
  // Goes over the whole picture, since the lists above cover only three of the six cells.
  for (const auto& t : c.texts) {
    EXPECT_NE(U(t.text), "日");
    EXPECT_NE(U(t.text), "时");
  }
}

// ---- the real picture and its files ----

bool ReadJpegSize(const std::string& path, int& w, int& h) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr jerr;
  // The error handler has to be in place before the decompressor is created, because creating it
  // can already report an error.
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, f);
  // Reading the header is enough to fill in the width and height, so no pixels are decoded.
  bool ok = jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK;
  w = static_cast<int>(cinfo.image_width);
  h = static_cast<int>(cinfo.image_height);
  jpeg_destroy_decompress(&cinfo);
  std::fclose(f);
  return ok;
}

TEST(JiangPicture, DrawsOnTheImage) {
  QImage img(585, 545, QImage::Format_RGB32);
  // Gray at the start makes the clearing visible: the white corner checked below can only come
  // from the drawing.
  img.fill(Qt::gray);
  TQtJiangCanvas canvas(img);
  MJiangLiuRen e;
  e.Canvas = &canvas;
  ASSERT_TRUE(e.Cast(Request(JiangBenMing, 2024, 3, 10, 14)));
  int white = 0, red = 0, other = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      // White is matched exactly, while red has a tolerance, because smoothed text edges mix with
      // the background. All the rest counts as frame and other text.
      QRgb p = img.pixel(x, y);
      if (p == qRgb(255, 255, 255)) ++white;
      else if (qRed(p) > 200 && qGreen(p) < 80 && qBlue(p) < 80) ++red;
      else ++other;
    }
  EXPECT_EQ(img.pixel(0, 0), qRgb(255, 255, 255)) << "cleared";
  EXPECT_GT(white, img.width() * img.height() / 2);
  EXPECT_GT(red, 10) << "the 自身 kin in red";
  EXPECT_GT(other, 1000) << "frame and texts";
  EXPECT_GT(e.Left, 5);
  EXPECT_LT(e.Right, 580);
  // Five pixels below the middle the sample misses the line between the two rows, so a black pixel
  // must belong to the frame.
  EXPECT_EQ(img.pixel(e.Left, (e.Top + e.Bottom) / 2 + 5), qRgb(0, 0, 0)) << "the frame's left line";
}

TEST(JiangPicture, SavesBmpAndJpeg) {
  TempProgramDir dir;
  // A new QImage has undefined pixels. The drawing's own white clearing gives them values before
  // anything is saved.
  QImage img(585, 545, QImage::Format_RGB32);
  TQtJiangCanvas canvas(img);
  MJiangLiuRen e;
  e.Canvas = &canvas;
  ASSERT_TRUE(e.Cast(Request(JiangTimeKe, 2024, 3, 5, 10)));

  dlg::TDialogScript script;
  dlg::Answer bmp;
  bmp.result = dlg::idOk;
  // The filter number picks the format, 1 for BMP and 2 for JPEG. The first two names carry no
  // extension, so the save has to add the right one.
  bmp.filterIndex = 1;
  bmp.text = dir.file(G("盘"));
  script.Push(bmp);
  dlg::Answer jpg = bmp;
  jpg.filterIndex = 2;
  jpg.text = dir.file("plate");
  script.Push(jpg);
  dlg::Answer again = jpg;
  again.text = dir.file("second.JPG");
  script.Push(again);
  dlg::TSaveDialog d;
  picout::SavePicture(nullptr, img, d);
  picout::SavePicture(nullptr, img, d);
  picout::SavePicture(nullptr, img, d);

  // Each save asks for the file and then shows a message, so index 1 is the message of the first
  // save.
  ASSERT_GE(script.asked.size(), 2u);
  EXPECT_EQ(script.asked[0].kind, dlg::Kind::SaveFile);
  EXPECT_EQ(script.asked[0].filter, G("bmp格式|*.bmp|jpg格式|*.jpg"));
  EXPECT_EQ(script.asked[0].filterIndex, 2) << "JPEG preselected";
  EXPECT_EQ(script.asked[1].kind, dlg::Kind::ShowMessage);
  EXPECT_EQ(script.asked[1].text, G("已保存！"));

  // The path is GBK text, while fromStdString expects UTF-8, so U converts it first.
  QImage back(QString::fromStdString(U(dir.file(G("盘.bmp")))));
  ASSERT_FALSE(back.isNull());
  EXPECT_EQ(back.size(), img.size());
  // BMP keeps pixels exactly and can be compared by value. JPEG loses detail, so for that file
  // only the size is checked.
  EXPECT_EQ(back.pixel(100, 300), img.pixel(100, 300));
  int w = 0, h = 0;
  ASSERT_TRUE(ReadJpegSize(dir.file("plate.jpg"), w, h));
  EXPECT_EQ(w, 585);
  EXPECT_EQ(h, 545);
  EXPECT_TRUE(files::FileExists(dir.file("second.JPG"))) << "a name with the extension keeps it";
  EXPECT_FALSE(files::FileExists(dir.file("second.JPG.jpg")));
}

TEST(JiangPicture, SaveFailureIsReported) {
  TempProgramDir dir;
  QImage img(20, 20, QImage::Format_RGB32);
  img.fill(Qt::white);
  dlg::TDialogScript script;
  for (int filter : {1, 2}) {
    dlg::Answer a;
    a.result = dlg::idOk;
    a.filterIndex = filter;
    a.text = dir.file("no-such-folder/plate");
    script.Push(a);
  }
  dlg::Answer cancel;
  cancel.result = dlg::idCancel;
  script.Push(cancel);
  dlg::TSaveDialog d;
  for (int i = 0; i < 3; ++i) picout::SavePicture(nullptr, img, d);
  // Each failed save leaves two entries, the dialog and the message, and the cancelled one leaves
  // only its dialog: 2 + 2 + 1 = 5. The messages are therefore at 1 and 3.
  ASSERT_EQ(script.asked.size(), 5u);
  EXPECT_EQ(script.asked[1].text, G("保存失败！"));
  EXPECT_EQ(script.asked[3].text, G("保存失败！"));
  EXPECT_EQ(script.asked[4].kind, dlg::Kind::SaveFile) << "a cancelled dialog says nothing";
  // A write that fails inside the JPEG library fails the save instead of ending the program.
  if (QFile::exists("/dev/full")) {
    // This device opens normally but refuses every write as if the disk were full, so the error
    // comes up during output and not on opening. Systems without it skip the check.
    EXPECT_FALSE(picout::SaveJpeg(img, "/dev/full", 90));
  }
}

TEST(JiangPicture, PrintRectangle) {
  // The double nearest 0.6 lies just below it: 4800 x 0.6 truncates to 2879.
  picout::PrintBox b = picout::PrintRect(4800, 6600, 585, 545, 0.6, 0.2);
  EXPECT_EQ(b.left, 960);
  EXPECT_EQ(b.width, 2879);
  // The height follows from the already truncated width: 2879 * 545 / 585 is about 2682.1, cut to
  // 2682. The ratio is divided in float and then widened, and the expected value repeats those
  // steps so that the rounding agrees.
  EXPECT_EQ(b.height, static_cast<int>(2879 * static_cast<long double>(545.0f / 585.0f)));
  EXPECT_EQ(b.top, 220);
  // A square picture has the ratio 1, so height equals width: 4800 * 0.8 = 3840.
  picout::PrintBox two = picout::PrintRect(4800, 6600, 500, 500, 0.8, 0.1);
  EXPECT_EQ(two.left, 480);
  EXPECT_EQ(two.width, 3840);
  EXPECT_EQ(two.height, 3840);
}

TEST(JiangPicture, PrintAsksThenPrints) {
  TempProgramDir dir;
  QImage img(585, 545, QImage::Format_RGB32);
  img.fill(Qt::white);
  // The printer object is shared, so the orientation is set here instead of relying on what
  // earlier code left.
  dlg::Printer().setPageOrientation(QPageLayout::Portrait);
  {
    dlg::TDialogScript script;
    script.PushResult(dlg::idNo);
    picout::PrintPicture(nullptr, img, 0.6, 0.2);
    // After "no" the print dialog must not come up, so the question is the only entry.
    ASSERT_EQ(script.asked.size(), 1u);
    EXPECT_EQ(script.asked[0].kind, dlg::Kind::MessageBox);
    EXPECT_EQ(script.asked[0].text, G("准备开始打印吗?"));
    EXPECT_EQ(script.asked[0].title, G("打印"));
    EXPECT_EQ(script.asked[0].buttons, dlg::btnYesNo);
    EXPECT_EQ(script.asked[0].icon, dlg::iconInformation);
  }
  {
    dlg::TDialogScript script;
    script.PushResult(dlg::idYes);
    dlg::Answer pdf;
    pdf.result = dlg::idOk;
    pdf.text = dir.file("plate.pdf");
    script.Push(pdf);
    picout::PrintPicture(nullptr, img, 0.6, 0.2);
    ASSERT_EQ(script.asked.size(), 2u);
    EXPECT_EQ(script.asked[1].kind, dlg::Kind::Print);
    EXPECT_GT(files::FileSize(dir.file("plate.pdf")), 0);
  }
  {
    dlg::TDialogScript script;
    script.PushResult(dlg::idYes);
    dlg::Answer pdf;
    pdf.result = dlg::idOk;
    pdf.text = dir.file("wide.pdf");
    script.Push(pdf);
    dlg::Printer().setPageOrientation(QPageLayout::Landscape);
    picout::PrintPicture(nullptr, img, 0.6, 0.2);
    // Set back at once, because the shared printer would otherwise stay in landscape for later
    // printing.
    dlg::Printer().setPageOrientation(QPageLayout::Portrait);
    // The order is question, print dialog, refusal: the orientation is judged only after the
    // dialog, where the user can still change it. No file may be written by then.
    ASSERT_EQ(script.asked.size(), 3u);
    EXPECT_EQ(script.asked[2].text, G("不支持横向打印！"));
    EXPECT_FALSE(files::FileExists(dir.file("wide.pdf")));
  }
}

}  // namespace
