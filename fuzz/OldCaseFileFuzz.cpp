// libFuzzer entry for the previous version's case file: any bytes are read as 200-byte
// records, cleaned as the conversion cleans them and taken through the row mapping.
// Checks: no crash, every text field stays NUL-terminated inside its array, the cleaner
// leaves none of its removal characters, and a second trip through the row mapping
// changes nothing more.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "store/Database.h"
#include "store/Recordbase.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

std::vector<std::string> Utf8Values(const MRecordBase& b, const TRecordData& r) {
  std::vector<AnsiString> v;
  b.CaseToValues(r, v);
  std::vector<std::string> u;
  for (const auto& s : v) u.push_back(gbk::ToUtf8(s));
  return u;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MDataBase dat;
  dat.AttachData(std::string(reinterpret_cast<const char*>(data), size));
  MRecordBase base;
  unsigned char buf[kOldRecordSize];
  for (int i = 0; i < static_cast<int>(size / kOldRecordSize); ++i) {
    if (!dat.ReadRec(i, buf)) continue;
    TRecordData rec;
    InitRecordData(rec);
    OldRecordToCase(buf, rec);
    Check(std::memchr(rec.name, 0, sizeof rec.name) && std::memchr(rec.event, 0, sizeof rec.event) &&
          std::memchr(rec.addrName, 0, sizeof rec.addrName));

    AnsiString name = rec.name;
    CleanText(name, 10);
    Check(gbk::CharCount(name) <= 10);
    for (const char* r : {"\"", "*", "<", ">", "?", "\\", "/", "|", ":", "'", " "})
      Check(gbk::Find(name, r) == std::string::npos);

    TRecordData once, twice;
    base.ValuesToCase(Utf8Values(base, rec), once);
    base.ValuesToCase(Utf8Values(base, once), twice);
    Check(Utf8Values(base, once) == Utf8Values(base, twice));
  }
  return 0;
}
