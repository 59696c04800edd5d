#pragma once
// Helpers shared by the store's own units; not for callers of the store.
#include <string>
#include <string_view>

#include "chart/RecordData.h"

std::string Fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The free note base name for a record in noteDir (with trailing "/"): stem, stem_0,
// stem_1 ... where stem is "%s_%04d%02d%02d%02d%02d" of name and moment. Writes it into
// base and returns the file's path.
std::string FreeRemarkName(const std::string& noteDir, const TRecordData& rec, std::string& base);
// The columns of case_data in their order.
extern const char* const kCaseColumnNames[18];
// Reads one column's value (UTF-8 as stored) into its fields of the record; column is the
// column's place in case_data, 0 to 17.
void DecodeCaseColumn(int column, std::string_view value, TRecordData& rec);
// The same for a value stored as an integer, without its text, for the columns that read a
// plain decimal (id, sex, dateY); false for any other column.
bool DecodeCaseInteger(int column, long long value, TRecordData& rec);
