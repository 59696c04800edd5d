/*
 * Checks the RTF writer and reader against each other and against texts in the styles of other
 * programs. Documents go out through Write and back through Read, and must return with the same
 * text, runs and paragraph attributes. Tables of short inputs pin down single control words, once
 * through PlainText, which gives GBK, and once through Read with UTF-8 runs. Fixtures in the
 * manner of LibreOffice, Word and the Windows rich edit follow, then damaged inputs that only have
 * to end in a consistent document.
 */
#include "platform/Rtf.h"

#include <gtest/gtest.h>

#include <ostream>

#include "platform/Files.h"
#include "support/TestSupport.h"

// Readable failure output for the document types.
void PrintTo(const TTextAttributes& a, std::ostream* os) {
  *os << "{color 0x" << std::hex << a.Color << std::dec << ", size " << a.Size << ", style " << a.Style
      << ", name \"" << U(a.Name) << "\"}";
}
// gtest finds PrintTo through the namespace of the printed type, so these two overloads stand
// outside the unnamed namespace. This one prints the attributes of its runs through the overload
// above.
void PrintTo(const TRichParagraph& p, std::ostream* os) {
  *os << "{align " << p.para.Alignment << ", indent " << p.para.FirstIndent << ", runs:";
  for (const TRichRun& r : p.runs) {
    *os << " \"" << U(r.text) << "\" ";
    PrintTo(r.attr, os);
  }
  *os << "}";
}

namespace {

// A chart-like document: coloured, bold and sized blocks, a marked character, Chinese
// text, a centred indented line, a run in another font and the RTF special characters.
TRichDocument SampleDocument() {
  // The constructor sets the default size and font. A test that compares attributes must give the
  // document it reads into the same two values, because a run in the default font carries an empty
  // name.
  TRichDocument doc(12, "SimSun");
  doc.SetParagraphFirstIndent(12);
  doc.LinesAdd(G("求测人：某人(年命:甲子)，预测地:未知地"));
  doc.SetSelColor(clBlue);
  doc.LinesAdd(G("干支：甲辰年  丙寅月"));
  doc.SetSelColor(clGreen);
  doc.SetSelStyle(fsBold);
  doc.SetSelSize(14);
  doc.LinesAdd(G("　　　财　甲戌　合　◎\r\n"));
  // Positions count characters, not bytes: the text starts with 求测人：某, so position 4 with length 1
  // marks 某.
  doc.SetSelStart(4);
  doc.SetSelLength(1);
  doc.SetSelColor(clRed);
  // Back at the end, the attributes set next go to the text that is added and no longer to the
  // marked character.
  doc.SetSelStart(doc.TextLength());
  doc.SetSelStyle(fsItalic | fsUnderline | fsStrikeOut);
  doc.SetSelName(G("楷体"));
  // The three bytes of this colour differ, so a mix-up of red and blue in the colour table would
  // show.
  doc.SetSelColor(0x123456);
  // Backslash and braces are RTF syntax and need escaping, the tab has a control word of its own,
  // and the semicolon, which ends entries in RTF tables, must stay plain text here.
  doc.LinesAdd("a\\b{c}d\te;f");
  doc.SetParagraphAlignment(taCenter);
  doc.SetSelStyle(0);
  doc.SetSelName("");
  doc.LinesAdd(G("【提示：◎=空亡，⊙=陷空】"));
  return doc;
}

TEST(Rtf, RoundTripKeepsTextFormatAndParagraphs) {
  const TRichDocument doc = SampleDocument();
  const std::string rtfText = rtf::Write(doc);
  for (unsigned char c : rtfText) ASSERT_LT(c, 0x80) << "the file must be pure ASCII";
  // rfind from position 0 can match only at the very start. Code page 936 is GBK, and charset 134
  // in the next check is the matching font charset for simplified Chinese.
  EXPECT_EQ(rtfText.rfind("{\\rtf1\\ansi\\ansicpg936", 0), 0u);
  EXPECT_NE(rtfText.find("\\fcharset134"), std::string::npos);

  TRichDocument back(12, "SimSun");
  ASSERT_TRUE(rtf::Read(rtfText, back));
  // Text and paragraph count come first, so that a lost line shows as such; the ASSERT on the
  // count also keeps the loop below from indexing past the end of the shorter list.
  EXPECT_EQ(back.Text(), doc.Text());
  ASSERT_EQ(back.Paragraphs().size(), doc.Paragraphs().size());
  for (std::size_t i = 0; i < doc.Paragraphs().size(); ++i)
    EXPECT_EQ(back.Paragraphs()[i], doc.Paragraphs()[i]) << "paragraph " << i << ": " << U(doc.Lines()[i]);
  EXPECT_EQ(rtf::PlainText(rtfText), doc.Text());
  // Writing again gives the same bytes.
  EXPECT_EQ(rtf::Write(back), rtfText);
}

TEST(Rtf, EmptyAndBreakOnlyDocumentsRoundTrip) {
  // A final \par ends the last line and opens no new one, so the writer has to store trailing
  // empty paragraphs in a way that survives this. "x\r\n\r\n" is three paragraphs, x and two empty
  // ones, and three must come back; the empty text is still one paragraph.
  for (const char* text : {"", "\r\n", "x", "x\r\n\r\n"}) {
    TRichDocument doc;
    doc.AppendText(text);
    TRichDocument back;
    rtf::Read(rtf::Write(doc), back);
    EXPECT_EQ(back.Text(), text);
    EXPECT_EQ(back.Paragraphs().size(), doc.Paragraphs().size()) << text;
  }
}

TEST(Rtf, SaveAndLoadFile) {
  TempProgramDir dir;
  // The folder dat has to exist already: SaveToFile creates no folders, as the last check with
  // nofolder shows.
  const std::string path = dir.file("dat/note.rtf");
  const TRichDocument doc = SampleDocument();
  ASSERT_TRUE(rtf::SaveToFile(doc, path));
  TRichDocument back(12, "SimSun");
  ASSERT_TRUE(rtf::LoadFromFile(path, back));
  EXPECT_EQ(back.Paragraphs(), doc.Paragraphs());
  EXPECT_FALSE(rtf::LoadFromFile(dir.file("dat/missing.rtf"), back));
  EXPECT_FALSE(rtf::SaveToFile(doc, dir.file("nofolder/note.rtf")));
}

TEST(Rtf, PlainTextFileLoadsInDefaultAttributes) {
  // The red line is there to be replaced: neither its text nor its colour may show in what is read
  // next.
  TRichDocument doc(11);
  doc.SetSelColor(clRed);
  doc.LinesAdd("old");
  const std::string text = G("第一行\r\n第二行\nthird");
  // False says that the input is not RTF, not that nothing was read. The content is still
  // replaced, both \r\n and a lone \n end a line, the text takes the default attributes, and the
  // selection goes back to the start.
  EXPECT_FALSE(rtf::Read(text, doc));
  EXPECT_EQ(doc.Lines(), (std::vector<std::string>{G("第一行"), G("第二行"), "third"}));
  EXPECT_EQ(doc.AttributesAt(0), doc.DefAttributes());
  EXPECT_EQ(doc.SelStart(), 0);
  EXPECT_EQ(rtf::PlainText(" {\\rtf1 x}"), " {\\rtf1 x}");  // not at the very start: not RTF
  // Only characters are kept: a byte that starts no GBK character becomes '?', NUL goes.
  EXPECT_EQ(rtf::PlainText(std::string("a\0b\x81 c\xff", 7)), "ab? c?");
  // Control characters survive a save as RTF.
  TRichDocument ctl;
  rtf::Read("a\x01\x1f\x7f", ctl);
  TRichDocument back;
  rtf::Read(rtf::Write(ctl), back);
  EXPECT_EQ(back.Text(), "a\x01\x1f\x7f");
}

struct PlainCase {
  // Becomes part of the test's name through the generator at the end of the list, so it must be
  // unique and made of letters, digits and underscores.
  const char* name;
  // A C string ends at its first NUL, so an input that contains one cannot stand here;
  // HostileInputsReturn passes such a text with its length.
  const char* rtf;
  const char* text;  // UTF-8
};
// Test listings and failure messages name the case rather than dump its bytes.
void PrintTo(const PlainCase& c, std::ostream* os) { *os << c.name; }

class RtfPlainText : public testing::TestWithParam<PlainCase> {};

// PlainText returns GBK, so U turns the result into UTF-8 before it meets the literal.
TEST_P(RtfPlainText, Reads) { EXPECT_EQ(U(rtf::PlainText(GetParam().rtf)), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Rtf, RtfPlainText,
    testing::Values(
        PlainCase{"FinalParEndsTheLastLine", R"({\rtf1 Hello\par})", "Hello"},
        PlainCase{"EmptyLastLineKept", R"({\rtf1 a\par\par})", "a\r\n"},
        PlainCase{"ParLineTab", R"({\rtf1 a\par b\line c\tab d})", "a\r\nb\r\nc\td"},
        PlainCase{"TableRows", R"({\rtf1\trowd\cellx100\cellx200\intbl a\cell b\cell\row\intbl c\cell\row})",
                  "a\tb\t\r\nc\t"},
        PlainCase{"BackslashNewlineIsPar", "{\\rtf1 a\\\nb}", "a\r\nb"},
        PlainCase{"RawNewlinesIgnored", "{\\rtf1 a\r\nb}", "ab"},
        PlainCase{"EscapedSpecials", R"({\rtf1 \{x\}\\})", "{x}\\"},
        PlainCase{"GbkHexDefault936", R"({\rtf1 \'d6\'d0\'ce\'c4})", "中文"},
        PlainCase{"GbkTrailByteRaw", R"({\rtf1 \'81@})", "丂"},
        PlainCase{"Cp1252", R"({\rtf1\ansi\ansicpg1252 caf\'e9 \'93q\'94})", "café “q”"},
        PlainCase{"CharsetOfFontWins",
                  R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0 Arial;}{\f1\fcharset134 SimSun;}}\f1 \'d6\'d0\f0 \'e9})",
                  "中é"},
        PlainCase{"UndecodableCodePage", R"({\rtf1\ansi\ansicpg932 a\'82\'a0b\'e9})", "a?b?"},
        PlainCase{"UnicodeWithFallback", R"({\rtf1 \u20013?\uc2\u25991\'ce\'c4!})", "中文!"},
        PlainCase{"UnicodeNegative", R"({\rtf1 \u-248?})", "\xEF\xBC\x88"},  // U+FF08
        PlainCase{"FallbackEndsAtGroup", R"({\rtf1\uc3 {\u20013 ab}c})", "中c"},
        PlainCase{"SurrogatePairWithoutGbkForm", R"({\rtf1 \u-10179?\u-8704?x})", "?x"},
        // One character beyond U+FFFF is one '?', however the writer spaced its halves.
        PlainCase{"SurrogatePairAcrossUc", R"({\rtf1 a\uc0 \u55360\uc1 \u56320\'3fb})", "a?b"},
        // U+2022 has no GBK form and becomes '?' like every such character.
        PlainCase{"SpecialCharacters", R"({\rtf1 \emdash\ldblquote\rdblquote\bullet\~\_})", "—“”? -"},
        PlainCase{"SkippedDestinations",
                  R"({\rtf1{\fonttbl{\f0 Arial;}}{\colortbl;\red1\green2\blue3;}{\stylesheet{\s0 Normal;}})"
                  R"({\info{\title T}{\author A}}{\*\generator G;}{\pict\pngblip 89504e47}{\*\unknown u}x})",
                  "x"},
        PlainCase{"FieldResultKept", R"({\rtf1{\field{\*\fldinst HYPERLINK "h"}{\fldrslt link}} end})",
                  "link end"},
        PlainCase{"UnicodeCopyOfUpr", R"({\rtf1{\upr{ansi}{\*\ud{\u20013?}}}})", "中"},
        PlainCase{"BinaryDataSkipped", "{\\rtf1 a{\\pict\\bin6 }{\\}x}}b}", "ab"},
        PlainCase{"BinOutsidePict", "{\\rtf1 a\\bin3 {{{b}", "ab"},
        PlainCase{"AfterDocumentIgnored", R"({\rtf1 a}b{c})", "a"}),
    [](const testing::TestParamInfo<PlainCase>& i) { return std::string(i.param.name); });

// ---- UTF-8 runs (the rich-edit widget's path): characters GBK has no code for are kept

struct Utf8Case {
  const char* name;
  const char* rtf;
  const char* text;  // UTF-8, the runs as read
};

void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

class RtfUtf8Runs : public testing::TestWithParam<Utf8Case> {};

TEST_P(RtfUtf8Runs, Reads) {
  TRichDocument doc;
  // Comparing with IsRtf lets one table hold both kinds of input: for PlainTextFile both give
  // false, yet its GBK bytes still arrive as UTF-8 text.
  EXPECT_EQ(rtf::Read(GetParam().rtf, doc, RunEncoding::Utf8), rtf::IsRtf(GetParam().rtf));
  EXPECT_EQ(doc.Text(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Rtf, RtfUtf8Runs,
    testing::Values(
        Utf8Case{"LatinAndHangul", R"({\rtf1\uc1 Espa\u241?a \u-10916?})", "España 한"},
        Utf8Case{"SurrogatePair", R"({\rtf1\uc1 \u-10176?\u-9216?x})", "\xF0\xA0\x80\x80x"},  // U+20000
        Utf8Case{"LoneSurrogates", R"({\rtf1\uc1 \u-10176?x\u-9216?})", "?x?"},
        // LibreOffice gives the first half no fallback and the second one '?'.
        Utf8Case{"SurrogatePairAcrossUc", R"({\rtf1\uc1 a\uc0 \u55360\uc1 \u56320\'3fb})", "a\xF0\xA0\x80\x80" "b"},
        Utf8Case{"SurrogatePairAcrossFormatWords", R"({\rtf1\uc1 \u-10176?\b\f0\cf0 \u-9216?})", "\xF0\xA0\x80\x80"},
        Utf8Case{"HalfEndedByText", R"({\rtf1\uc0 \u55360 x\u56320 y})", "?x?y"},
        Utf8Case{"HalfEndedByParagraph", R"({\rtf1\uc0 \u55360\par\u56320 y})", "?\r\n?y"},
        Utf8Case{"GbkCharactersAsBefore", R"({\rtf1\uc2 \u20013\'d6\'d0\'ce\'c4})", "中文"},
        Utf8Case{"Cp1252Bytes", R"({\rtf1\ansi\ansicpg1252 Espa\'f1a \'80 \'81})", "España € ?"},
        Utf8Case{"NoBreakSpace", R"({\rtf1\uc1 a\u160?b\~c})", "a\xC2\xA0" "b c"},
        Utf8Case{"ControlCharactersDropped", R"({\rtf1\uc1 a\u1?b})", "ab"},
        Utf8Case{"LineSeparatorBreaksTheLine", R"({\rtf1\uc1 a\u8232?b\u8233?c})", "a\r\nb\r\nc"},
        Utf8Case{"PlainTextFile", "\xD6\xD0 x\r\ny", "中 x\r\ny"}),
    [](const testing::TestParamInfo<Utf8Case>& i) { return std::string(i.param.name); });

TEST(Rtf, Utf8RunsRoundTripAndCodePageReadersSeeQuestionMarks) {
  TRichDocument doc(12, "SimSun");
  doc.Paragraphs().clear();
  TRichParagraph p1;
  p1.runs.push_back({"España 한국 \xF0\xA0\x80\x80 中文 a\\b{c}", TTextAttributes{clBlack, 12, 0, ""}});
  // Only the run text is UTF-8 in this mode. The font name in the attributes stays GBK, hence G().
  p1.runs.push_back({"ñ€", TTextAttributes{clRed, 14, fsBold, G("楷体")}});
  TRichParagraph p2;
  p2.runs.push_back({"\xF0\xAF\xA0\x80\xE4\xB8\xAD", TTextAttributes{clBlack, 12, 0, ""}});  // U+2F800 中
  doc.Paragraphs() = {p1, p2};

  const std::string out = rtf::Write(doc, RunEncoding::Utf8);
  for (unsigned char c : out) ASSERT_LT(c, 0x80) << "the file must be pure ASCII";
  TRichDocument back(12, "SimSun");
  ASSERT_TRUE(rtf::Read(out, back, RunEncoding::Utf8));
  EXPECT_EQ(back.Paragraphs(), doc.Paragraphs());
  // Equal bytes on the second write show that reading added or dropped nothing that the writer
  // would store.
  EXPECT_EQ(rtf::Write(back, RunEncoding::Utf8), out);
  // A reader that keeps GBK sees one '?' per such character and the rest as it was.
  EXPECT_EQ(U(rtf::PlainText(out)), "Espa?a ?? ? 中文 a\\b{c}??\r\n?中");
  // A line break typed inside a paragraph is written as a line break.
  TRichDocument soft;
  // E2 80 A8 is U+2028, the line separator. A new document already has one paragraph, so index 0
  // exists.
  soft.Paragraphs()[0].runs.push_back({"a\xE2\x80\xA8" "b", TTextAttributes{}});
  EXPECT_EQ(rtf::PlainText(rtf::Write(soft, RunEncoding::Utf8)), "a\r\nb");
  // Text that GBK holds whole is written exactly as from GBK runs, so such notes do not
  // change.
  const TRichDocument sample = SampleDocument();
  TRichDocument sampleUtf8 = sample;
  // The font names are left alone, since they are GBK in both encodings of the runs.
  for (TRichParagraph& p : sampleUtf8.Paragraphs())
    for (TRichRun& r : p.runs) r.text = U(r.text);
  EXPECT_EQ(rtf::Write(sampleUtf8, RunEncoding::Utf8), rtf::Write(sample));
  // Bytes that are no UTF-8 become '?'; nothing is lost around them.
  TRichDocument bad;
  // Each stray byte gives one '?': C3 lacks its second byte and the ( after it is kept, while the
  // cut-off E2 82 at the end gives two.
  bad.Paragraphs()[0].runs.push_back({"a\xC3(b\xE2\x82", TTextAttributes{}});
  EXPECT_EQ(rtf::PlainText(rtf::Write(bad, RunEncoding::Utf8)), "a?(b??");
}

// In the way LibreOffice writes: a default font that is not the pane's, styles, generator,
// page styles, formatting groups with \rtlch and \loch, Unicode with '?' fallbacks.
const char kLibreOfficeFixture[] = R"RTF({\rtf1\ansi\deff3\adeflang1025
{\fonttbl{\f0\froman\fprq2\fcharset0 Times New Roman;}{\f1\froman\fprq2\fcharset2 Symbol;}{\f3\froman\fprq2\fcharset0 Liberation Serif{\*\falt Times New Roman};}{\f4\fnil\fprq2\fcharset134 \'cb\'ce\'cc\'e5;}}
{\colortbl;\red0\green0\blue0;\red255\green0\blue0;\red0\green0\blue255;}
{\stylesheet{\s0\snext0\dbch\af5\langfe2052\dbch\af6\afs24\alang1081\loch\f3\hich\af3\fs24\lang1033 Normal;}
{\s15\sbasedon0\snext16\ql\keepn\sb240\sa120\dbch\af5\dbch\af6\afs28\loch\f4\fs28 Heading;}
}{\*\generator LibreOffice/7.3.7.2$Linux_X86_64 LibreOffice_project/30$Build-2}{\info{\creatim\yr2024\mo1\dy5\hr10\min3}{\revtim\yr2024\mo1\dy5\hr10\min4}}{\*\userprops}\deftab709
\hyphauto1\viewscale100
{\*\pgdsctbl
{\pgdsc0\pgdscuse451\pgwsxn11906\pghsxn16838\marglsxn1134\margrsxn1134\pgdscnxt0 Default Page Style;}}
\formshade\paperh16838\paperw11906\margl1134\margr1134\sectd\sbknone\sectunlocked1\pgndec\ftnbj\ftnstart1\ftnrstcont\ftnnar\aenddoc\aftnrstcont\aftnstart1\aftnnrlc
{\*\ftnsep\chftnsep}\pgndec\pard\plain \s0\dbch\af5\langfe2052\dbch\af6\afs24\alang1081\loch\f3\hich\af3\fs24\lang1033{\cf2\b\rtlch \ltrch\loch\fs28
Red bold}{\rtlch \ltrch\loch
 plain}
\par \pard\plain \s0\qc\dbch\af5\langfe2052\loch\f3\fs24{\loch\f4\hich\af4 \u20013\'3f\u25991\'3f}
\par })RTF";

TEST(Rtf, ReadsLibreOfficeStyle) {
  TRichDocument doc(12, "SimSun");
  ASSERT_TRUE(rtf::Read(kLibreOfficeFixture, doc));
  // The line break after \loch already ends that control word, so the space in front of plain is
  // text and is kept. The last \par adds no third line.
  ASSERT_EQ(doc.Lines(), (std::vector<std::string>{"Red bold plain", G("中文")}));
  const auto& p = doc.Paragraphs();
  ASSERT_EQ(p[0].runs.size(), 2u);
  // \cf2 counts from the empty first entry of the colour table, which is 0, then black, then red.
  // \fs is in half-points, so \fs28 is 14. The \falt name inside the font entry is not part of the
  // font's name.
  EXPECT_EQ(p[0].runs[0].attr, (TTextAttributes{clRed, 14, fsBold, "Liberation Serif"}));
  // Red, bold and \fs28 ended with their group, so \fs24 from before it holds again and gives 12.
  EXPECT_EQ(p[0].runs[1].attr, (TTextAttributes{clBlack, 12, 0, "Liberation Serif"}));
  EXPECT_EQ(p[0].para.Alignment, taLeftJustify);
  ASSERT_EQ(p[1].runs.size(), 1u);
  // The name is compared as written: this document's font is called SimSun, so 宋体 counts as
  // another font and is kept. Its bytes are read as GBK because the entry has charset 134.
  EXPECT_EQ(p[1].runs[0].attr, (TTextAttributes{clBlack, 12, 0, G("宋体")}));
  EXPECT_EQ(p[1].para.Alignment, taCenter);
}

// LibreOffice names 宋体 in the encoding it picks for the entry, here Shift-JIS, without
// \uN; a character beyond U+FFFF has its halves in two \uc settings.
const char kLibreOfficeShiftJisFixture[] = R"RTF({\rtf1\ansi\deff3\adeflang1025
{\fonttbl{\f0\froman\fprq2\fcharset0 Times New Roman;}{\f3\froman\fprq2\fcharset0 Liberation Serif{\*\falt Times New Roman};}{\f4\fnil\fprq2\fcharset128 \'91\'76\'91\'cc;}}
{\colortbl;\red0\green0\blue0;}
{\*\generator LibreOffice/7.3.7.2$Linux_X86_64 LibreOffice_project/30$Build-2}
\pard\plain \s0\dbch\af5\langfe2052\loch\f3\fs24{\loch\f4\hich\af4 \u20013\'3f\uc0 \u55360\uc1 \u56320\'3f\u25991\'3f}
\par })RTF";

TEST(Rtf, ReadsLibreOfficeShiftJisFontNamesAndPairsAcrossUc) {
  struct Case {
    const char* name;
    RunEncoding runs;
    const char* text;  // UTF-8
  };
  const Case cases[] = {{"GBK runs", RunEncoding::Gbk, "中?文"},
                        {"UTF-8 runs", RunEncoding::Utf8, "中\xF0\xA0\x80\x80文"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRichDocument doc(12, "SimSun");
    ASSERT_TRUE(rtf::Read(kLibreOfficeShiftJisFixture, doc, c.runs));
    ASSERT_EQ(doc.Paragraphs().size(), 1u);
    const auto& runs = doc.Paragraphs()[0].runs;
    ASSERT_EQ(runs.size(), 1u);
    // UTF-8 runs are compared as they are and GBK runs are converted first, so one expected
    // literal form serves both rows.
    EXPECT_EQ(c.runs == RunEncoding::Utf8 ? runs[0].text : U(runs[0].text), c.text);
    EXPECT_EQ(runs[0].attr.Name, G("宋体"));
  }
}

// Every font name is read in its entry's code page; a byte that is no character of it,
// or a code page without a converter, gives '?' as before.
TEST(Rtf, FontNamesAreReadInTheirEntrysCodePage) {
  struct Case {
    // The part of the font entry after \f1\fnil: the word that selects the code page, then the
    // bytes of the name.
    const char* entry;
    const char* name;  // UTF-8
  };
  // The charsets stand for these code pages: 134 GBK, 128 Shift-JIS, 136 Big5, 129 Korean, 204
  // Cyrillic; \cpg gives the code page number itself. In Shift-JIS, 82 is a lead byte: alone, or
  // followed by FF, which is no trail byte, it gives one '?'.
  const Case cases[] = {
      {R"(\fcharset134 \'cb\'ce\'cc\'e5)", "宋体"},
      {R"(\fcharset128 \'91\'76\'91\'cc)", "宋体"},
      {R"(\fcharset136 \'b7\'73\'b2\'d3\'a9\'fa\'c5\'e9)", "新細明體"},
      {R"(\fcharset129 \'e1\'e4)", "宋"},
      {R"(\fcharset204 \'c0\'f0\'e8\'e0\'eb)", "Ариал"},
      {R"(\fcharset0 Arial)", "Arial"},
      {R"(\cpg932 \'82\'a0)", "あ"},
      {R"(\fcharset128 \'82)", "?"},
      {R"(\fcharset128 \'82\'ff)", "?"},
      {R"(\cpg12345 \'e9)", "?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    const std::string text = std::string(R"({\rtf1{\fonttbl{\f0\fnil Arial;}{\f1\fnil)") + c.entry + R"(;}}\f1 x})";
    // The default font must differ from the names in the table, because a run in the document's
    // own font would come back with an empty name.
    TRichDocument doc(12, "Other");
    ASSERT_TRUE(rtf::Read(text, doc, RunEncoding::Utf8));
    ASSERT_EQ(doc.Paragraphs()[0].runs.size(), 1u);
    EXPECT_EQ(U(doc.Paragraphs()[0].runs[0].attr.Name), c.name);
  }
}

// In the way Word writes on a Chinese system: \ansicpg936 with \uc2 and GBK fallbacks,
// panose and falt groups inside the font table, theme and data store destinations at
// the end, a paragraph with \fi in twips and odd half-point sizes.
const char kWordFixture[] = R"RTF({\rtf1\adeflang1025\ansi\ansicpg936\uc2\adeff31507\deff0\stshfdbch31505\stshfloch31506\deflang1033\deflangfe2052\themelang1033\themelangfe2052\themelangcs0
{\fonttbl{\f0\fbidi \froman\fcharset0\fprq2{\*\panose 02020603050405020304}Times New Roman;}{\f13\fbidi \fnil\fcharset134\fprq2{\*\panose 02010600030101010101}\'cb\'ce\'cc\'e5{\*\falt SimSun};}
{\flomajor\f31500\fbidi \froman\fcharset0\fprq2{\*\panose 02020603050405020304}Times New Roman;}}
{\colortbl;\red0\green0\blue0;\red0\green0\blue255;\red0\green255\blue255;\red0\green255\blue0;\red255\green0\blue255;\red255\green0\blue0;}
{\*\defchp \fs21\kerning2\loch\af31506\hich\af31506\dbch\af31505 }{\*\defpap \ql \li0\ri0\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0\lin0\itap0 }
{\stylesheet{\qj \li0\ri0\nowidctlpar\wrapdefault\rtlch\fcs1 \af0\afs24\alang1025 \ltrch\fcs0 \fs21\lang1033\langfe2052\kerning2\loch\f0\hich\af0\dbch\af13\cgrid\langnp1033\langfenp2052 \snext0 \sqformat \spriority0 Normal;}}
{\*\rsidtbl \rsid1180106}{\mmathPr\mmathFont34\mbrkBin0}{\info{\author x}{\creatim\yr2024\mo1\dy5}{\*\company y}}{\*\xmlnstbl {\xmlns1 http://schemas.microsoft.com/office/word/2003/wordml}}
\paperw11906\paperh16838\margl1800\margr1800\margt1440\margb1440\gutter0\ltrsect 
{\*\pnseclvl1\pnucrm\pnstart1\pnindent720\pnhang {\pntxta \'2e}}
\pard\plain \ltrpar\qc \fi420\li0\ri0\nowidctlpar\wrapdefault\aspalpha\aspnum\faauto\adjustright\rin0\lin0\itap0 \rtlch\fcs1 \af0\afs24\alang1025 \ltrch\fcs0 \fs21\lang1033\langfe2052\kerning2\loch\af0\hich\af0\dbch\af13\cgrid\langnp1033\langfenp2052 {\rtlch\fcs1 \af0 \ltrch\fcs0 \b\cf6\fs32\insrsid1180106 \loch\af13\hich\af13\dbch\f13 \u20013\'d6\'d0\u25991\'ce\'c4}{\rtlch\fcs1 \af0 \ltrch\fcs0 \insrsid1180106 Hello
\par }{\*\themedata 504b0304140006000800000021}{\*\colorschememapping 3c3f786d6c}{\*\latentstyles\lsdstimax376\lsdlockeddef0 {\lsdlockedexcept \lsdqformat1 \lsdpriority0 Normal;}}{\*\datastore 0105000002000000}})RTF";

TEST(Rtf, ReadsWordStyle) {
  TRichDocument doc(12, "SimSun");
  ASSERT_TRUE(rtf::Read(kWordFixture, doc));
  ASSERT_EQ(doc.Lines(), (std::vector<std::string>{G("中文Hello")}));
  const auto& p = doc.Paragraphs()[0];
  ASSERT_EQ(p.runs.size(), 2u);
  // \cf6 is the sixth colour after the empty entry, red, and \fs32 gives 16 points. The name comes
  // from \f13, without the \panose and \falt groups nested in its entry.
  EXPECT_EQ(p.runs[0].attr, (TTextAttributes{clRed, 16, fsBold, G("宋体")}));
  // \fs21 is 10.5 points and comes out as 11. No \f word is in force here, so the font is that of
  // \deff0.
  EXPECT_EQ(p.runs[1].attr, (TTextAttributes{clBlack, 11, 0, "Times New Roman"}));
  // \fi is in twips, twenty to a point: 420 / 20 = 21.
  EXPECT_EQ(p.para, (TParaAttributes{taCenter, 21}));
}

// In the way the Windows rich edit (WordPad) writes: \uc1, control words right before
// \'hh, the pane's own font in the font table.
TEST(Rtf, ReadsRichEditStyle) {
  // No space stands between \fs18 or \b and the \'hh after it; the backslash alone ends the
  // control word, and the byte must not be lost.
  const std::string text =
      "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052{\\fonttbl{\\f0\\fnil\\fcharset134 "
      "\\'cb\\'ce\\'cc\\'e5;}{\\f1\\fswiss\\fcharset0 Arial;}}\r\n{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
      "\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs18\\'d6\\'d0\\cf1\\b\\'ce\\'c4\\cf0\\b0\\par\r\n"
      "\\f1 x\\par\r\n}\r\n";
  // Size and font equal \fs18 and the font entry f0, whose bytes spell 宋体 in GBK.
  TRichDocument doc(9, G("宋体"));
  ASSERT_TRUE(rtf::Read(text, doc));
  ASSERT_EQ(doc.Lines(), (std::vector<std::string>{G("中文"), "x"}));
  const auto& runs = doc.Paragraphs()[0].runs;
  // \cf0\b0 right before \par changes the format with no text after it, so it must not leave a
  // third, empty run.
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].attr, (TTextAttributes{clBlack, 9, 0, ""}));  // the pane's font: no name
  EXPECT_EQ(runs[1].attr, (TTextAttributes{clRed, 9, fsBold, ""}));
  EXPECT_EQ(doc.Paragraphs()[1].runs[0].attr.Name, "Arial");
}

// Inputs that must come back without a crash, a hang or unbounded recursion.
TEST(Rtf, HostileInputsReturn) {
  // A reader that called itself once per group would go 100000 calls deep on these.
  const std::string deepOpen(100000, '{'), deepClose(100000, '}');
  // The NUL case passes its length, 16, because the conversion from a plain literal would stop at
  // the NUL. The other cases cut a construct short, unbalance the braces or give numbers too large
  // for an int or below zero.
  const std::vector<std::pair<const char*, std::string>> inputs = {
      {"unbalanced open", "{\\rtf1 {{{ abc {\\b x"},
      {"unbalanced close", "{\\rtf1 }}}} abc"},
      {"nested groups", "{\\rtf1 " + deepOpen + "deep" + deepClose + "after}"},
      {"nested unclosed", "{\\rtf1 " + deepOpen + "x"},
      {"truncated hex", "{\\rtf1 a\\'d"},
      {"truncated hex 2", "{\\rtf1 a\\'"},
      {"bad hex", "{\\rtf1 a\\'zzb}"},
      {"lone lead byte", "{\\rtf1 \\'d6}"},
      {"trailing backslash", "{\\rtf1 a\\"},
      {"huge size", "{\\rtf1 \\fs99999999999999999999 x\\fs-5 y}"},
      {"huge colour index", "{\\rtf1{\\colortbl;\\red999\\green-1\\blue3;}\\cf99999999999 x\\cf1 y}"},
      {"huge bin", "{\\rtf1 \\bin99999999999 x}"},
      {"negative bin", "{\\rtf1 \\bin-5 x}"},
      {"huge unicode", "{\\rtf1 \\u99999999999 \\u-99999 x}"},
      {"huge uc", "{\\rtf1 \\uc99999999 \\u20013 abc}"},
      {"huge indent", "{\\rtf1 \\fi-99999999999 x}"},
      {"long keyword", "{\\rtf1 \\" + std::string(100000, 'a') + "12 x}"},
      {"long number", "{\\rtf1 \\fs" + std::string(100000, '9') + " x}"},
      {"font table chaos", "{\\rtf1{\\fonttbl\\f\\f-1\\fcharset;{;;}\\f99999999999 \\'cb}\\f-1 x}"},
      {"nul bytes", std::string("{\\rtf1 a\0b\\'00c}", 16)},
      {"only header", "{\\rtf"},
      {"stray high bytes", "{\\rtf1 \x81\xff\x80}"}};
  for (const auto& [name, input] : inputs) {
    TRichDocument doc;
    // True for all of them, since they begin with {\rtf; damage after that point does not make
    // Read fail.
    EXPECT_TRUE(rtf::Read(input, doc)) << name;
    const int breaks = static_cast<int>(doc.Paragraphs().size()) - 1;
    // A line break is two characters in Text(), \r and \n, but one position in TextLength(), so
    // one is taken off per break: "a\r\nb" has four characters and length 3.
    EXPECT_EQ(doc.TextLength(), static_cast<int>(gbk::CharCount(doc.Text())) - breaks) << name;
    for (const TRichParagraph& p : doc.Paragraphs())
      for (const TRichRun& r : p.runs) {
        // Sizes from \fs-5 and from numbers that overflow have to end inside these bounds too.
        EXPECT_GE(r.attr.Size, 1) << name;
        EXPECT_LE(r.attr.Size, 1638) << name;
        // Both the raw NUL and the one written as \'00 must be gone.
        EXPECT_EQ(r.text.find('\0'), std::string::npos) << name;
      }
    // The result is not looked at; the call only has to return.
    rtf::PlainText(input);
  }
  // Text nested too deep is dropped, but its braces are still counted, so the reader finds its way
  // back to the outer group and keeps after.
  EXPECT_EQ(rtf::PlainText("{\\rtf1 " + deepOpen + "deep" + deepClose + "after}"), "after");
  // A \bin count that reaches beyond the end skips whatever is left, and the text read before it
  // stays.
  EXPECT_EQ(rtf::PlainText("{\\rtf1 a\\bin99999999999 x}"), "a");
}

}  // namespace
