#pragma once
// The pinyin tables of ImCode: the code index of the GBK characters (row: lead byte - 0x81,
// column: trail byte - 0x40; 0 = no reading) and the numbered syllable list it points
// into. Generated data in ImcodeTable.cpp.
#include <cstdint>

namespace imcode {

extern const int kSyllableCount;
extern const char kSyllables[][7];  // lower-case ASCII, NUL padded; numbered from 1
extern const std::uint16_t kCodeIndex[126][191];

}  // namespace imcode
