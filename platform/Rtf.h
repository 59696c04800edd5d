#pragma once
// RTF in and out for the rich-text document: the note files, the panes' "save as" and the
// chart pane's import. The writer gives pure ASCII RTF in code page 936; the reader takes
// what common word processors write and never fails: it skips what it does not know, and
// input that is not RTF at all is taken as plain GBK text.
#include <string>
#include <string_view>

#include "platform/RichText.h"

namespace rtf {

// True when data starts with "{\rtf", as the rich edit decides between RTF and plain text.
bool IsRtf(std::string_view data);

// The document as RTF: font and colour tables, bold/italic/underline/strike-out, sizes,
// colours, alignment and first-line indent, one \par per line. Runs without a font name
// are written in the document's FontName(). With UTF-8 runs, a character that GBK cannot
// encode is written as \uN (two for a character beyond U+FFFF) with "?" for readers that
// go by code page; a GBK character is written as for GBK runs.
std::string Write(const TRichDocument& doc, RunEncoding runs = RunEncoding::Gbk);

// Replaces the content of doc by data: RTF when IsRtf(data), otherwise plain text (CR LF,
// CR or LF breaks) in doc's default attributes. Text in the document's own font (its
// FontName()) gets an empty font name. Returns true when data was read as RTF. With GBK
// runs a character that GBK cannot encode becomes "?"; with UTF-8 runs it is kept.
bool Read(std::string_view data, TRichDocument& doc, RunEncoding runs = RunEncoding::Gbk);

// The text of data as GBK with CR LF line breaks (the last line without one).
std::string PlainText(std::string_view data);

// Whole-file forms; false when the file cannot be read or written.
bool SaveToFile(const TRichDocument& doc, const std::string& path);
bool LoadFromFile(const std::string& path, TRichDocument& doc);

}  // namespace rtf
