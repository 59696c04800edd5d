// Feeds arbitrary bytes to the RTF reader three ways: as they are with GBK runs (note
// files, the chart pane's import), inside a document in code page 1252 with a Western font
// (what Western word processors write), and as they are with UTF-8 runs (the rich-edit
// widget's path, which keeps characters GBK has no code for). Besides crashes, hangs and
// sanitizer reports it checks: positions agree with the text, the runs are well-formed in
// their encoding, and what the reader made survives a write and a second read unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/Gbk.h"
#include "platform/RichText.h"
#include "platform/Rtf.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckRuns(const TRichDocument& doc) {
  for (const TRichParagraph& p : doc.Paragraphs())
    for (const TRichRun& r : p.runs) Check(!r.text.empty() && r.attr.Size >= 1 && r.attr.Size <= 1638);
}

void CheckWriteAndReadBack(const TRichDocument& doc, RunEncoding runs) {
  const std::string written = rtf::Write(doc, runs);
  for (unsigned char c : written) Check(c < 0x80);
  TRichDocument again;
  rtf::Read(written, again, runs);
  Check(again.Paragraphs() == doc.Paragraphs());
  Check(rtf::Write(again, runs) == written);
}

void GbkRuns(std::string_view input) {
  TRichDocument doc;
  rtf::Read(input, doc);
  // Text() joins lines with CR LF, positions count a line break once.
  const int breaks = static_cast<int>(doc.Paragraphs().size()) - 1;
  Check(doc.TextLength() == static_cast<int>(gbk::CharCount(doc.Text())) - breaks);
  CheckRuns(doc);
  CheckWriteAndReadBack(doc, RunEncoding::Gbk);
  Check(rtf::PlainText(input) == doc.Text());
}

// Every run is well-formed UTF-8 without surrogates.
bool WellFormedUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const int more = c < 0x80 ? 0 : c < 0xC2 ? -1 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : c < 0xF5 ? 3 : -1;
    if (more < 0 || i + more >= s.size() + (more == 0 ? 1 : 0)) return false;
    std::uint32_t cp = c & (0x7F >> more);
    for (int k = 1; k <= more; ++k) {
      const unsigned char t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (t & 0x3F);
    }
    if ((more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += more + 1;
  }
  return true;
}

void Utf8Runs(std::string_view input) {
  TRichDocument doc;
  rtf::Read(input, doc, RunEncoding::Utf8);
  CheckRuns(doc);
  for (const TRichParagraph& p : doc.Paragraphs())
    for (const TRichRun& r : p.runs) Check(WellFormedUtf8(r.text));
  CheckWriteAndReadBack(doc, RunEncoding::Utf8);
  // Lines differ from the GBK reading only by the line separators that break them.
  TRichDocument gbkDoc;
  rtf::Read(input, gbkDoc);
  Check(gbkDoc.Paragraphs().size() <= doc.Paragraphs().size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  GbkRuns(input);
  std::string western = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\\f0 ";
  western.append(input);
  GbkRuns(western);
  Utf8Runs(input);
  Utf8Runs(western);
  return 0;
}
