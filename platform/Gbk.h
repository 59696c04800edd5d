#pragma once
// The program's 8-bit text: GBK bytes in a std::string, whatever the machine's locale.
// Conversions happen only at the edges (UTF-8 for SQLite and tests, QString in the Qt side).
//
// Encoding policy:
// - UTF-8 -> GBK: a character that GBK cannot encode becomes one '?' (as the Windows ANSI
//   conversion does); invalid UTF-8 bytes become '?' too.
// - GBK -> UTF-8: a byte that does not start a valid GBK character (a lone lead byte, a lead
//   byte with a bad trail byte, 0x80, 0xFF) becomes U+FFFD.
// Both conversions never fail and never throw.
#include <cstddef>
#include <string>
#include <string_view>

using AnsiString = std::string;  // GBK bytes

namespace gbk {

std::string FromUtf8(std::string_view utf8);
std::string ToUtf8(std::string_view gbk);
// The same conversion to UTF-16 into out, which has room for gbk.size() units (no
// character takes more units than bytes); returns the number of units written.
std::size_t ToUtf16(std::string_view gbk, char16_t* out);

inline bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
inline bool IsTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// Length in bytes (1 or 2) of the character that starts at pos; 0 at or past the end.
std::size_t CharLen(std::string_view s, std::size_t pos);
// Number of characters (a double-byte character counts once).
std::size_t CharCount(std::string_view s);
// The first n characters, never cutting a double-byte character in two.
std::string CutChars(std::string_view s, std::size_t n);
// Byte offset of the first match of needle at a character boundary at or after from;
// npos when there is none. A match that would start on a trail byte is never reported.
std::size_t Find(std::string_view s, std::string_view needle, std::size_t from = 0);
// True when byte offset pos starts a character (it is not the trail byte of a pair).
bool IsCharBoundary(std::string_view s, std::size_t pos);
// Byte offset of character index ci (CharCount(s) gives s.size()).
std::size_t CharToByte(std::string_view s, std::size_t ci);

}  // namespace gbk
