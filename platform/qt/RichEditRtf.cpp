// RTF of the pane, through the in-memory model and the platform RTF reader and writer. The
// model carries UTF-8 runs here, so a note keeps characters that GBK has no code for.
#include "platform/Rtf.h"
#include "platform/qt/RichEdit.h"

std::string TRichEdit::RtfText() const {
  TRichDocument doc(FontSize(), FontName());
  ToDocument(doc, RunEncoding::Utf8);
  return rtf::Write(doc, RunEncoding::Utf8);
}

bool TRichEdit::SetRtfText(const std::string& rtfText) {
  if (!rtf::IsRtf(rtfText)) return false;
  TRichDocument doc(FontSize(), FontName());
  doc.SetDefAttributes(def_);
  rtf::Read(rtfText, doc, RunEncoding::Utf8);
  FromDocument(doc, RunEncoding::Utf8);
  return true;
}
