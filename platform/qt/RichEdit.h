#pragma once
// The rich-edit pane on Qt: a QTextEdit that is also the program's rich-text sink, with
// the Windows rich edit's rules (see platform/RichText.h): blocks end with a line break,
// the insertion format carries from block to block, formatting a selection leaves the
// insertion format alone, positions count characters with a line break as one, colours
// are 0x00BBGGRR. The selection is the widget's own text cursor, so what the program
// selects is what the user sees.
//
// Files: LoadFromFile/SaveToFile read and write RTF in rich-text mode and GBK plain text
// (CR LF lines) in plain-text mode; a file without an RTF header is always read as plain
// text in the default attributes; SaveToFile replaces a file whole or not at all. Their
// paths are file-system (UTF-8) paths. RTF keeps every character, also those GBK has no
// code for (as \uN); plain text and Text() are GBK.
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <optional>
#include <string>

#include "platform/RichText.h"

class TRichEdit : public QTextEdit, public TRichEditSink {
  Q_OBJECT
 public:
  explicit TRichEdit(QWidget* parent = nullptr);

  // TRichEditSink
  void Clear() override;
  TTextAttributes DefAttributes() const override { return def_; }
  // On an empty pane also the insertion format.
  void SetDefAttributes(const TTextAttributes& a) override;
  // Name is empty where the text uses the pane's font.
  TTextAttributes SelAttributes() const override;
  void SetSelColor(TColor c) override;
  void SetSelStyle(unsigned style) override;
  void SetSelSize(int size) override;
  void SetSelName(const std::string& name) override;
  void SetParagraphAlignment(int alignment) override;
  void SetParagraphFirstIndent(int indent) override;
  TParaAttributes Paragraph() const override;
  void LinesAdd(const std::string& gbkBlock) override;
  int SelStart() const override;
  void SetSelStart(int pos) override;
  int SelLength() const override;
  void SetSelLength(int len) override;
  int TextLength() const override;
  int FontSize() const override;
  void SetFocus() override { setFocus(); }
  void ScrollCaret() override;
  // While held, every change goes into the document as one edit (one undo step; none when
  // the text starts with Clear, which drops the history) through a cursor of its own; the
  // document is laid out, the widget's cursor set and the caret scrolled into view when
  // the hold ends. Loading a file or a model replaces the document and is not for a held pane.
  void BeginUpdate() override;
  void EndUpdate() override;
  bool Held() const { return holdDepth_ > 0; }
  std::string Text() const override;

  // Editing commands.
  void Undo() { undo(); }
  void CopyToClipboard() { copy(); }
  void PasteFromClipboard() { paste(); }
  void CutToClipboard() { cut(); }
  void ClearSelection();
  void SelectAll() { selectAll(); }

  // The pane's font (name GBK, size in points) and background colour.
  std::string FontName() const;
  void SetFontName(const std::string& name);
  void SetFontSize(int size);
  TColor Color() const;
  void SetColor(TColor c);

  // Plain-text mode: files are written and read as plain text.
  bool PlainText() const { return plain_; }
  void SetPlainText(bool on) { plain_ = on; }
  bool Modified() const;
  void SetModified(bool m);

  bool LoadFromFile(const std::string& path);
  bool SaveToFile(const std::string& path) const;
  // The content as RTF, and replaced from RTF (false when the text is not RTF).
  std::string RtfText() const;
  bool SetRtfText(const std::string& rtf);

  // The content to and from the in-memory model (note files, RTF). With UTF-8 runs every
  // character is kept; with GBK runs those GBK has no code for become "?". RtfText and
  // SetRtfText go through UTF-8 runs.
  void ToDocument(TRichDocument& doc, RunEncoding runs = RunEncoding::Gbk) const;
  void FromDocument(const TRichDocument& doc, RunEncoding runs = RunEncoding::Gbk);

  // Prints the whole content on dlg::Printer() with the document title, at the sizes the
  // text has on the screen and without the blank lines at its end; false when the printer
  // cannot be opened.
  bool Print(const std::string& title);

  static TColor FromQColor(const QColor& c);
  static QColor ToQColor(TColor c);

 private:
  template <class F>
  void ApplyChar(F f);
  QTextCharFormat FormatOf(const TTextAttributes& a) const;
  TTextAttributes AttributesOf(const QTextCharFormat& f) const;
  void AppendPlain(const std::string& gbk, bool finalBreak);
  // The cursor the sink works with: the widget's, or the held one during a hold.
  QTextCursor Cursor() const;
  void SetCursor(const QTextCursor& c);

  TTextAttributes def_;
  TTextAttributes cur_;  // insertion format
  TParaAttributes para_;
  bool plain_ = false;
  int holdDepth_ = 0;
  QTextCursor held_;
  bool scrollWhenShown_ = false;
  bool clearedWhileHeld_ = false;
  // The format of the last appended text, kept while the insertion format stays.
  std::optional<TTextAttributes> appendAttr_;
  QTextCharFormat appendFormat_;
};
