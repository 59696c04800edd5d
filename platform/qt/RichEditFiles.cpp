// The pane's content to and from the in-memory model and files.
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "platform/Files.h"
#include "platform/qt/QtText.h"
#include "platform/qt/RichEdit.h"

namespace {

// At 96 dots to the inch an indent of 18 points is 24 pixels; saving divides by this factor and
// loading multiplies by it.
constexpr double kPixelsPerPoint = 96.0 / 72.0;

// Searching backwards from position 0 can match only at the very start, so a long text is not
// scanned for the mark.
bool IsRtf(const std::string& data) { return data.rfind("{\\rtf", 0) == 0; }

}  // namespace

void TRichEdit::ToDocument(TRichDocument& doc, RunEncoding runs) const {
  doc.Clear();
  doc.SetDefAttributes(def_);
  auto& paras = doc.Paragraphs();
  paras.clear();
  for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
    TRichParagraph p;
    QTextBlockFormat bf = b.blockFormat();
    Qt::Alignment al = bf.alignment();
    p.para.Alignment = (al & Qt::AlignRight) ? taRightJustify : (al & Qt::AlignHCenter) ? taCenter : taLeftJustify;
    p.para.FirstIndent = static_cast<int>(bf.textIndent() / kPixelsPerPoint + 0.5);
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      QTextFragment frag = it.fragment();
      if (!frag.isValid()) continue;
      TRichRun run{runs == RunEncoding::Utf8 ? qtext::ToUtf8Runs(frag.text()) : qtext::ToGbk(frag.text()),
                   AttributesOf(frag.charFormat())};
      // Neighbouring fragments whose attributes come out equal are joined, so the model holds one
      // run where Qt's text may hold several.
      if (!p.runs.empty() && p.runs.back().attr == run.attr)
        p.runs.back().text += run.text;
      else
        p.runs.push_back(std::move(run));
    }
    paras.push_back(std::move(p));
  }
  // The model is left with at least one paragraph, even when the loop found no block.
  if (paras.empty()) paras.emplace_back();
}

void TRichEdit::FromDocument(const TRichDocument& doc, RunEncoding runs) {
  clear();
  // The model's default attributes become the pane's own; cur_ ends as the attributes of the last
  // run, or stays def_ when there are no runs.
  def_ = doc.DefAttributes();
  cur_ = def_;
  QTextCursor c(document());
  c.beginEditBlock();
  bool first = true;
  for (const TRichParagraph& p : doc.Paragraphs()) {
    QTextBlockFormat bf;
    bf.setAlignment(p.para.Alignment == taRightJustify ? Qt::AlignRight
                    : p.para.Alignment == taCenter     ? Qt::AlignHCenter
                                                       : Qt::AlignLeft);
    bf.setTextIndent(p.para.FirstIndent * kPixelsPerPoint);
    // The cleared document still has one empty block, which the first paragraph takes over.
    // Inserting a block for it too would put an empty line on top.
    if (first)
      c.setBlockFormat(bf);
    else
      c.insertBlock(bf);
    first = false;
    for (const TRichRun& r : p.runs) {
      c.insertText(runs == RunEncoding::Utf8 ? qtext::FromUtf8Runs(r.text) : qtext::ToQ(r.text),
                   FormatOf(r.attr));
      cur_ = r.attr;
    }
  }
  c.endEditBlock();
  setTextCursor(c);
  // Filling the document marks it as changed, so the mark is taken off last.
  document()->setModified(false);
}

bool TRichEdit::LoadFromFile(const std::string& path) {
  std::string data;
  // A failed read returns before the pane is touched. A plain pane shows RTF source as ordinary
  // text, since only a pane that is not plain goes on to the RTF reader.
  if (!files::ReadFile(path, data)) return false;
  if (!plain_ && IsRtf(data)) return SetRtfText(data);
  clear();
  cur_ = def_;
  AppendPlain(data, false);
  document()->setModified(false);
  return true;
}

// Through a new file renamed over the old one: a full disk or a crash while writing leaves
// the old file as it was, never a part of the new one.
bool TRichEdit::SaveToFile(const std::string& path) const {
  return files::AtomicWriteFile(path, plain_ ? Text() : RtfText());
}
