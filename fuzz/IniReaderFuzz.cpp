// Feeds arbitrary bytes to the INI reader as the content of a file, reads every section
// and key back through TIniFile, and runs one write and one delete on it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/IniFile.h"

namespace {

const std::string& TempIniPath() {
  static const std::string path = [] {
    char name[] = "/tmp/inifuzz-XXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) std::abort();
    close(fd);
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
    if (!ini.SectionExists(s)) std::abort();
    for (const std::string& k : ini.ReadSection(s)) {
      ini.ReadString(s, k, "");
      ini.ReadInteger(s, k, 0);
      ini.ReadFloat(s, k, 0.0);
      ini.ReadBool(s, k, false);
      ini.ValueExists(s, k);
    }
    ini.ReadSectionValues(s);
  }
  if (!sections.empty()) {
    const std::string& s = sections.front();
    if (ini.WriteString(s, "fuzzkey", "v=1") && ini.ReadString(s, "fuzzkey", "") != "v=1") std::abort();
    ini.DeleteKey(s, "fuzzkey");
  }
  return 0;
}
