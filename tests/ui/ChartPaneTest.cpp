// Casting into the main window's chart pane: the cast writes its text in one held edit, and
// the pane must come out exactly as when every append and mark goes to the shown pane one
// by one. Every lesson, in both plate layouts.
#include <QScrollBar>
#include <QTextDocument>
#include <cstring>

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

  TRecordData rec;
  std::strcpy(rec.name, G("某人").c_str());
  std::strcpy(rec.addrName, G("未知地。").c_str());
  rec.date = {2024, 3, 1, 6, 0};
  rec.birthYear = 1984;
  rec.male = 1;
  rec.keStyle = 2;
  int lessons = 0;
  for (int item = 0; item < 70; ++item) {
    if (item % 7 == 6) continue;  // separator items of the day list
    for (int branch = 0; branch < 12; ++branch, ++lessons) {
      for (int layout = 0; layout < 2; ++layout) {
        SCOPED_TRACE(::testing::Message() << "day item " << item << ", branch " << branch << ", layout " << layout);
        rec.ri2 = static_cast<std::uint8_t>(item);
        rec.ganShen2 = static_cast<std::uint8_t>(branch);
        rec.panStyle = static_cast<std::uint8_t>(layout);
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
      }
    }
  }
  EXPECT_EQ(lessons, 720);
  SetResourceTable(TStringTable{});
}

}  // namespace
