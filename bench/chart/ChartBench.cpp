// Casts every one of the 720 lessons (60 days x 12 branches over the day stem) with the
// whole chart text written into an in-memory pane, and prints the median time per cast.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "chart/Liurenex.h"
#include "platform/Files.h"
#include "platform/Gbk.h"
#include "platform/RichText.h"

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  // An empty program folder: default settings, no commentary table.
  std::string tmpl = (std::filesystem::temp_directory_path() / "qmx-bench-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) return 1;
  files::SetProgramDir(tmpl + "/");

  TRichDocument pane(10);
  MLiuRenEx chart(&pane);
  TRecordData rec;
  std::strcpy(rec.name, gbk::FromUtf8("某人").c_str());
  std::strcpy(rec.addrName, gbk::FromUtf8("未知地。").c_str());
  rec.date = {2024, 3, 1, 6, 0};
  rec.birthYear = 1984;
  rec.male = 1;
  rec.keStyle = 2;
  rec.yueJiang2 = 0;

  std::vector<double> micros;
  int failed = 0;
  for (int round = 0; round < rounds; ++round)
    for (int item = 0; item < 70; ++item) {
      if (item % 7 == 6) continue;  // separator items of the day list
      for (int branch = 0; branch < 12; ++branch) {
        rec.ri2 = static_cast<std::uint8_t>(item);
        rec.ganShen2 = static_cast<std::uint8_t>(branch);
        rec.panStyle = static_cast<std::uint8_t>(branch % 2);
        const auto t0 = std::chrono::steady_clock::now();
        if (!chart.PaiPan(rec)) ++failed;
        const auto t1 = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
      }
    }
  std::sort(micros.begin(), micros.end());
  std::printf("casts: %zu (720 lessons x %d rounds), failed: %d\n", micros.size(), rounds, failed);
  std::printf("median per cast: %.1f us, min %.1f us, max %.1f us\n", micros[micros.size() / 2], micros.front(),
              micros.back());
  std::filesystem::remove_all(tmpl);
  return failed == 0 ? 0 : 1;
}
