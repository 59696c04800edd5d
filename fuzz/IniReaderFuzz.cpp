// Feeds arbitrary bytes to the INI reader as the content of a file, reads every section
// and key back through TIniFile, and runs the writes on it: a string, an integer and a
// bool that must read back as written, a key deleted, and a whole section erased that must
// be gone afterwards while the other sections stay.
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/IniFile.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// As the INI file matches names.
bool SameAsciiNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

const std::string& TempIniPath() {
  static char name[] = "/tmp/inifuzz-XXXXXX";  // outlives every static, for the removal at exit
  static const std::string path = [] {
    const int fd = mkstemp(name);
    if (fd < 0) std::abort();
    close(fd);
    std::atexit([] { std::remove(name); });
    return std::string(name);
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = TempIniPath();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);

  TIniFile ini(path);
  const std::vector<std::string> sections = ini.ReadSections();
  for (const std::string& s : sections) {
    Check(ini.SectionExists(s));
    for (const std::string& k : ini.ReadSection(s)) {
      ini.ReadString(s, k, "");
      ini.ReadInteger(s, k, 0);
      ini.ReadFloat(s, k, 0.0);
      ini.ReadBool(s, k, false);
      ini.ValueExists(s, k);
    }
    ini.ReadSectionValues(s);
  }
  if (sections.empty()) return 0;

  const std::string& s = sections.front();
  // A value taken from the input, so that odd numbers and texts get written too.
  const int number = size >= 4 ? static_cast<int>(data[0] | data[1] << 8 | data[2] << 16 | std::uint32_t(data[3]) << 24)
                                : static_cast<int>(size);
  if (ini.WriteString(s, "fuzzkey", "v=1")) Check(ini.ReadString(s, "fuzzkey", "") == "v=1");
  if (ini.WriteInteger(s, "fuzzint", number)) Check(ini.ReadInteger(s, "fuzzint", number ^ 1) == number);
  const bool flag = number & 1;
  if (ini.WriteBool(s, "fuzzbool", flag)) Check(ini.ReadBool(s, "fuzzbool", !flag) == flag);
  if (ini.DeleteKey(s, "fuzzkey")) Check(!ini.ValueExists(s, "fuzzkey"));

  // Erasing a section takes out its first occurrence (names match without regard to ASCII
  // case) and leaves every other section as it was.
  std::vector<std::string> expected = ini.ReadSections();
  const std::string erased = expected.back();
  const auto first = std::find_if(expected.begin(), expected.end(),
                                  [&](const std::string& n) { return SameAsciiNoCase(n, erased); });
  expected.erase(first);
  if (ini.EraseSection(erased)) Check(ini.ReadSections() == expected);
  return 0;
}
