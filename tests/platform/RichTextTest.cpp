/*
 * Exercises TRichDocument, a text held as paragraphs made of runs that each carry one format. The
 * tests append blocks, select by character position, set formats and read back lines, runs and
 * attributes. Two formats matter: that of the selected text, and the insertion format that the
 * next appended block takes. Positions count a double-byte character as one and a line break as
 * one, although Text() spells the break as CR LF.
 */
#include "platform/RichText.h"

#include <gtest/gtest.h>

#include <ostream>

#include "support/TestSupport.h"

namespace {

using Lines = std::vector<std::string>;

// The expected lines end with an empty one, because a block closes its own line and leaves the
// caret on a new one.
struct BlockCase {
  const char* name;
  std::vector<std::string> blocks;
  Lines lines;  // Lines() afterwards
};
// Test listings and failure messages name the case rather than dump its bytes.
void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

class BlockLines : public testing::TestWithParam<BlockCase> {};

TEST_P(BlockLines, EachBlockEndsWithALineBreak) {
  TRichDocument doc;
  std::string joined;
  for (const std::string& b : GetParam().blocks) doc.LinesAdd(b);
  EXPECT_EQ(doc.Lines(), GetParam().lines);
  // Breaks stand between lines, so n lines give n-1 of them: "a", "b" and "" join to "a\r\nb\r\n".
  for (std::size_t i = 0; i < GetParam().lines.size(); ++i) joined += (i ? "\r\n" : "") + GetParam().lines[i];
  EXPECT_EQ(doc.Text(), joined);
  EXPECT_EQ(doc.SelStart(), doc.TextLength());
  EXPECT_EQ(doc.SelLength(), 0);
}

// A break at the end of a block adds to the one that LinesAdd puts there: "a\r\n" yields "a" and
// an empty line before "b" starts. A lone CR or LF ends a line just as the pair does.
INSTANTIATE_TEST_SUITE_P(
    RichDocument, BlockLines,
    testing::Values(BlockCase{"OneBlock", {"abc"}, {"abc", ""}},
                    BlockCase{"EmptyBlock", {""}, {"", ""}},
                    BlockCase{"TwoBlocks", {"a", "b"}, {"a", "b", ""}},
                    BlockCase{"BreakInside", {"a\r\nb"}, {"a", "b", ""}},
                    BlockCase{"TrailingBreakLeavesEmptyLine", {"a\r\n", "b"}, {"a", "", "b", ""}},
                    BlockCase{"BreakAloneGivesTwoEmptyLines", {"a", "\r\n", "b"}, {"a", "", "", "b", ""}},
                    BlockCase{"LoneCrAndLf", {"a\nb\rc"}, {"a", "b", "c", ""}},
                    BlockCase{"DoubleBreak", {"\r\n\r\nx"}, {"", "", "x", ""}}),
    [](const testing::TestParamInfo<BlockCase>& i) { return std::string(i.param.name); });

TEST(RichDocument, PositionsCountCharactersAndBreaks) {
  TRichDocument doc;
  doc.LinesAdd(G("甲乙丙"));
  doc.LinesAdd("ab");
  // The three Chinese characters take positions 0 to 2, their break 3, "ab" 4 and 5, and the last
  // break 6.
  EXPECT_EQ(doc.TextLength(), 3 + 1 + 2 + 1);
  doc.SetSelStart(4);  // 'a' on the second line
  doc.SetSelLength(1);
  doc.SetSelColor(clRed);
  EXPECT_EQ(doc.AttributesAt(4).Color, clRed);
  EXPECT_EQ(doc.AttributesAt(5).Color, clBlack);
  // Colouring part of a run splits it, so "ab" is now a red "a" and a black "b".
  ASSERT_EQ(doc.Paragraphs()[1].runs.size(), 2u);
  EXPECT_EQ(doc.Paragraphs()[1].runs[0].text, "a");

  doc.SetSelStart(1);  // 乙: a double-byte character is one position
  doc.SetSelLength(1);
  doc.SetSelColor(clBlue);
  const auto& runs = doc.Paragraphs()[0].runs;
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].text, G("甲"));
  EXPECT_EQ(runs[1].text, G("乙"));
  EXPECT_EQ(runs[1].attr.Color, clBlue);
  EXPECT_EQ(runs[2].text, G("丙"));
}

TEST(RichDocument, MarkingOneCharacterKeepsTheInsertionFormat) {
  // The plate pattern: write a line in blue, mark one character red, carry on in blue.
  TRichDocument doc;
  doc.SetSelColor(clBlue);
  doc.SetSelStyle(fsBold);
  doc.SetSelSize(12);
  doc.LinesAdd(G("　贵　后"));
  const int lineStart = 0;
  doc.SetSelStart(lineStart + 1);
  doc.SetSelLength(1);
  // With a selection, SelAttributes reports the selected character and not the insertion format.
  EXPECT_EQ(doc.SelAttributes().Color, clBlue);
  doc.SetSelColor(clRed);
  EXPECT_EQ(doc.SelAttributes().Color, clRed);
  // LinesAdd appends at the end in the insertion format, although the red character is still
  // selected.
  doc.LinesAdd(G("子丑"));

  EXPECT_EQ(doc.Lines(), (Lines{G("　贵　后"), G("子丑"), ""}));
  EXPECT_EQ(doc.AttributesAt(0).Color, clBlue);
  EXPECT_EQ(doc.AttributesAt(1).Color, clRed);
  EXPECT_EQ(doc.AttributesAt(2).Color, clBlue);
  // The first line fills positions 0 to 3 and its break is 4, so the second line starts at 5.
  const TTextAttributes next = doc.AttributesAt(5);  // 子
  EXPECT_EQ(next.Color, clBlue);
  EXPECT_EQ(next.Style, fsBold);
  EXPECT_EQ(next.Size, 12);
  EXPECT_EQ(doc.SelAttributes(), next);  // the insertion format again
}

TEST(RichDocument, FormatCarriesFromBlockToBlockUntilSetAgain) {
  TRichDocument doc(11);
  doc.LinesAdd("plain");
  doc.SetSelColor(clGreen);
  doc.SetSelStyle(fsBold);
  doc.LinesAdd("a");
  doc.LinesAdd("b");
  doc.SetSelColor(clMaroon);
  doc.LinesAdd("c");
  const auto& p = doc.Paragraphs();
  // The first block went in before a format was set, so it has the default size 11 and black.
  EXPECT_EQ(p[0].runs[0].attr, (TTextAttributes{clBlack, 11, 0, ""}));
  EXPECT_EQ(p[1].runs[0].attr, (TTextAttributes{clGreen, 11, fsBold, ""}));
  EXPECT_EQ(p[2].runs[0].attr, p[1].runs[0].attr);
  EXPECT_EQ(p[3].runs[0].attr, (TTextAttributes{clMaroon, 11, fsBold, ""}));
}

TEST(RichDocument, SelectionAcrossLinesAndClamping) {
  TRichDocument doc;
  doc.LinesAdd("ab");
  doc.LinesAdd("cd");
  // The characters and breaks take a 0, b 1, break 2, c 3, d 4, break 5, so the selection covers 1
  // to 3 and the text length is 6.
  doc.SetSelStart(1);
  doc.SetSelLength(3);  // b, break, c
  doc.SetSelStyle(fsItalic);
  EXPECT_EQ(doc.AttributesAt(0).Style, 0u);
  EXPECT_EQ(doc.AttributesAt(1).Style, fsItalic);
  EXPECT_EQ(doc.AttributesAt(2).Style, fsItalic);  // the break takes the format before it
  EXPECT_EQ(doc.AttributesAt(3).Style, fsItalic);
  EXPECT_EQ(doc.AttributesAt(4).Style, 0u);
  EXPECT_EQ(doc.SelAttributes().Style, 0u + fsItalic);

  doc.SetSelStart(100);
  EXPECT_EQ(doc.SelStart(), doc.TextLength());
  doc.SetSelStart(-3);
  EXPECT_EQ(doc.SelStart(), 0);
  doc.SetSelLength(100);
  EXPECT_EQ(doc.SelLength(), doc.TextLength());
  doc.SetSelStart(2);
  EXPECT_EQ(doc.SelLength(), 0);  // moving the start collapses the selection
  // LinesAdd has to drop this selection and move the caret to the end.
  doc.SetSelLength(2);
  doc.LinesAdd("e");
  EXPECT_EQ(doc.SelLength(), 0);
  EXPECT_EQ(doc.SelStart(), doc.TextLength());
}

TEST(RichDocument, ClearAndDefaultFormat) {
  TRichDocument doc(9, "KaiTi");
  EXPECT_EQ(doc.FontName(), "KaiTi");
  EXPECT_EQ(doc.DefAttributes().Size, 9);
  doc.SetSelColor(clRed);
  doc.LinesAdd("x");
  doc.Clear();
  EXPECT_EQ(doc.Text(), "");
  EXPECT_EQ(doc.TextLength(), 0);
  EXPECT_EQ(doc.SelAttributes().Color, clBlack);  // back to the default format
  TTextAttributes d = doc.DefAttributes();
  d.Size = 14;
  d.Color = clBlue;
  // While the document is empty, a new default also becomes the insertion format, so "y" takes it.
  doc.SetDefAttributes(d);
  doc.LinesAdd("y");
  EXPECT_EQ(doc.AttributesAt(0), d);
  // Once there is text, changing the default no longer changes the insertion format.
  d.Size = 20;
  doc.SetDefAttributes(d);
  doc.LinesAdd("z");
  EXPECT_EQ(doc.AttributesAt(2).Size, 14);
}

TEST(RichDocument, ParagraphFormatCarriesToLaterLines) {
  TRichDocument doc;
  doc.SetParagraphAlignment(taCenter);
  doc.SetParagraphFirstIndent(12);
  doc.LinesAdd("a\r\nb");
  doc.LinesAdd("c");
  // The format was set on the empty document, yet it reaches the lines split from one block, the
  // later block and the empty last line.
  for (const TRichParagraph& p : doc.Paragraphs()) EXPECT_EQ(p.para, (TParaAttributes{taCenter, 12}));
  doc.SetSelStart(2);  // on "b"
  // Just the paragraph that holds the caret changes; its neighbours stay centred.
  doc.SetParagraphAlignment(taRightJustify);
  EXPECT_EQ(doc.Paragraph().Alignment, taRightJustify);
  EXPECT_EQ(doc.Paragraphs()[0].para.Alignment, taCenter);
  EXPECT_EQ(doc.Paragraphs()[1].para.Alignment, taRightJustify);
  EXPECT_EQ(doc.Paragraphs()[2].para.Alignment, taCenter);
}

TEST(RichDocument, AppendTextThenBlockStartsANewLine) {
  TRichDocument doc;
  doc.AppendText("a\r\nb");
  EXPECT_EQ(doc.Text(), "a\r\nb");
  // AppendText left the caret behind "b" without a break, so LinesAdd must start a new line or "c"
  // would join it.
  doc.LinesAdd("c");
  EXPECT_EQ(doc.Lines(), (Lines{"a", "b", "c", ""}));
}

TEST(RichDocument, LoneLeadByteDoesNotSwallowTheNextCharacter) {
  TRichDocument doc;
  doc.AppendText("x\x81");
  // 0x81 followed by "A" (0x41) would be a valid GBK pair. The lone byte has already become '?' by
  // then, so "A" stays a character of its own and the length is 3.
  doc.AppendText("A");
  EXPECT_EQ(doc.Text(), "x?A");
  EXPECT_EQ(doc.TextLength(), 3);
}

}  // namespace
