/*
 * Keeps formatted text as paragraphs of runs and edits it by character position. Positions are not
 * stored anywhere: each method finds its place by walking the paragraphs, adding each one's length
 * plus one for its line break. Text enters at the end through AppendPieces in the insertion format
 * cur_, while the SetSel* calls go through ApplyToSelection, which cuts runs at the selection's
 * edges. Both finish with Normalize, which drops empty runs and joins equal neighbours.
 */
#include "platform/RichText.h"

#include <algorithm>
#include <utility>

#include "platform/Gbk.h"

namespace {

int Chars(const std::string& s) { return static_cast<int>(gbk::CharCount(s)); }

// Leaves out the line break, so callers that step to the next paragraph add 1.
int ParagraphLength(const TRichParagraph& p) {
  int n = 0;
  for (const TRichRun& r : p.runs) n += Chars(r.text);
  return n;
}

// A lead byte at the very end of a piece would pair up with the first byte of whatever
// comes next and shift every later position; it is not a character, so it becomes '?'.
std::string CloseTrailingLeadByte(std::string s) {
  if (s.empty()) return s;
  // The walk has to start at the front, because a trail byte can have a lead byte's value: in B0
  // B0 the last byte completes a pair and must stay.
  std::size_t last = 0;
  for (std::size_t i = 0; i < s.size(); i += gbk::CharLen(s, i)) last = i;
  if (last == s.size() - 1 && gbk::IsLeadByte(static_cast<unsigned char>(s[last]))) s[last] = '?';
  return s;
}

}  // namespace

std::string TRichParagraph::PlainText() const {
  std::string s;
  for (const TRichRun& r : runs) s += r.text;
  return s;
}

TRichDocument::TRichDocument(int fontSize, std::string fontName)
    : fontSize_(fontSize), fontName_(std::move(fontName)) {
  // Only the size goes into the default format; its font name stays empty, which stands for the
  // pane's font.
  def_.Size = fontSize;
  cur_ = def_;
  paras_.emplace_back();
}

// The default format and the pane font are kept; the insertion format returns to the default.
void TRichDocument::Clear() {
  paras_.assign(1, TRichParagraph{});
  cur_ = def_;
  selStart_ = selLength_ = 0;
}

void TRichDocument::SetDefAttributes(const TTextAttributes& a) {
  def_ = a;
  // On an empty pane the default format is also what the first block is written in.
  if (TextLength() == 0) cur_ = a;
}

TTextAttributes TRichDocument::SelAttributes() const {
  return selLength_ > 0 ? AttributesAt(selStart_) : cur_;
}

// Runs f on the insertion format when nothing is selected, otherwise on copies of the selected
// parts of each run. Selecting 3 characters from position 2 in "abcdef" leaves "ab", "cde" and
// "f", with only the middle one passed to f.
template <class F>
void TRichDocument::ApplyToSelection(F f) {
  if (selLength_ <= 0) {
    f(cur_);
    return;
  }
  const int start = selStart_, end = selStart_ + selLength_;
  int paraStart = 0;
  for (TRichParagraph& p : paras_) {
    if (paraStart >= end) break;
    const int len = ParagraphLength(p);
    // a and b are the selected range within this paragraph, in characters, b exclusive. They
    // satisfy a < b only if some of its characters are selected.
    const int a = std::max(start, paraStart) - paraStart;
    const int b = std::min(end, paraStart + len) - paraStart;
    if (a < b) {
      std::vector<TRichRun> out;
      int pos = 0;
      for (const TRichRun& r : p.runs) {
        const int rl = Chars(r.text);
        // Clamping gives a run outside the range an empty span. With a = 2, b = 5 and runs "abc"
        // and "def", the spans are 2..3 and 0..2.
        const int ra = std::clamp(a - pos, 0, rl), rb = std::clamp(b - pos, 0, rl);
        if (ra >= rb) {
          out.push_back(r);
        } else {
          // Cutting needs byte offsets, and a double-byte character makes these differ from
          // character indexes.
          const std::size_t ba = gbk::CharToByte(r.text, ra), bb = gbk::CharToByte(r.text, rb);
          if (ba > 0) out.push_back({r.text.substr(0, ba), r.attr});
          TRichRun mid{r.text.substr(ba, bb - ba), r.attr};
          f(mid.attr);
          out.push_back(std::move(mid));
          if (bb < r.text.size()) out.push_back({r.text.substr(bb), r.attr});
        }
        pos += rl;
      }
      p.runs = std::move(out);
    }
    // This must also happen for paragraphs left unchanged, or the later ones would be measured
    // from the wrong start.
    paraStart += len + 1;
  }
  // The cuts can leave neighbours with equal formats, for example when f set the format they
  // already had.
  Normalize();
}

void TRichDocument::SetSelColor(TColor c) {
  ApplyToSelection([c](TTextAttributes& a) { a.Color = c; });
}
void TRichDocument::SetSelStyle(unsigned style) {
  ApplyToSelection([style](TTextAttributes& a) { a.Style = style; });
}
void TRichDocument::SetSelSize(int size) {
  ApplyToSelection([size](TTextAttributes& a) { a.Size = size; });
}
void TRichDocument::SetSelName(const std::string& name) {
  ApplyToSelection([&name](TTextAttributes& a) { a.Name = name; });
}

// The position of a line break belongs to the paragraph it ends: with lines "ab" and "cd",
// position 2 is in the first and 3 in the second. Positions past the end give the last paragraph.
int TRichDocument::ParagraphAt(int pos) const {
  int paraStart = 0;
  for (std::size_t i = 0; i < paras_.size(); ++i) {
    const int len = ParagraphLength(paras_[i]);
    if (pos <= paraStart + len) return static_cast<int>(i);
    paraStart += len + 1;
  }
  return static_cast<int>(paras_.size()) - 1;
}

// Both ends count, so a collapsed selection still formats the paragraph it stands in.
template <class F>
void TRichDocument::ApplyToParagraphs(F f) {
  const int first = ParagraphAt(selStart_);
  const int last = ParagraphAt(selStart_ + selLength_);
  for (int i = first; i <= last; ++i) f(paras_[i].para);
}

void TRichDocument::SetParagraphAlignment(int alignment) {
  ApplyToParagraphs([alignment](TParaAttributes& p) { p.Alignment = alignment; });
}
void TRichDocument::SetParagraphFirstIndent(int indent) {
  ApplyToParagraphs([indent](TParaAttributes& p) { p.FirstIndent = indent; });
}
TParaAttributes TRichDocument::Paragraph() const { return paras_[ParagraphAt(selStart_)].para; }

// Adds text at the end in the insertion format; CR LF, a lone CR and a lone LF each end
// the current line and start a new one with the same paragraph format.
void TRichDocument::AppendPieces(const std::string& gbk) {
  // Text is added from the last paragraph on, so the earlier ones need no Normalize.
  const std::size_t firstTouched = paras_.size() - 1;
  std::size_t i = 0;
  while (i <= gbk.size()) {
    std::size_t j = gbk.find_first_of("\r\n", i);
    const std::size_t stop = j == std::string::npos ? gbk.size() : j;
    // An empty piece makes no run, so a blank line is a paragraph without runs.
    if (stop > i) paras_.back().runs.push_back({CloseTrailingLeadByte(gbk.substr(i, stop - i)), cur_});
    if (j == std::string::npos) break;
    TRichParagraph next;
    // Copied before push_back, which may move the paragraphs to new memory.
    next.para = paras_.back().para;
    paras_.push_back(std::move(next));
    i = j + 1;
    // Steps over the LF of a CR LF pair, which would otherwise count as a second break.
    if (gbk[j] == '\r' && i < gbk.size() && gbk[i] == '\n') ++i;
  }
  Normalize(firstTouched);
}

// The closing break leaves an empty last paragraph for the next block. After AppendText("ab"),
// LinesAdd("cd") gives the lines "ab", "cd" and "".
void TRichDocument::LinesAdd(const std::string& gbkBlock) {
  // Every block starts on a line of its own, also after AppendText left an open line.
  if (!paras_.back().runs.empty()) AppendPieces("\r\n");
  AppendPieces(gbkBlock + "\r\n");
  // Measured after the append, so the collapsed selection stands behind the new text.
  selStart_ = TextLength();
  selLength_ = 0;
}

void TRichDocument::AppendText(const std::string& gbk) {
  AppendPieces(gbk);
  selStart_ = TextLength();
  selLength_ = 0;
}

// Collapsing keeps the selection inside the text, since the old length might not fit from the new
// start. Set the start first, then the length.
void TRichDocument::SetSelStart(int pos) {
  selStart_ = std::clamp(pos, 0, TextLength());
  selLength_ = 0;
}

void TRichDocument::SetSelLength(int len) { selLength_ = std::clamp(len, 0, TextLength() - selStart_); }

// Starts with the number of line breaks, one fewer than the paragraphs. Text() writes each break
// as two bytes, so its size is no measure of positions.
int TRichDocument::TextLength() const {
  int n = static_cast<int>(paras_.size()) - 1;
  for (const TRichParagraph& p : paras_) n += ParagraphLength(p);
  return n;
}

std::string TRichDocument::Text() const {
  std::string s;
  for (std::size_t i = 0; i < paras_.size(); ++i) {
    if (i > 0) s += "\r\n";
    s += paras_[i].PlainText();
  }
  return s;
}

// Text that ends in a line break gives an empty string as its last line.
std::vector<std::string> TRichDocument::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(paras_.size());
  for (const TRichParagraph& p : paras_) lines.push_back(p.PlainText());
  return lines;
}

// In "ab" followed by an empty line, position 3 still has the format of "b".
TTextAttributes TRichDocument::AttributesAt(int pos) const {
  // The nearest character at or before pos decides; a line break has no format of its own.
  const TTextAttributes* found = nullptr;
  int paraStart = 0;
  for (const TRichParagraph& p : paras_) {
    if (paraStart > pos) break;
    int runStart = paraStart;
    for (const TRichRun& r : p.runs) {
      if (runStart > pos) break;
      // Overwritten by each run that starts at or before pos, so the last such run remains.
      found = &r.attr;
      runStart += Chars(r.text);
    }
    paraStart += ParagraphLength(p) + 1;
  }
  // No run starts at or before pos, as in an empty document: the insertion format stands in.
  return found ? *found : cur_;
}

// Restores the rule that a paragraph has no empty runs and no two neighbours of equal format, from
// paragraph from onward. LinesAdd relies on the first half: it takes a paragraph with runs for an
// open line.
void TRichDocument::Normalize(std::size_t from) {
  for (std::size_t i = from; i < paras_.size(); ++i) {
    TRichParagraph& p = paras_[i];
    std::vector<TRichRun> out;
    out.reserve(p.runs.size());
    for (TRichRun& r : p.runs) {
      if (r.text.empty()) continue;
      if (!out.empty() && out.back().attr == r.attr)
        out.back().text += r.text;
      else
        out.push_back(std::move(r));
    }
    p.runs = std::move(out);
  }
}
