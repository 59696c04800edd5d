#include "platform/qt/RichEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <functional>
#include <memory>

#include "platform/qt/Dialogs.h"
#include "platform/qt/QtText.h"

namespace {

// First-line indents are kept in points; the text layout counts device-independent
// pixels (96 per inch).
constexpr double kPixelsPerPoint = 96.0 / 72.0;

Qt::Alignment QtAlign(int a) {
  switch (a) {
    case taRightJustify: return Qt::AlignRight;
    case taCenter: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
  }
}

void ApplyStyle(QTextCharFormat& f, unsigned style) {
  f.setFontWeight((style & fsBold) ? QFont::Bold : QFont::Normal);
  f.setFontItalic(style & fsItalic);
  f.setFontUnderline(style & fsUnderline);
  f.setFontStrikeOut(style & fsStrikeOut);
}

}  // namespace

TColor TRichEdit::FromQColor(const QColor& c) {
  return static_cast<TColor>(c.red()) | (static_cast<TColor>(c.green()) << 8) |
         (static_cast<TColor>(c.blue()) << 16);
}

QColor TRichEdit::ToQColor(TColor c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

TRichEdit::TRichEdit(QWidget* parent) : QTextEdit(parent) {
  setAcceptRichText(true);
  setLineWrapMode(QTextEdit::WidgetWidth);
  def_.Size = FontSize();
  cur_ = def_;
}

QTextCharFormat TRichEdit::FormatOf(const TTextAttributes& a) const {
  QTextCharFormat f;
  f.setForeground(ToQColor(a.Color));
  if (a.Size > 0) f.setFontPointSize(a.Size);
  ApplyStyle(f, a.Style);
  if (!a.Name.empty()) f.setFontFamilies(QStringList{qtext::ToQ(a.Name)});
  return f;
}

TTextAttributes TRichEdit::AttributesOf(const QTextCharFormat& f) const {
  TTextAttributes a;
  a.Color = f.hasProperty(QTextFormat::ForegroundBrush) ? FromQColor(f.foreground().color()) : clBlack;
  a.Size = f.fontPointSize() > 0 ? static_cast<int>(f.fontPointSize() + 0.5) : FontSize();
  unsigned st = 0;
  if (f.fontWeight() >= QFont::DemiBold) st |= fsBold;
  if (f.fontItalic()) st |= fsItalic;
  if (f.fontUnderline()) st |= fsUnderline;
  if (f.fontStrikeOut()) st |= fsStrikeOut;
  a.Style = st;
  QStringList fam = f.fontFamilies().toStringList();
  if (!fam.isEmpty()) a.Name = qtext::ToGbk(fam.first());
  return a;
}

QTextCursor TRichEdit::Cursor() const { return holdDepth_ > 0 ? held_ : textCursor(); }

void TRichEdit::SetCursor(const QTextCursor& c) {
  if (holdDepth_ > 0)
    held_ = c;
  else
    setTextCursor(c);
}

void TRichEdit::BeginUpdate() {
  if (holdDepth_++ > 0) return;
  held_ = textCursor();
  scrollWhenShown_ = false;
  // One open edit: the document reports its changes, and is laid out, when it closes.
  held_.beginEditBlock();
}

void TRichEdit::EndUpdate() {
  if (holdDepth_ == 0 || --holdDepth_ > 0) return;
  held_.endEditBlock();
  if (clearedWhileHeld_) document()->clearUndoRedoStacks();
  clearedWhileHeld_ = false;
  setTextCursor(held_);  // also brings the caret into view
  if (scrollWhenShown_) ensureCursorVisible();
  held_ = QTextCursor();
}

void TRichEdit::ScrollCaret() {
  if (holdDepth_ > 0)
    scrollWhenShown_ = true;
  else
    ensureCursorVisible();
}

void TRichEdit::Clear() {
  if (holdDepth_ > 0) {
    // Inside a hold the old text goes within the open edit, so that the document still
    // reports one change and is laid out once; the empty line left gets the formats of a
    // new document. The undo history is dropped at the end of the hold, as clear() drops it.
    QTextCursor c(document());
    c.select(QTextCursor::Document);
    c.removeSelectedText();
    c.setBlockFormat(QTextBlockFormat());
    c.setBlockCharFormat(QTextCharFormat());
    c.setCharFormat(QTextCharFormat());
    held_ = c;
    clearedWhileHeld_ = true;
  } else {
    clear();
  }
  cur_ = def_;
  para_ = TParaAttributes{};
}

void TRichEdit::SetDefAttributes(const TTextAttributes& a) {
  def_ = a;
  // On an empty pane the default format is also what the first block is written in.
  if (TextLength() == 0) cur_ = a;
}

TTextAttributes TRichEdit::SelAttributes() const {
  QTextCursor c = Cursor();
  if (!c.hasSelection()) return cur_;
  QTextCursor first(document());
  first.setPosition(c.selectionStart() + 1);
  return AttributesOf(first.charFormat());
}

template <class F>
void TRichEdit::ApplyChar(F f) {
  QTextCursor c = Cursor();
  QTextCharFormat fmt;
  f(fmt);
  c.mergeCharFormat(fmt);
}

void TRichEdit::SetSelColor(TColor color) {
  if (!Cursor().hasSelection()) {
    cur_.Color = color;
    return;
  }
  ApplyChar([&](QTextCharFormat& f) { f.setForeground(ToQColor(color)); });
}

void TRichEdit::SetSelStyle(unsigned style) {
  if (!Cursor().hasSelection()) {
    cur_.Style = style;
    return;
  }
  ApplyChar([&](QTextCharFormat& f) { ApplyStyle(f, style); });
}

void TRichEdit::SetSelSize(int size) {
  if (!Cursor().hasSelection()) {
    cur_.Size = size;
    return;
  }
  if (size > 0) ApplyChar([&](QTextCharFormat& f) { f.setFontPointSize(size); });
}

void TRichEdit::SetSelName(const std::string& name) {
  if (!Cursor().hasSelection()) {
    cur_.Name = name;
    return;
  }
  QString family = name.empty() ? font().family() : qtext::ToQ(name);
  ApplyChar([&](QTextCharFormat& f) { f.setFontFamilies(QStringList{family}); });
}

void TRichEdit::SetParagraphAlignment(int alignment) {
  para_.Alignment = alignment;
  QTextBlockFormat b;
  b.setAlignment(QtAlign(alignment));
  Cursor().mergeBlockFormat(b);
}

void TRichEdit::SetParagraphFirstIndent(int indent) {
  para_.FirstIndent = indent;
  QTextBlockFormat b;
  b.setTextIndent(indent * kPixelsPerPoint);
  Cursor().mergeBlockFormat(b);
}

TParaAttributes TRichEdit::Paragraph() const { return para_; }

void TRichEdit::AppendPlain(const std::string& gbk, bool finalBreak) {
  QTextCursor c(document());
  c.movePosition(QTextCursor::End);
  QTextBlockFormat bf = c.blockFormat();
  bf.setAlignment(QtAlign(para_.Alignment));
  bf.setTextIndent(para_.FirstIndent * kPixelsPerPoint);
  if (bf != c.blockFormat()) c.setBlockFormat(bf);  // mostly it already has it
  if (appendAttr_ != cur_) {
    appendAttr_ = cur_;
    appendFormat_ = FormatOf(cur_);
    // The text written line by line is Chinese and ASCII: for these the glyphs and their
    // advances come out the same without the OpenType shaper, which would otherwise be
    // most of the cost of laying the text out. Qt still shapes every script that needs it.
    appendFormat_.setFontStyleStrategy(QFont::PreferNoShaping);
  }
  const QTextCharFormat& cf = appendFormat_;
  QString text = qtext::ToQ(gbk);
  c.beginEditBlock();
  // Every block starts on a line of its own, also after a plain load left an open line.
  if (finalBreak && !c.block().text().isEmpty()) c.insertBlock(bf, cf);
  // One insert for the whole block: the cursor breaks it into lines at CR LF, CR and LF
  // (and at the paragraph separator, which GBK text cannot hold: it ends the block here
  // without joining a CR before it), each new line in the block format set above.
  if (finalBreak) text += QChar::ParagraphSeparator;
  c.insertText(text, cf);
  c.endEditBlock();
  SetCursor(c);
}

void TRichEdit::LinesAdd(const std::string& gbkBlock) { AppendPlain(gbkBlock, true); }

int TRichEdit::SelStart() const { return Cursor().selectionStart(); }

void TRichEdit::SetSelStart(int pos) {
  QTextCursor c = Cursor();
  c.setPosition(std::clamp(pos, 0, TextLength()));
  SetCursor(c);
}

int TRichEdit::SelLength() const {
  QTextCursor c = Cursor();
  return c.selectionEnd() - c.selectionStart();
}

void TRichEdit::SetSelLength(int len) {
  QTextCursor c = Cursor();
  int start = c.selectionStart();
  c.setPosition(start);
  c.setPosition(std::clamp(start + std::max(len, 0), 0, TextLength()), QTextCursor::KeepAnchor);
  SetCursor(c);
}

int TRichEdit::TextLength() const { return document()->characterCount() - 1; }

int TRichEdit::FontSize() const {
  int s = font().pointSize();
  return s > 0 ? s : 10;
}

std::string TRichEdit::Text() const {
  QString out;
  for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
    if (b != document()->begin()) out += QStringLiteral("\r\n");
    out += b.text();
  }
  // A line break typed inside a paragraph (Shift+Enter) is a break of the text too; a
  // no-break space has no GBK form.
  out.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
  out.replace(QChar::Nbsp, QLatin1Char(' '));
  return qtext::ToGbk(out);
}

void TRichEdit::ClearSelection() {
  QTextCursor c = Cursor();
  c.removeSelectedText();
  SetCursor(c);
}

std::string TRichEdit::FontName() const { return qtext::ToGbk(font().family()); }

void TRichEdit::SetFontName(const std::string& name) {
  QFont f = font();
  f.setFamilies(QStringList{qtext::ToQ(name)});
  setFont(f);
}

void TRichEdit::SetFontSize(int size) {
  if (size <= 0) return;
  QFont f = font();
  f.setPointSize(size);
  setFont(f);
  def_.Size = size;
}

TColor TRichEdit::Color() const { return FromQColor(palette().color(QPalette::Base)); }

void TRichEdit::SetColor(TColor c) {
  QPalette p = palette();
  p.setColor(QPalette::Base, ToQColor(c));
  setPalette(p);
  // A skin's style sheet would override the palette; the pane's own sheet wins over it.
  // Setting a sheet drops a font set before it, so the pane's font is put back.
  QFont f = font();
  setStyleSheet(QStringLiteral("QTextEdit { background-color: %1; }").arg(ToQColor(c).name()));
  setFont(f);
}

bool TRichEdit::Modified() const { return document()->isModified(); }
void TRichEdit::SetModified(bool m) { document()->setModified(m); }

namespace {

// Sizes in pixels are laid out in the printer's pixels, which are tiny: the printed copy
// gets the point size that the text has on the screen (`dpi` the screen's dots per inch).
QFont PrintedFont(QFont f, int dpi) {
  if (f.pixelSize() > 0) f.setPointSizeF(f.pixelSize() * 72.0 / dpi);
  return f;
}

// Gives every run of the document the format `change` makes of its own; a run whose
// format `change` leaves alone (returns false) keeps it.
void ChangeRunFormats(QTextDocument& doc, const std::function<bool(QTextCharFormat&)>& change) {
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      QTextCharFormat f = frag.charFormat();
      if (!change(f)) continue;
      QTextCursor c(&doc);
      c.setPosition(frag.position());
      c.setPosition(frag.position() + frag.length(), QTextCursor::KeepAnchor);
      c.setCharFormat(f);
    }
}

void PixelSizesToPoints(QTextDocument& doc, int dpi) {
  doc.setDefaultFont(PrintedFont(doc.defaultFont(), dpi));
  ChangeRunFormats(doc, [dpi](QTextCharFormat& f) {
    if (!f.hasProperty(QTextFormat::FontPixelSize)) return false;
    f.setFontPointSize(f.intProperty(QTextFormat::FontPixelSize) * 72.0 / dpi);
    f.clearProperty(QTextFormat::FontPixelSize);
    return true;
  });
}

// Whether a family has a bold weight of its own; without one, its bold is the regular
// face made heavier.
bool HasBoldWeight(const QString& family) {
  for (const QString& style : QFontDatabase::styles(family))
    if (QFontDatabase::weight(family, style) >= QFont::Bold) return true;
  return false;
}

// The PDF writer makes a face without a bold weight heavier only by a hair (it shows the
// text twice, a hair apart), and such bold text prints as regular. It is drawn as its
// glyphs' outlines instead, which the font engine makes heavier as it does on screen:
// filled, and traced with a line too thin to add to them (an outline needs a line).
void OutlineMadeBold(QTextDocument& doc, int printerDpi) {
  const QFont base = doc.defaultFont();
  ChangeRunFormats(doc, [&base, printerDpi](QTextCharFormat& f) {
    const QFont font = f.font().resolve(base);
    if (font.weight() < QFont::Bold || HasBoldWeight(QFontInfo(font).family())) return false;
    const qreal pixels = (font.pointSizeF() > 0 ? font.pointSizeF() : 12) * printerDpi / 72.0;
    const QBrush ink = f.foreground().style() == Qt::NoBrush ? QBrush(Qt::black) : f.foreground();
    f.setTextOutline(QPen(ink, pixels / 1000, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    return true;
  });
}

// Blank lines at the end print nothing but could still start a page of their own.
void DropTrailingBlankLines(QTextDocument& doc) {
  QTextBlock last = doc.lastBlock();
  while (last.previous().isValid() && last.text().trimmed().isEmpty()) last = last.previous();
  QTextCursor c(&doc);
  c.setPosition(last.position() + last.length() - 1);
  c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
  c.removeSelectedText();
}

}  // namespace

bool TRichEdit::Print(const std::string& title) {
  QPrinter& p = dlg::Printer();
  p.setDocName(qtext::ToQ(title));
  QPainter painter;
  if (!painter.begin(&p)) return false;
  std::unique_ptr<QTextDocument> doc(document()->clone());
  PixelSizesToPoints(*doc, logicalDpiY());
  DropTrailingBlankLines(*doc);
  OutlineMadeBold(*doc, p.resolution());
  doc->documentLayout()->setPaintDevice(&p);
  const QRectF page(QPointF(0, 0), p.pageRect(QPrinter::DevicePixel).size());
  doc->setPageSize(page.size());
  const int pages = doc->pageCount();
  bool ok = true;
  for (int i = 0; i < pages; ++i) {
    painter.save();
    painter.translate(0, -page.height() * i);
    doc->drawContents(&painter, QRectF(0, page.height() * i, page.width(), page.height()));
    painter.restore();
    if (i + 1 < pages && !p.newPage()) {
      ok = false;
      break;
    }
  }
  if (!painter.end()) ok = false;
  return ok;
}
