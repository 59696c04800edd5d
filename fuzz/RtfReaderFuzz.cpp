// Feeds arbitrary bytes to the RTF reader. Besides crashes, hangs and sanitizer reports it
// checks two properties: positions agree with the text, and what the reader made survives
// a write and a second read unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/Gbk.h"
#include "platform/RichText.h"
#include "platform/Rtf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  TRichDocument doc;
  rtf::Read(input, doc);
  // Text() joins lines with CR LF, positions count a line break once.
  const int breaks = static_cast<int>(doc.Paragraphs().size()) - 1;
  if (doc.TextLength() != static_cast<int>(gbk::CharCount(doc.Text())) - breaks) std::abort();
  for (const TRichParagraph& p : doc.Paragraphs())
    for (const TRichRun& r : p.runs)
      if (r.text.empty() || r.attr.Size < 1 || r.attr.Size > 1638) std::abort();

  const std::string written = rtf::Write(doc);
  for (unsigned char c : written)
    if (c >= 0x80) std::abort();
  TRichDocument again;
  rtf::Read(written, again);
  if (again.Paragraphs() != doc.Paragraphs()) std::abort();
  if (rtf::PlainText(input) != doc.Text()) std::abort();
  return 0;
}
