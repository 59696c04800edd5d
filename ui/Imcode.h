#pragma once
// Pinyin codes of GBK text (initial letters or whole syllables), used by the case tree's
// surname sort, and the built-in surname list whose order ranks names of one initial.
#include <bitset>
#include <string>
#include <vector>

class ImCode {
 public:
  ImCode();
  ~ImCode();

  // The codes of the source's characters, each followed by one blank. Flag bits: 1 whole
  // syllables (Zhang) instead of initials (Z); 2 "?" for a double-byte character without
  // a reading; 4 keep every single-byte character and every full-width character of the
  // row A3, not only letters and digits. Negative flags give the empty text.
  std::string GetPinYin(const std::string& source, int flags) const;

  std::bitset<256> Letters;  // A..Z, a..z
  std::bitset<256> Digits;   // 0..9
};

// The 434 surnames in rank order, each one GBK character (2 bytes); some stand twice and
// only their first place counts as their rank.
const std::vector<std::string>& ImSurnames();
