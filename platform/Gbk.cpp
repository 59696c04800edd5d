#include "platform/Gbk.h"

#include <iconv.h>

#include <cstdint>


namespace gbk {
namespace {

// GBK is converted through two tables built once from iconv: every double-byte code to
// its Unicode code point, and every code point of the Basic Multilingual Plane back to
// its GBK code. The tables make a conversion a plain loop, safe on any thread.
struct Tables {
  std::uint32_t toUnicode[126 * 191] = {};  // lead 0x81..0xFE, trail 0x40..0xFE; 0 = none
  std::uint16_t fromUnicode[0x10000] = {};  // 0 = none
  Tables() {
    iconv_t cd = iconv_open("UTF-32LE", "GBK");
    if (cd == (iconv_t)-1) return;
    for (int lead = 0x81; lead <= 0xFE; ++lead)
      for (int trail = 0x40; trail <= 0xFE; ++trail) {
        if (trail == 0x7F) continue;
        char in[2] = {char(lead), char(trail)};
        unsigned char out[8];
        char* ip = in;
        char* op = reinterpret_cast<char*>(out);
        std::size_t inLeft = 2, outLeft = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &ip, &inLeft, &op, &outLeft) == (std::size_t)-1 || inLeft != 0 || outLeft != 4) continue;
        std::uint32_t cp = out[0] | (out[1] << 8) | (out[2] << 16) | (std::uint32_t(out[3]) << 24);
        toUnicode[(lead - 0x81) * 191 + (trail - 0x40)] = cp;
        if (cp < 0x10000 && cp >= 0x80 && fromUnicode[cp] == 0) fromUnicode[cp] = std::uint16_t((lead << 8) | trail);
      }
    iconv_close(cd);
  }
};

const Tables& GetTables() {
  static const Tables* tables = new Tables;  // built once; never freed, so usable at exit
  return *tables;
}

void PutUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string FromUtf8(std::string_view utf8) {
  // No character gives more bytes than it takes: the result fits the input's size.
  std::string result(utf8.size(), '\0');
  char* out = result.data();
  const Tables* t = nullptr;
  std::size_t i = 0;
  while (i < utf8.size()) {
    unsigned char c = utf8[i];
    if (c < 0x80) {
      *out++ = char(c);
      ++i;
      continue;
    }
    std::size_t len = (c >= 0xF0 && c <= 0xF4) ? 4 : (c >= 0xE0 && c < 0xF0) ? 3 : (c >= 0xC2 && c <= 0xDF) ? 2 : 0;
    if (len == 0 || i + len > utf8.size()) {
      *out++ = '?';
      ++i;
      continue;
    }
    std::uint32_t cp = c & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
    bool ok = true;
    for (std::size_t k = 1; k < len; ++k) {
      unsigned char cc = utf8[i + k];
      if ((cc & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms and surrogates are not characters.
    if (!ok || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      *out++ = '?';
      ++i;
      continue;
    }
    if (!t) t = &GetTables();
    std::uint16_t code = cp < 0x10000 ? t->fromUnicode[cp] : 0;
    if (code) {
      *out++ = char(code >> 8);
      *out++ = char(code & 0xFF);
    } else {
      *out++ = '?';
    }
    i += len;
  }
  result.resize(static_cast<std::size_t>(out - result.data()));
  return result;
}

namespace {

// Hands put the code point of each character of GBK text in turn: U+FFFD for a byte that
// starts no character and for a pair that has no Unicode character.
template <class Put>
void EachCodePoint(std::string_view s, Put put) {
  const Tables* t = nullptr;
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = s[i];
    if (c < 0x80) {
      put(c);
      ++i;
    } else if (IsLeadByte(c) && i + 1 < s.size() && IsTrailByte(s[i + 1])) {
      if (!t) t = &GetTables();
      std::uint32_t cp = t->toUnicode[(c - 0x81) * 191 + (static_cast<unsigned char>(s[i + 1]) - 0x40)];
      put(cp ? cp : 0xFFFD);
      i += 2;
    } else {
      put(0xFFFD);
      ++i;
    }
  }
}

}  // namespace

std::string ToUtf8(std::string_view s) {
  std::string result;
  result.reserve(s.size() * 3 / 2);
  EachCodePoint(s, [&](std::uint32_t cp) { PutUtf8(result, cp); });
  return result;
}

std::size_t ToUtf16(std::string_view s, char16_t* out) {
  std::size_t n = 0;
  EachCodePoint(s, [&](std::uint32_t cp) {
    if (cp >= 0x10000) {  // a pair of units for the two bytes
      out[n++] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
      out[n++] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      out[n++] = static_cast<char16_t>(cp);
    }
  });
  return n;
}

std::size_t CharLen(std::string_view s, std::size_t pos) {
  if (pos >= s.size()) return 0;
  if (IsLeadByte(s[pos]) && pos + 1 < s.size() && IsTrailByte(s[pos + 1])) return 2;
  return 1;
}

std::size_t CharCount(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); i += CharLen(s, i)) ++n;
  return n;
}

std::size_t CharToByte(std::string_view s, std::size_t ci) {
  std::size_t i = 0;
  while (ci > 0 && i < s.size()) {
    i += CharLen(s, i);
    --ci;
  }
  return i;
}

std::string CutChars(std::string_view s, std::size_t n) { return std::string(s.substr(0, CharToByte(s, n))); }

bool IsCharBoundary(std::string_view s, std::size_t pos) {
  if (pos >= s.size()) return pos == s.size();
  std::size_t i = 0;
  while (i < pos) i += CharLen(s, i);
  return i == pos;
}

std::size_t Find(std::string_view s, std::string_view needle, std::size_t from) {
  std::size_t i = 0;
  while (i < from && i < s.size()) i += CharLen(s, i);
  if (needle.empty()) return i <= s.size() ? i : std::string_view::npos;
  for (; i + needle.size() <= s.size(); i += CharLen(s, i))
    if (s.compare(i, needle.size(), needle) == 0) return i;
  return std::string_view::npos;
}

}  // namespace gbk
