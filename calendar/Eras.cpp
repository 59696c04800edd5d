// Era names of a year from the reign table.
#include "calendar/Eras.h"

#include <string>

// Walks the reign table once and appends one bracketed entry for each row whose span covers the
// year, so parallel dynasties come out in table order.
AnsiString obb_class::GetNianHao(int year) const {
  static const std::string nian = gbk::FromUtf8("年");
  static const std::string semicolon = gbk::FromUtf8("；");  // between parallel eras

  AnsiString text;
  for (const NianHaoRow& row : NianHaoTable()) {
    const int first = row.firstYear;
    if (year < first || year >= first + row.years) continue;
    // First year 1900 with offset 5 makes 1902 era year 8.
    const int eraYear = year - first + row.offset + 1;
    text += text.empty() ? "[" : semicolon + "[";
    text += row.dynasty + "] " + row.title + " " + row.personalName + " ";
    text += row.era + std::to_string(eraYear) + nian;
  }
  return text;
}
