/*
 * Trims, reads the sign, then accumulates digits; the int version parses through the 64-bit one
 * and narrows after a range check. The output is written only on success, so a failed call leaves
 * the caller's value alone.
 */
#include "platform/Convert.h"

#include <limits>

bool TryStrToInt64(std::string_view s, std::int64_t& v) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  if (b == e) return false;
  bool negative = false;
  if (s[b] == '+' || s[b] == '-') negative = s[b++] == '-';
  if (b == e) return false;
  // Accumulated as a negative number, so that the lowest value fits too.
  constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
  std::int64_t r = 0;
  for (std::size_t i = b; i < e; ++i) {
    const char c = s[i];
    if (c < '0' || c > '9') return false;
    const int digit = c - '0';
    // Tests before multiplying, since signed overflow is undefined. With r at -922337203685477580,
    // digit 8 passes and lands exactly on the lowest value, while 9 fails.
    if (r < (lowest + digit) / 10) return false;
    r = r * 10 - digit;
  }
  if (!negative) {
    if (r == lowest) return false;
    r = -r;
  }
  v = r;
  return true;
}

bool TryStrToInt(std::string_view s, int& v) {
  std::int64_t r;
  if (!TryStrToInt64(s, r) || r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max())
    return false;
  v = static_cast<int>(r);
  return true;
}
