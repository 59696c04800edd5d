#pragma once
// The rich-text sink that the chart engine and the note files write into, with the
// behaviour of the Windows rich edit that the program relies on:
// - LinesAdd(block) puts the block at the end followed by CR LF, so every block starts on
//   a new line; CR LF pairs inside a block make further lines. Afterwards the selection
//   is collapsed at the end of the text.
// - The insertion format (SelAttributes while nothing is selected) carries from block to
//   block until it is set again. With a selection, the SetSel* calls change only the
//   selected characters and leave the insertion format as it was.
// - Positions (SelStart, SelLength) count characters; a line break counts as one.
// - Paragraph format belongs to the paragraphs; a new line takes the format of the line it
//   was split from, so a format set at the end of the text carries on to later blocks.
// - Colours are 0x00BBGGRR (red in the low byte).
// TRichDocument is the in-memory implementation (tests, note files); the Qt side adds a
// widget implementation.
#include <cstdint>
#include <string>
#include <vector>

using TColor = std::uint32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clWhite = 0xFFFFFF;

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
enum TAlignment { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

struct TTextAttributes {
  TColor Color = clBlack;
  int Size = 10;          // points
  unsigned Style = 0;     // TFontStyle bits
  std::string Name;       // font family, GBK; empty: the pane's font
  bool operator==(const TTextAttributes&) const = default;
};

struct TParaAttributes {
  int Alignment = taLeftJustify;
  int FirstIndent = 0;  // points
  bool operator==(const TParaAttributes&) const = default;
};

class TRichEditSink {
 public:
  virtual ~TRichEditSink() = default;

  virtual void Clear() = 0;
  virtual TTextAttributes DefAttributes() const = 0;
  virtual void SetDefAttributes(const TTextAttributes& a) = 0;
  // The format of the selection's first character, or the insertion format.
  virtual TTextAttributes SelAttributes() const = 0;
  virtual void SetSelColor(TColor c) = 0;
  virtual void SetSelStyle(unsigned style) = 0;
  virtual void SetSelSize(int size) = 0;
  virtual void SetSelName(const std::string& name) = 0;
  void SetSelAttributes(const TTextAttributes& a) {
    SetSelColor(a.Color);
    SetSelStyle(a.Style);
    SetSelSize(a.Size);
    SetSelName(a.Name);
  }
  // Paragraph format of the paragraphs touched by the selection, and of later blocks.
  virtual void SetParagraphAlignment(int alignment) = 0;
  virtual void SetParagraphFirstIndent(int indent) = 0;
  virtual TParaAttributes Paragraph() const = 0;

  virtual void LinesAdd(const std::string& gbkBlock) = 0;
  virtual int SelStart() const = 0;
  virtual void SetSelStart(int pos) = 0;  // collapses the selection
  virtual int SelLength() const = 0;
  virtual void SetSelLength(int len) = 0;
  virtual int TextLength() const = 0;  // characters, a line break counting one
  virtual int FontSize() const = 0;    // the pane's font size
  virtual void SetFocus() = 0;
  virtual void ScrollCaret() = 0;
  // Holds the display while a whole text is written: a shown pane then lays the text out
  // and brings it on screen once, at the EndUpdate that matches the first BeginUpdate,
  // instead of after every change. Content, formats and selection come out the same.
  virtual void BeginUpdate() {}
  virtual void EndUpdate() {}
  // The whole text in GBK, lines joined by CR LF (the last line without a break).
  virtual std::string Text() const = 0;
};

// How the texts of a document's runs are encoded. The program's text is GBK; the rich-edit
// widget exchanges its content as UTF-8 runs so that characters GBK has no code for (ñ,
// Korean, rare CJK) survive an RTF load and save. Font names are GBK either way, and the
// document's own operations (LinesAdd, positions, Text) take GBK runs only.
enum class RunEncoding { Gbk, Utf8 };

// One run of equally formatted text inside a paragraph (GBK, no line breaks).
struct TRichRun {
  std::string text;
  TTextAttributes attr;
  bool operator==(const TRichRun&) const = default;
};

struct TRichParagraph {
  std::vector<TRichRun> runs;
  TParaAttributes para;
  std::string PlainText() const;
  bool operator==(const TRichParagraph&) const = default;
};

class TRichDocument : public TRichEditSink {
 public:
  explicit TRichDocument(int fontSize = 10, std::string fontName = "SimSun");

  void Clear() override;
  TTextAttributes DefAttributes() const override { return def_; }
  void SetDefAttributes(const TTextAttributes& a) override;
  TTextAttributes SelAttributes() const override;
  void SetSelColor(TColor c) override;
  void SetSelStyle(unsigned style) override;
  void SetSelSize(int size) override;
  void SetSelName(const std::string& name) override;
  void SetParagraphAlignment(int alignment) override;
  void SetParagraphFirstIndent(int indent) override;
  TParaAttributes Paragraph() const override;
  void LinesAdd(const std::string& gbkBlock) override;
  int SelStart() const override { return selStart_; }
  void SetSelStart(int pos) override;
  int SelLength() const override { return selLength_; }
  void SetSelLength(int len) override;
  int TextLength() const override;
  int FontSize() const override { return fontSize_; }
  void SetFontSize(int size) { fontSize_ = size; }
  const std::string& FontName() const { return fontName_; }
  void SetFocus() override {}
  void ScrollCaret() override {}
  std::string Text() const override;

  // Direct access for the RTF writer and reader, tests and the widget side.
  const std::vector<TRichParagraph>& Paragraphs() const { return paras_; }
  std::vector<TRichParagraph>& Paragraphs() { return paras_; }
  // Lines as plain GBK text, one per paragraph.
  std::vector<std::string> Lines() const;
  // Character format at character position pos (a line break has the format before it).
  TTextAttributes AttributesAt(int pos) const;
  // Appends plain text (CR LF, CR or LF breaks) at the end in the insertion format,
  // without the trailing break that LinesAdd adds.
  void AppendText(const std::string& gbk);

 private:
  template <class F>
  void ApplyToSelection(F f);
  template <class F>
  void ApplyToParagraphs(F f);
  void AppendPieces(const std::string& gbk);
  void Normalize(std::size_t from = 0);
  int ParagraphAt(int pos) const;

  std::vector<TRichParagraph> paras_;  // never empty: an empty document has one empty paragraph
  TTextAttributes def_;
  TTextAttributes cur_;  // insertion format
  int selStart_ = 0, selLength_ = 0;
  int fontSize_;
  std::string fontName_;
};
