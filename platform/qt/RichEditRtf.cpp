// RTF of the pane, through the in-memory model and the platform RTF reader and writer.
#include "platform/Rtf.h"
#include "platform/qt/RichEdit.h"

std::string TRichEdit::RtfText() const {
  TRichDocument doc(FontSize(), FontName());
  ToDocument(doc);
  return rtf::Write(doc);
}

bool TRichEdit::SetRtfText(const std::string& rtfText) {
  if (!rtf::IsRtf(rtfText)) return false;
  TRichDocument doc(FontSize(), FontName());
  doc.SetDefAttributes(def_);
  rtf::Read(rtfText, doc);
  FromDocument(doc);
  return true;
}
