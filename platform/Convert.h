#pragma once
// Integer conversion of text a user typed or a file holds: an optional sign and decimal
// digits, with blanks (any byte up to 0x20) allowed around them and nothing else. A value
// outside the target type fails.
#include <cstdint>
#include <string_view>

bool TryStrToInt64(std::string_view s, std::int64_t& v);
bool TryStrToInt(std::string_view s, int& v);
inline std::int64_t StrToInt64Def(std::string_view s, std::int64_t def) {
  std::int64_t v;
  return TryStrToInt64(s, v) ? v : def;
}
inline int StrToIntDef(std::string_view s, int def) {
  int v;
  return TryStrToInt(s, v) ? v : def;
}
