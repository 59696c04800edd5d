#include "platform/Gbk.h"

#include <iconv.h>


namespace gbk {
namespace {

// iconv descriptors are not thread-safe; the program converts from the UI thread and
// the case loader, so each conversion opens its own descriptor.
struct Iconv {
  iconv_t cd;
  Iconv(const char* to, const char* from) : cd(iconv_open(to, from)) {}
  ~Iconv() {
    if (cd != (iconv_t)-1) iconv_close(cd);
  }
};

// Convert one GBK character (1 or 2 bytes); empty result when it is not valid.
std::string DecodeOne(iconv_t cd, const char* p, std::size_t n) {
  char out[8];
  char* in = const_cast<char*>(p);
  std::size_t inLeft = n;
  char* o = out;
  std::size_t outLeft = sizeof out;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &in, &inLeft, &o, &outLeft) == (std::size_t)-1 || inLeft != 0) return {};
  return std::string(out, o - out);
}

}  // namespace

std::string FromUtf8(std::string_view utf8) {
  std::string result;
  result.reserve(utf8.size());
  Iconv conv("GBK", "UTF-8");
  std::size_t i = 0;
  while (i < utf8.size()) {
    unsigned char c = utf8[i];
    if (c < 0x80) {
      result += char(c);
      ++i;
      continue;
    }
    std::size_t len = (c >= 0xF0 && c <= 0xF4) ? 4 : (c >= 0xE0) ? 3 : (c >= 0xC2 && c <= 0xDF) ? 2 : 0;
    if (len == 0 || c > 0xF4 || i + len > utf8.size()) {
      result += '?';
      ++i;
      continue;
    }
    bool ok = true;
    for (std::size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(utf8[i + k]) & 0xC0) != 0x80) ok = false;
    if (!ok) {
      result += '?';
      ++i;
      continue;
    }
    char out[8];
    char* in = const_cast<char*>(utf8.data() + i);
    std::size_t inLeft = len;
    char* o = out;
    std::size_t outLeft = sizeof out;
    iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
    if (conv.cd == (iconv_t)-1 || iconv(conv.cd, &in, &inLeft, &o, &outLeft) == (std::size_t)-1)
      result += '?';
    else
      result.append(out, o - out);
    i += len;
  }
  return result;
}

std::string ToUtf8(std::string_view s) {
  std::string result;
  result.reserve(s.size() * 3 / 2);
  Iconv conv("UTF-8", "GBK");
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = s[i];
    if (c < 0x80) {
      result += char(c);
      ++i;
      continue;
    }
    if (IsLeadByte(c) && i + 1 < s.size() && IsTrailByte(s[i + 1])) {
      std::string one = conv.cd == (iconv_t)-1 ? std::string() : DecodeOne(conv.cd, s.data() + i, 2);
      result += one.empty() ? "\xEF\xBF\xBD" : one;
      i += 2;
      continue;
    }
    result += "\xEF\xBF\xBD";
    ++i;
  }
  return result;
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
