// RTF of the pane; waits for the platform RTF reader and writer.
#include "platform/qt/RichEdit.h"

std::string TRichEdit::RtfText() const { return Text(); }
bool TRichEdit::SetRtfText(const std::string&) { return false; }
