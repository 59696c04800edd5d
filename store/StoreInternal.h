#pragma once
// Helpers shared by the store's own units; not for callers of the store.
#include <string>

#include "chart/RecordData.h"

std::string Fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The free note base name for a record in noteDir (with trailing "/"): stem, stem_0,
// stem_1 ... where stem is "%s_%04d%02d%02d%02d%02d" of name and moment. Writes it into
// base and returns the file's path.
std::string FreeRemarkName(const std::string& noteDir, const TRecordData& rec, std::string& base);
