// Casting into the main window's chart pane: the cast writes its text in one held edit, and
// the pane must come out exactly as when every append and mark goes to the shown pane one
// by one. Every lesson, in both plate layouts.
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <cstring>
#include <memory>

#include "UiTestSupport.h"
#include "chart/Liurenex.h"
#include "platform/StringRes.h"
#include "platform/qt/RichEdit.h"
#include "support/UnheldPane.h"

namespace {

struct PaneState {
  QString html;
  std::vector<TRichParagraph> paragraphs;
  int anchor = 0, position = 0, scroll = 0;  // the widget's cursor, the vertical scroll
};

PaneState StateOf(TRichEdit& pane) {
  PaneState s;
  s.html = pane.document()->toHtml();
  TRichDocument doc(pane.FontSize());
  pane.ToDocument(doc);
  s.paragraphs = doc.Paragraphs();
  s.anchor = pane.textCursor().anchor();
  s.position = pane.textCursor().position();
  s.scroll = pane.verticalScrollBar()->value();
  return s;
}

class ChartPaneTest : public MainWindowTest {};

TRecordData ChartRecord() {
  TRecordData rec;
  std::strcpy(rec.name, G("某人").c_str());
  std::strcpy(rec.addrName, G("未知地。").c_str());
  rec.date = {2024, 3, 1, 6, 0};
  rec.birthYear = 1984;
  rec.male = 1;
  rec.keStyle = 2;
  return rec;
}

// Every lesson of the day list (day item, branch over the day stem), in both layouts.
template <class F>
int ForEveryLesson(TRecordData& rec, F f) {
  int lessons = 0;
  for (int item = 0; item < 70; ++item) {
    if (item % 7 == 6) continue;  // separator items of the day list
    for (int branch = 0; branch < 12; ++branch, ++lessons)
      for (int layout = 0; layout < 2; ++layout) {
        SCOPED_TRACE(::testing::Message() << "day item " << item << ", branch " << branch << ", layout " << layout);
        rec.ri2 = static_cast<std::uint8_t>(item);
        rec.ganShen2 = static_cast<std::uint8_t>(branch);
        rec.panStyle = static_cast<std::uint8_t>(layout);
        f();
        if (::testing::Test::HasFatalFailure()) return lessons;
      }
  }
  return lessons;
}

// The document drawn from the top, as tall as the text.
QImage Drawn(QTextDocument& doc) {
  QImage img(doc.size().toSize(), QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  doc.drawContents(&p);
  return img;
}

TEST_F(ChartPaneTest, EveryLessonComesOutAsWhenWrittenChangeByChange) {
  // A commentary of several lines for each lesson, so that the text runs past the pane.
  TStringTable table;
  for (int id = 100; id < 1540; ++id)
    table.Set(id, G("课义：") + std::to_string(id) + "\r\n\r\n" + G("　　断曰：") + std::string(120, 'x') + "\r\n");
  SetResourceTable(table);

  Open();
  TRichEdit& pane = *w->RedtOut;
  UnheldPane unheld(pane);
  MLiuRenEx direct(&unheld);

  TRecordData rec = ChartRecord();
  const int lessons = ForEveryLesson(rec, [&] {
    // The reader had scrolled to the end of the chart before.
    QScrollBar& bar = *pane.verticalScrollBar();
    bar.setValue(bar.maximum());
    ASSERT_TRUE(direct.PaiPan(rec));
    const PaneState want = StateOf(pane);
    ASSERT_GT(bar.maximum(), 0);
    bar.setValue(bar.maximum());
    ASSERT_TRUE(w->Chart->PaiPan(rec));
    EXPECT_FALSE(pane.Held());
    const PaneState got = StateOf(pane);
    ASSERT_EQ(got.html, want.html);
    ASSERT_EQ(got.paragraphs, want.paragraphs);
    EXPECT_EQ(got.anchor, want.anchor);
    EXPECT_EQ(got.position, want.position);
    EXPECT_EQ(got.scroll, want.scroll);
  });
  EXPECT_EQ(lessons, 720);
  SetResourceTable(TStringTable{});
}

// The chart text is laid out without the OpenType shaper; in the pane's font it must draw
// the very same pixels as shaped text, in every size and style the chart uses.
TEST_F(ChartPaneTest, ChartDrawsAsWithTextShaping) {
  Open();
  TRichEdit& pane = *w->RedtOut;
  const double kWidth = 640;  // the pane's width in a window of a common size
  TRecordData rec = ChartRecord();
  int drawn = 0;
  ForEveryLesson(rec, [&] {
    // Each lesson in one of the layouts, both layouts over the branches.
    if ((rec.ganShen2 + rec.panStyle) % 2) return;
    ++drawn;
    ASSERT_TRUE(w->Chart->PaiPan(rec));
    std::unique_ptr<QTextDocument> plain(pane.document()->clone());
    std::unique_ptr<QTextDocument> shaped(pane.document()->clone());
    QTextCursor all(shaped.get());
    all.select(QTextCursor::Document);
    QTextCharFormat f;
    f.setFontStyleStrategy(QFont::PreferDefault);
    all.mergeCharFormat(f);
    ASSERT_EQ(all.charFormat().fontStyleStrategy(), QFont::PreferDefault);
    for (QTextDocument* d : {plain.get(), shaped.get()}) d->setTextWidth(kWidth);
    ASSERT_EQ(Drawn(*plain), Drawn(*shaped));
  });
  EXPECT_EQ(drawn, 720);
}

}  // namespace
