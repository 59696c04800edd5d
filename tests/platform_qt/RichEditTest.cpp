// The Qt rich-edit pane against the rich-edit rules the chart writer relies on; read back
// from the QTextDocument itself.
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>

#include "PrintToPdf.h"
#include "platform/Files.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/RichEdit.h"
#include "support/TestSupport.h"

namespace {

// Format of the character at pos, straight from the document.
QTextCharFormat CharAt(const TRichEdit& e, int pos) {
  QTextCursor c(e.document());
  // A cursor without a selection reports the format of the character before it, so reading the
  // character at pos means standing at pos + 1. If pos is a line break, pos + 1 begins a block,
  // and a block that is not empty answers with its first character instead.
  c.setPosition(pos + 1);
  return c.charFormat();
}

// Uses the pane's own conversion from QColor, so the result compares directly with the cl
// constants.
TColor ColorAt(const TRichEdit& e, int pos) {
  return TRichEdit::FromQColor(CharAt(e, pos).foreground().color());
}

// Google Test builds a new fixture object for each test, so the pane starts empty and in its first
// formats every time.
class RichEditTest : public ::testing::Test {
 protected:
  TRichEdit edit;
};

TEST_F(RichEditTest, BlocksEndWithBreakAndCountBreaksAsOneCharacter) {
  edit.LinesAdd(G("张三"));
  edit.LinesAdd("ab\r\ncd");
  EXPECT_EQ(edit.Text(), G("张三") + "\r\nab\r\ncd\r\n");
  // A block counts its characters plus one for its break, so each of the three lines gives 2 + 1.
  // Text() is longer, since it writes a break as two bytes and a Chinese character as two.
  EXPECT_EQ(edit.TextLength(), 3 + 3 + 3);
  EXPECT_EQ(edit.document()->blockCount(), 4);  // the last, empty line included
  EXPECT_EQ(edit.SelStart(), edit.TextLength());
  EXPECT_EQ(edit.SelLength(), 0);
}

TEST(RichEditLines, BareCrAndLfInsideABlockBreakLines) {
  struct Case {
    const char* block;
    const char* text;  // the pane's text after the block
    int blocks;        // paragraphs, the last, empty line included
  } const cases[] = {
      {"a\nb\rc", "a\r\nb\r\nc\r\n", 4},
      // A CR at the end of a block is a line break of its own before the block's.
      {"a\r", "a\r\n\r\n", 3},
      {"\r\n", "\r\n\r\n", 3},
      {"\n\r", "\r\n\r\n\r\n", 4},
      {"", "\r\n", 2},
  };
  // Each case has its own pane, so the counts come from one block alone. For "\n\r" the LF breaks,
  // the CR breaks and the block's own end breaks: three breaks, four paragraphs. In "\r\n" the
  // pair is one break, which with the block's own makes two.
  for (const Case& c : cases) {
    // PrintToString writes CR and LF as escapes, so a failing case can be told from the others in
    // the output.
    SCOPED_TRACE(::testing::PrintToString(std::string(c.block)));
    TRichEdit edit;
    edit.LinesAdd(c.block);
    EXPECT_EQ(edit.Text(), c.text);
    EXPECT_EQ(edit.document()->blockCount(), c.blocks);
    EXPECT_EQ(edit.SelStart(), edit.TextLength());
  }
}

TEST_F(RichEditTest, InsertionFormatCarriesFromBlockToBlock) {
  // Nothing is selected here, so the three setters change the format that later text gets, not any
  // existing text.
  edit.SetSelColor(clRed);
  edit.SetSelStyle(fsBold);
  edit.SetSelSize(14);
  edit.LinesAdd("ab");
  edit.LinesAdd("cd");
  // Position 2 is the break after "ab", so the second block's characters stand at 3 and 4.
  for (int pos : {0, 1, 3, 4}) {
    SCOPED_TRACE(pos);
    EXPECT_EQ(ColorAt(edit, pos), clRed);
    EXPECT_EQ(CharAt(edit, pos).fontWeight(), QFont::Bold);
    EXPECT_EQ(CharAt(edit, pos).fontPointSize(), 14);
  }
  // 0x00BBGGRR: red in the low byte.
  EXPECT_EQ(CharAt(edit, 0).foreground().color(), QColor(255, 0, 0));
}

TEST_F(RichEditTest, MarkOnOneCharacterLeavesInsertionFormat) {
  edit.SetSelColor(clGreen);
  edit.LinesAdd(G("甲乙丙"));
  edit.SetSelStart(1);
  // From here the setters act on 乙 alone: a selection turns them from insertion format into a
  // change of existing text.
  edit.SetSelLength(1);
  EXPECT_EQ(edit.SelAttributes().Color, clGreen);
  edit.SetSelColor(clBlue);
  edit.SetSelStyle(fsUnderline);
  EXPECT_EQ(edit.SelAttributes().Color, clBlue);
  // The style is a set of bits compared as a whole, so this also shows that no other style is on.
  EXPECT_EQ(edit.SelAttributes().Style, static_cast<unsigned>(fsUnderline));
  // Moving to the end gives up the selection. The attributes there are the ones from before the
  // mark, which is why "x" comes out green with no further setter call. Positions: 甲乙丙 at 0 to 2,
  // the break at 3, "x" at 4.
  edit.SetSelStart(edit.TextLength());
  EXPECT_EQ(edit.SelAttributes().Color, clGreen);
  edit.LinesAdd("x");
  EXPECT_EQ(ColorAt(edit, 0), clGreen);
  EXPECT_EQ(ColorAt(edit, 1), clBlue);
  EXPECT_TRUE(CharAt(edit, 1).fontUnderline());
  EXPECT_EQ(ColorAt(edit, 2), clGreen);
  EXPECT_EQ(ColorAt(edit, 4), clGreen);  // "x" after the break
  EXPECT_FALSE(CharAt(edit, 4).fontUnderline());
}

TEST_F(RichEditTest, SelectionIsClampedToTheText) {
  edit.LinesAdd("abc");  // length 4
  edit.SetSelStart(99);
  EXPECT_EQ(edit.SelStart(), 4);
  edit.SetSelStart(-3);
  EXPECT_EQ(edit.SelStart(), 0);
  // The length is clamped to what follows the start: from 0 in a text of 4, the 99 becomes 4, the
  // final break included.
  edit.SetSelLength(99);
  EXPECT_EQ(edit.SelLength(), 4);
}

TEST_F(RichEditTest, ParagraphFormatGoesToLaterBlocks) {
  edit.LinesAdd("left");
  // After a block the caret stands in the empty last line. The paragraph setters format that line,
  // which then takes "mid", and the finished paragraph "left" stays as it was.
  edit.SetParagraphAlignment(taCenter);
  edit.SetParagraphFirstIndent(24);
  edit.LinesAdd("mid");
  // The formats carry on until changed, so without these two resets "back" would be centred and
  // indented too.
  edit.SetParagraphAlignment(taLeftJustify);
  edit.SetParagraphFirstIndent(0);
  edit.LinesAdd("back");
  QTextBlock b0 = edit.document()->begin();
  QTextBlock b1 = b0.next();
  QTextBlock b2 = b1.next();
  EXPECT_EQ(b0.text(), "left");
  EXPECT_FALSE(b0.blockFormat().alignment() & Qt::AlignHCenter);
  EXPECT_EQ(b1.text(), "mid");
  EXPECT_TRUE(b1.blockFormat().alignment() & Qt::AlignHCenter);
  EXPECT_DOUBLE_EQ(b1.blockFormat().textIndent(), 32.0);  // 24 pt at 96 px per inch
  EXPECT_EQ(b2.text(), "back");
  EXPECT_DOUBLE_EQ(b2.blockFormat().textIndent(), 0.0);
}

TEST_F(RichEditTest, ClearResetsToDefaultAttributes) {
  TTextAttributes def;
  def.Size = 9;
  def.Color = clMaroon;
  edit.SetDefAttributes(def);
  // The red insertion colour hides the default for "a". Clear has to drop it along with the text,
  // or "b" would come out red as well.
  edit.SetSelColor(clRed);
  edit.LinesAdd("a");
  edit.Clear();
  EXPECT_EQ(edit.TextLength(), 0);
  EXPECT_EQ(edit.SelAttributes(), def);
  edit.LinesAdd("b");
  EXPECT_EQ(ColorAt(edit, 0), clMaroon);
}

TEST_F(RichEditTest, EditingCommandsActOnTheSelection) {
  edit.LinesAdd("abcdef");
  edit.SetSelStart(1);
  edit.SetSelLength(2);
  // Start 1 and length 2 take "bc" out, and one Undo has to bring both characters back together.
  edit.ClearSelection();
  EXPECT_EQ(edit.Text(), "adef\r\n");
  edit.Undo();
  EXPECT_EQ(edit.Text(), "abcdef\r\n");
  edit.SelectAll();
  // The last break belongs to the full selection: 6 letters + 1 = 7.
  EXPECT_EQ(edit.SelLength(), edit.TextLength());
}

TEST_F(RichEditTest, PaneFontAndColour) {
  edit.SetFontName(G("宋体"));
  edit.SetFontSize(12);
  edit.SetColor(12635344);
  EXPECT_EQ(edit.FontName(), G("宋体"));
  EXPECT_EQ(edit.FontSize(), 12);
  EXPECT_EQ(edit.Color(), 12635344u);
  // In hexadecimal 12635344 is 0xC0CCD0, with red in the low byte: red 0xD0 = 208, green 0xCC =
  // 204, blue 0xC0 = 192.
  EXPECT_EQ(edit.palette().color(QPalette::Base), QColor(208, 204, 192));
}

TEST_F(RichEditTest, ModifiedFlagFollowsEdits) {
  // Cleared first, so that the flag can only come from the LinesAdd that follows.
  edit.SetModified(false);
  edit.LinesAdd("a");
  EXPECT_TRUE(edit.Modified());
  edit.SetModified(false);
  EXPECT_FALSE(edit.Modified());
}

TEST_F(RichEditTest, PlainTextFilesAreGbkWithCrLf) {
  TempProgramDir dir;
  edit.LinesAdd(G("课例"));
  edit.LinesAdd("x");
  // The mode decides what a save writes: in plain mode the file holds just the text's GBK bytes,
  // with no formatting.
  edit.SetPlainText(true);
  ASSERT_TRUE(edit.SaveToFile(dir.file("a.txt")));
  std::string data;
  ASSERT_TRUE(files::ReadFile(dir.file("a.txt"), data));
  EXPECT_EQ(data, G("课例") + "\r\nx\r\n");

  // A file without an RTF header comes in as plain text in the default attributes, even
  // in rich-text mode.
  edit.SetPlainText(false);
  TTextAttributes def;
  def.Size = edit.FontSize();
  // Red is set on purpose before the load: black on the first loaded character then proves that
  // the load used the defaults and not the insertion format.
  edit.SetSelColor(clRed);
  edit.SetDefAttributes(def);
  ASSERT_TRUE(files::WriteFile(dir.file("b.txt"), G("一") + "\r\n" + G("二")));
  ASSERT_TRUE(edit.LoadFromFile(dir.file("b.txt")));
  // The file has no break after 二, and the load adds none, unlike LinesAdd. So 二 stands at
  // position 2, after 一 and the break.
  EXPECT_EQ(edit.Text(), G("一") + "\r\n" + G("二"));
  EXPECT_EQ(ColorAt(edit, 0), clBlack);
  EXPECT_EQ(CharAt(edit, 2).fontWeight(), QFont::Normal);
  EXPECT_FALSE(edit.Modified());
  EXPECT_FALSE(edit.LoadFromFile(dir.file("missing.txt")));
}

TEST_F(RichEditTest, PrintsThroughThePrintDialogToPdf) {
  TempProgramDir dir;
  edit.LinesAdd(G("六壬"));
  // The script has to be there before the dialog runs, since it supplies the answer. It also
  // records what was asked, which is checked afterwards.
  dlg::TDialogScript script;
  const std::string pdf = PrintToPdf(script, edit, dir.file("out.pdf"));
  ASSERT_EQ(script.asked.size(), 1u);
  EXPECT_EQ(script.asked[0].kind, dlg::Kind::Print);
  // Searching backwards from position 0 can only match at the very start, so this is a "starts
  // with" test.
  EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
}

// The page contents of a PDF file that Qt wrote, its compressed streams inflated.
std::string PdfContents(const std::string& pdf) {
  std::string out;
  for (std::size_t at = pdf.find("stream\n"); at != std::string::npos; at = pdf.find("stream\n", at + 1)) {
    const std::size_t start = at + 7, end = pdf.find("endstream", start);
    if (end == std::string::npos) break;
    QByteArray packed(pdf.data() + start, static_cast<qsizetype>(end - start));
    // qUncompress reads the inflated size from four bytes before the zlib data.
    packed.prepend(QByteArray("\x00\x10\x00\x00", 4));
    out += qUncompress(packed).toStdString();
  }
  return out;
}

// Bold 宋体 prints as heavy as the screen shows it: not as the PDF writer's bold for a face
// without a bold weight, the text shown twice a hair apart, which reads as regular. The
// regular text stays text.
TEST(RichEditPrintTest, BoldMingTextPrintsBold) {
  TempProgramDir dir;
  for (bool bold : {false, true}) {
    SCOPED_TRACE(bold ? "bold" : "regular");
    TRichEdit edit;
    edit.SetFontName(G("宋体"));
    edit.SetFontSize(14);
    if (bold) edit.SetSelStyle(fsBold);
    edit.LinesAdd(G("Vorlanth课盘：官 庚辰 蛇"));
    dlg::TDialogScript script;
    const std::string page = PdfContents(PrintToPdf(script, edit, dir.file("out.pdf")));
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page.find("/ActualText <>"), std::string::npos) << "shown a second time a hair aside";
    EXPECT_EQ(page.find(" Tj") != std::string::npos, !bold) << "shown as text";
  }
}

// Blank lines at the end of the text print no page of their own; blank lines between
// lines of text are printed as they stand.
TEST(RichEditPrintTest, TrailingBlankLinesPrintNoPage) {
  std::string blank;
  for (int i = 0; i < 200; ++i) blank += "\r\n";
  const struct {
    const char* name;
    std::string text;
    int minPages, maxPages;
  } cases[] = {
      {"one line", G("六壬"), 1, 1},
      {"blank lines after it", G("六壬") + blank, 1, 1},
      {"blank and blank-looking lines after it", G("六壬") + blank + G("　　") + "\r\n  \r\n", 1, 1},
      {"blank lines between lines", G("六壬") + blank + G("六壬"), 2, 20},
  };
  TempProgramDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TRichEdit edit;
    edit.SetFontSize(12);
    edit.LinesAdd(c.text);
    dlg::TDialogScript script;
    const int pages = PdfPages(PrintToPdf(script, edit, dir.file("out.pdf")));
    EXPECT_GE(pages, c.minPages);
    EXPECT_LE(pages, c.maxPages);
    EXPECT_EQ(edit.Text(), c.text + "\r\n") << "the pane keeps its text";
  }
}

// Text sized in pixels prints at the point size it has on the screen: as many pages as the
// same text sized in points, whether the pane's font or the text's own format is in pixels.
TEST(RichEditPrintTest, PixelSizesPrintAtTheirScreenPointSize) {
  QString lines;
  for (int i = 0; i < 150; ++i) lines += QStringLiteral("评语第%1行<br>").arg(i);
  TempProgramDir dir;
  auto pagesOf = [&](const std::function<void(TRichEdit&)>& setUp) {
    TRichEdit edit;
    setUp(edit);
    dlg::TDialogScript script;
    return PdfPages(PrintToPdf(script, edit, dir.file("out.pdf")));
  };
  const int pixels = 14;
  const int inPoints = pagesOf([&](TRichEdit& e) {
    QFont f(QString::fromUtf8("宋体"));
    f.setPointSizeF(pixels * 72.0 / e.logicalDpiY());
    e.setFont(f);
    e.setHtml(lines);
  });
  EXPECT_GE(inPoints, 3);
  const struct {
    const char* name;
    std::function<void(TRichEdit&)> setUp;
  } cases[] = {
      {"pane font in pixels",
       [&](TRichEdit& e) {
         QFont f(QString::fromUtf8("宋体"));
         f.setPixelSize(pixels);
         e.setFont(f);
         e.setHtml(lines);
       }},
      {"text in pixels",
       [&](TRichEdit& e) {
         e.setFont(QFont(QString::fromUtf8("宋体")));
         e.setHtml(QStringLiteral("<span style=\"font-size:%1px\">%2</span>").arg(pixels).arg(lines));
       }},
  };
  for (const auto& c : cases) EXPECT_EQ(pagesOf(c.setUp), inPoints) << c.name;
}

TEST_F(RichEditTest, PrintToAnUnwritablePlaceFails) {
  TempProgramDir dir;
  edit.LinesAdd("a");
  dlg::TDialogScript script;
  dlg::Answer ok;
  ok.result = dlg::idOk;
  ok.text = dir.file("no/such/folder/out.pdf");
  script.Push(ok);
  dlg::TPrintDialog pd;
  // The dialog accepts the path without checking the folder, so the failure has to show in the
  // result of Print.
  ASSERT_TRUE(pd.Execute());
  EXPECT_FALSE(edit.Print(""));
}

}  // namespace

namespace {

TEST(RichEditDocumentTest, SameTextAndFormatsAsTheInMemoryModel) {
  // Both sinks get the same writes; the pane converted to the model must equal the model.
  TRichEdit edit;
  edit.SetFontSize(12);
  // The model's base size, the pane's font size and the default attributes are all 12, so a
  // difference found below cannot come from unequal starting sizes.
  TRichDocument model(12);
  for (TRichEditSink* s : std::initializer_list<TRichEditSink*>{&edit, &model}) {
    TTextAttributes def;
    def.Size = 12;
    s->SetDefAttributes(def);
    s->SetSelColor(clMaroon);
    s->LinesAdd(G("课体：重审"));
    s->SetParagraphFirstIndent(12);
    s->SetSelStyle(fsBold);
    s->LinesAdd(G("初传 子"));
    // The last position is the block's break, so length - 2 is its last character. With 6
    // positions for the first block and 5 for the second, that is 11 - 2 = 9, which is 子.
    s->SetSelStart(s->TextLength() - 2);
    s->SetSelLength(1);
    s->SetSelColor(clRed);
    // The selection must be given up before the style is reset. With 子 still selected,
    // SetSelStyle(0) would take the bold from it and leave "end" bold.
    s->SetSelStart(s->TextLength());
    s->SetSelStyle(0);
    s->LinesAdd("end");
  }
  EXPECT_EQ(edit.Text(), model.Text());
  EXPECT_EQ(edit.TextLength(), model.TextLength());
  TRichDocument back(12);
  edit.ToDocument(back);
  EXPECT_EQ(back.Paragraphs(), model.Paragraphs());
  // Goes over every position, breaks included, so a format that differs only on a break is found
  // as well.
  for (int pos = 0; pos < model.TextLength(); ++pos) {
    SCOPED_TRACE(pos);
    EXPECT_EQ(back.AttributesAt(pos), model.AttributesAt(pos));
  }

  // The opposite direction: the model fills a pane, and converting that pane back must lose
  // nothing.
  TRichEdit again;
  again.FromDocument(model);
  EXPECT_EQ(again.Text(), model.Text());
  TRichDocument round(12);
  again.ToDocument(round);
  EXPECT_EQ(round.Paragraphs(), model.Paragraphs());
  EXPECT_FALSE(again.Modified());
}

TEST(RichEditDocumentTest, BlockAfterAnOpenLineStartsANewLine) {
  TempProgramDir dir;
  ASSERT_TRUE(files::WriteFile(dir.file("a.txt"), "open"));
  TRichEdit edit;
  ASSERT_TRUE(edit.LoadFromFile(dir.file("a.txt")));
  // The loaded line has no break at its end, so the pane has to close it before adding the block.
  // Otherwise the text would read "opennext".
  edit.LinesAdd("next");
  EXPECT_EQ(edit.Text(), "open\r\nnext\r\n");
}

}  // namespace

namespace {

TEST(RichEditRtfTest, SavedRtfLoadsBackWithColoursAndStyles) {
  TempProgramDir dir;
  TRichEdit edit;
  edit.SetFontName(G("宋体"));
  edit.SetFontSize(12);
  edit.SetSelColor(clBlue);
  edit.LinesAdd(G("第一行"));
  edit.SetSelColor(clRed);
  edit.SetSelStyle(fsItalic);
  edit.LinesAdd("two");
  ASSERT_TRUE(edit.SaveToFile(dir.file("a.rtf")));
  std::string data;
  ASSERT_TRUE(files::ReadFile(dir.file("a.rtf"), data));
  EXPECT_EQ(data.rfind("{\\rtf", 0), 0u);

  // Loads into a second pane with the same font, so the colours and the italics can only have come
  // from the file.
  TRichEdit back;
  back.SetFontName(G("宋体"));
  back.SetFontSize(12);
  ASSERT_TRUE(back.LoadFromFile(dir.file("a.rtf")));
  EXPECT_EQ(back.Text(), edit.Text());
  EXPECT_EQ(ColorAt(back, 0), clBlue);
  // 第一行 takes positions 0 to 2 and the break 3, so 4 is the "t" of "two".
  EXPECT_EQ(ColorAt(back, 4), clRed);
  EXPECT_TRUE(CharAt(back, 4).fontItalic());
  EXPECT_FALSE(back.Modified());

  // In plain-text mode the same file is taken as its bytes, not parsed.
  TRichEdit plain;
  plain.SetPlainText(true);
  ASSERT_TRUE(plain.LoadFromFile(dir.file("a.rtf")));
  EXPECT_EQ(plain.Text().rfind("{\\rtf", 0), 0u);
}

// A note written elsewhere with characters GBK has no code for (ñ, a Korean syllable,
// U+20000 beyond the 16-bit range) shows them, and a save writes them back: loading the
// saved file gives the same text, and saving it again the same bytes.
TEST(RichEditRtfTest, CharactersOutsideGbkSurviveLoadAndSave) {
  TempProgramDir dir;
  const std::string note =
      "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\r\n"
      "\\uc1\\pard Espa\\u241?a \\u-10916? \\u-10176?\\u-9216? \\'d6\\'d0\\par\r\n"
      "\\b \\'d0\\'d0\\u-10916?\\par\r\n}\r\n";
  ASSERT_TRUE(files::WriteFile(dir.file("a.rtf"), note));
  const QString shown = QString::fromUtf8("España 한 \xF0\xA0\x80\x80 中\n行한");

  TRichEdit edit;
  ASSERT_TRUE(edit.LoadFromFile(dir.file("a.rtf")));
  // The closing \par adds no empty line to the pane: the expected text ends with 한, not with a
  // break.
  EXPECT_EQ(edit.toPlainText(), shown);
  // The position is looked up rather than counted by hand, because document positions are UTF-16
  // units and U+20000 takes two of them.
  EXPECT_TRUE(CharAt(edit, shown.indexOf(QStringLiteral("行"))).fontWeight() >= QFont::Bold);
  // The program's own text (the store's field) stays GBK with '?' for them.
  EXPECT_EQ(U(edit.Text()), "Espa?a ? ? 中\r\n行?");

  ASSERT_TRUE(edit.SaveToFile(dir.file("b.rtf")));
  std::string saved;
  ASSERT_TRUE(files::ReadFile(dir.file("b.rtf"), saved));
  // The loop variable has to be unsigned. Where char is signed, a byte from 0x80 up would be
  // negative and pass the comparison.
  for (unsigned char c : saved) ASSERT_LT(c, 0x80) << "the file must be pure ASCII";
  TRichEdit back;
  ASSERT_TRUE(back.LoadFromFile(dir.file("b.rtf")));
  EXPECT_EQ(back.toPlainText(), shown);
  ASSERT_TRUE(back.SaveToFile(dir.file("c.rtf")));
  std::string again;
  ASSERT_TRUE(files::ReadFile(dir.file("c.rtf"), again));
  EXPECT_EQ(again, saved);

  // Typed or pasted text takes the same way.
  TRichEdit typed;
  typed.setPlainText(QString::fromUtf8("\xF0\xAA\x9A\xB2 ñ"));  // U+2A6B2
  TRichEdit typedBack;
  // Goes from pane to pane through a string, with no file in between, so only the RTF writer and
  // reader are involved.
  ASSERT_TRUE(typedBack.SetRtfText(typed.RtfText()));
  EXPECT_EQ(typedBack.toPlainText(), typed.toPlainText());
}

TEST(RichEditRtfTest, SetRtfTextRefusesPlainText) {
  TRichEdit edit;
  edit.LinesAdd("keep");
  EXPECT_FALSE(edit.SetRtfText("not rtf"));
  // A refused text must leave the pane as it was, so the header has to be checked before anything
  // is cleared.
  EXPECT_EQ(edit.Text(), "keep\r\n");
}

}  // namespace

namespace {

// Writes through the sink, noting what it reads back on the way into `seen`.
// Counts the emissions of one signal from the moment it is made.
struct SignalCount {
  int count = 0;
  template <class Sender, class Signal>
  SignalCount(Sender* s, Signal sig) {
    // The lambda keeps this, and the connection lasts as long as the sender. A counter must
    // therefore stay at its address, not be copied, and still exist whenever the signal is sent.
    QObject::connect(s, sig, s, [this] { ++count; });
  }
};

struct HoldCase {
  const char* name;
  std::function<void(TRichEdit&)> before;  // content already in the pane, not held
  // Runs once on each of two panes, so it must do the same both times. What it reads back goes
  // into the vector, which lets the two runs be compared for answers given midway as well as for
  // the end state.
  std::function<void(TRichEditSink&, std::vector<std::string>&)> write;
};

// Joins the attributes into one string, so they share a vector with lengths and texts, and a
// mismatch prints readably.
std::string Describe(const TTextAttributes& a) {
  return std::to_string(a.Color) + "/" + std::to_string(a.Size) + "/" + std::to_string(a.Style) + "/" + a.Name;
}

// Leaves the character selected, so SelAttributes() read straight afterwards describes the marked
// character.
void Mark(TRichEditSink& s, int pos, TColor c) {
  s.SetSelStart(pos);
  s.SetSelLength(1);
  s.SetSelColor(c);
}

const HoldCase kHoldCases[] = {
    {"ChartLikeText", nullptr,
     [](TRichEditSink& s, std::vector<std::string>& seen) {
       s.Clear();
       TTextAttributes def = s.DefAttributes();
       def.Size = s.FontSize();
       def.Color = clBlack;
       def.Style = 0;
       s.SetDefAttributes(def);
       s.SetParagraphAlignment(taLeftJustify);
       s.SetParagraphFirstIndent(9);
       s.LinesAdd(G("求测人：某人\r\n占问事宜：求财"));
       s.SetSelColor(clBlue);
       s.LinesAdd(G("干支：甲辰年"));
       s.SetSelStyle(fsBold);
       s.SetSelSize(def.Size + 2);
       // Taken before the block is added, so it is the position of the block's first character.
       // The lines so far take 6 + 1, 7 + 1 and 6 + 1 positions, so start is 22. After three wide
       // spaces 贵 stands at 25 and 阴 at 27, the two characters marked below.
       const int start = s.TextLength();
       seen.push_back(std::to_string(start));
       s.LinesAdd(G("　　　贵后阴玄"));
       Mark(s, start + 3, clRed);
       seen.push_back(Describe(s.SelAttributes()));
       Mark(s, start + 5, clMaroon);
       s.LinesAdd("\r\n");
       seen.push_back(Describe(s.SelAttributes()));
       s.SetFocus();
       s.SetSelStart(0);
       s.SetSelLength(0);
       s.ScrollCaret();
     }},
    {"ClearOfAFullPane",
     [](TRichEdit& e) {
       e.SetSelColor(clGreen);
       for (int i = 0; i < 80; ++i) e.LinesAdd(G("旧的一行 ") + std::to_string(i));
       e.SetSelStart(40);
       e.SetSelLength(7);
     },
     [](TRichEditSink& s, std::vector<std::string>& seen) {
       // Read before the script changes anything: a held pane has to answer with the selection it
       // had when the hold began, "40+7".
       seen.push_back(std::to_string(s.SelStart()) + "+" + std::to_string(s.SelLength()));
       seen.push_back(Describe(s.SelAttributes()));
       s.Clear();
       seen.push_back(Describe(s.SelAttributes()));
       s.LinesAdd(G("新"));
       s.SetSelStart(1);
       // The text is 新 and its break, 2 positions, so from 1 only one is left and the 5 is cut to
       // 1.
       s.SetSelLength(5);
       seen.push_back(std::to_string(s.SelLength()));
     }},
    {"SelectionLeftAtTheEnd",
     [](TRichEdit& e) { e.LinesAdd("abc"); },
     [](TRichEditSink& s, std::vector<std::string>& seen) {
       s.SetParagraphAlignment(taCenter);
       s.LinesAdd(G("甲乙丙丁"));
       // "abc" and its break take 0 to 3, so the new block starts at 4 and this selects 乙丙. The
       // script stops with the selection in place, which makes the final cursor part of the
       // comparison.
       s.SetSelStart(5);
       s.SetSelLength(2);
       s.SetSelStyle(fsUnderline);
       seen.push_back(Describe(s.SelAttributes()));
       seen.push_back(std::to_string(s.Paragraph().Alignment));
       // Read in the middle of the writing, the text must hold both the old "abc" and the new
       // block.
       seen.push_back(s.Text());
     }},
};

// Google Test finds this by its name and argument type and prints the case's name in place of the
// object's raw bytes.
void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.name; }

class RichEditHoldTest : public ::testing::TestWithParam<HoldCase> {};

// A held pane ends up exactly as a pane written change by change, and tells its document
// about the changes once.
TEST_P(RichEditHoldTest, HeldWritingGivesTheSamePane) {
  const HoldCase& c = GetParam();
  TRichEdit direct, held;
  for (TRichEdit* e : {&direct, &held}) {
    e->resize(300, 200);
    e->show();
    // An empty std::function tests as false. Calling one would throw, so a case without earlier
    // content is passed over here.
    if (c.before) c.before(*e);
  }
  std::vector<std::string> seenDirect, seenHeld;
  // Made after the earlier content is in, so it counts only the changes made by the script.
  SignalCount directChanges(direct.document(), &QTextDocument::contentsChange);
  c.write(direct, seenDirect);
  // Connected before BeginUpdate, so a notice sent on entering the hold would be counted too.
  SignalCount changes(held.document(), &QTextDocument::contentsChange);
  held.BeginUpdate();
  c.write(held, seenHeld);
  EXPECT_TRUE(held.Held());
  EXPECT_EQ(changes.count, 0);
  held.EndUpdate();
  EXPECT_FALSE(held.Held());
  EXPECT_EQ(changes.count, 1);
  // Shows that the script does cause several notices when written directly; with a single one, the
  // count of 1 above would prove nothing.
  EXPECT_GT(directChanges.count, changes.count);

  EXPECT_EQ(seenHeld, seenDirect);
  // The HTML covers formats that the model comparison below may not carry.
  EXPECT_EQ(held.document()->toHtml(), direct.document()->toHtml());
  EXPECT_EQ(held.Text(), direct.Text());
  // Anchor and position are compared apart, because the same selection can be made in either
  // direction.
  EXPECT_EQ(held.textCursor().anchor(), direct.textCursor().anchor());
  EXPECT_EQ(held.textCursor().position(), direct.textCursor().position());
  TRichDocument a(10), b(10);
  direct.ToDocument(a);
  held.ToDocument(b);
  EXPECT_EQ(b.Paragraphs(), a.Paragraphs());
}

// Case names become part of the test names, so in the table they must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Scripts, RichEditHoldTest, ::testing::ValuesIn(kHoldCases),
                         [](const ::testing::TestParamInfo<HoldCase>& i) { return std::string(i.param.name); });

TEST(RichEditHold, NestedHoldsEndWithTheOutermost) {
  TRichEdit edit;
  SignalCount changes(edit.document(), &QTextDocument::contentsChange);
  edit.BeginUpdate();
  edit.LinesAdd("a");
  edit.BeginUpdate();
  edit.LinesAdd("b");
  // Ends only the inner hold: the pane stays held and still sends no notice, although "a" and "b"
  // are both written.
  edit.EndUpdate();
  EXPECT_TRUE(edit.Held());
  EXPECT_EQ(changes.count, 0);
  edit.EndUpdate();
  EXPECT_FALSE(edit.Held());
  EXPECT_EQ(changes.count, 1);
  EXPECT_EQ(edit.SelStart(), edit.TextLength());
  // An end without a begin changes nothing.
  edit.EndUpdate();
  EXPECT_FALSE(edit.Held());
  edit.LinesAdd("c");
  EXPECT_EQ(edit.Text(), "a\r\nb\r\nc\r\n");
  // The held text is one edit for undo.
  edit.BeginUpdate();
  edit.LinesAdd("d");
  edit.LinesAdd("e");
  edit.EndUpdate();
  // One Undo has to take back "d" and "e" together and stop at the text from before the hold.
  edit.Undo();
  EXPECT_EQ(edit.Text(), "a\r\nb\r\nc\r\n");
  // A held text that starts with Clear leaves nothing to undo: Clear drops the history.
  edit.BeginUpdate();
  edit.Clear();
  edit.LinesAdd("f");
  edit.EndUpdate();
  edit.Undo();
  EXPECT_EQ(edit.Text(), "f\r\n");
}

}  // namespace
