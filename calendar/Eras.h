#pragma once
// Era names (年号) for the perpetual calendar: the dynasty, ruler and era with the year of
// the era for an astronomical year. The table holds the eras from the year -148 (149 BC) on;
// the window decides which year it asks for.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Gbk.h"

// One reign or era; texts in GBK. An era whose row starts after the era itself (its years
// do not restart) carries the years already counted in offset.
struct NianHaoRow {
  std::int16_t firstYear;  // astronomical year in which the row begins (0 = 1 BC)
  std::int16_t years;      // number of years the row covers
  std::int16_t offset;     // added to the era year
  std::string dynasty;
  std::string title;         // the ruler's title; empty where not recorded
  std::string personalName;  // the ruler's personal name; empty where not recorded
  std::string era;
};

// The rows in their fixed order (roughly chronological, parallel dynasties one after the
// other), built once on first use.
const std::vector<NianHaoRow>& NianHaoTable();

class obb_class {
 public:
  // "[dynasty] title name era<n>年" for every row that covers the year, joined by "；";
  // empty when no row covers it.
  AnsiString GetNianHao(int year) const;
};
