// Casts every one of the 720 lessons (60 days x 12 branches over the day stem) with the
// whole chart text written, and prints the median time per cast: into an in-memory pane,
// and into the main window's own chart pane shown offscreen (the cast itself, the cast with
// the paint that follows it, and for comparison the cast written into the pane change by
// change, without holding it).
//
//   chart_bench [rounds]
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "chart/Liurenex.h"
#include "platform/Files.h"
#include "platform/Gbk.h"
#include "platform/RichText.h"

#ifdef CHART_BENCH_PANE
#include <QApplication>
#include <QFontInfo>
#include <QTextDocument>

#include "platform/qt/ChineseFonts.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/RichEdit.h"
#include "tests/support/UnheldPane.h"
#include "ui/UntMain.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;

double MicrosSince(Clock::time_point t0) {
  return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

TRecordData BenchRecord() {
  TRecordData rec;
  std::strcpy(rec.name, gbk::FromUtf8("某人").c_str());
  std::strcpy(rec.addrName, gbk::FromUtf8("未知地。").c_str());
  rec.date = {2024, 3, 1, 6, 0};
  rec.birthYear = 1984;
  rec.male = 1;
  rec.keStyle = 2;
  rec.yueJiang2 = 0;
  return rec;
}

struct Timing {
  std::vector<double> micros;
  int failed = 0;
};

// Every lesson `rounds` times; `after` runs after each cast and is timed with it into
// `withAfter` when given.
template <class After>
Timing CastAll(MLiuRenEx& chart, int rounds, After after, std::vector<double>* withAfter) {
  TRecordData rec = BenchRecord();
  Timing t;
  for (int round = 0; round < rounds; ++round)
    for (int item = 0; item < 70; ++item) {
      if (item % 7 == 6) continue;  // separator items of the day list
      for (int branch = 0; branch < 12; ++branch) {
        rec.ri2 = static_cast<std::uint8_t>(item);
        rec.ganShen2 = static_cast<std::uint8_t>(branch);
        rec.panStyle = static_cast<std::uint8_t>(branch % 2);
        const auto t0 = Clock::now();
        if (!chart.PaiPan(rec)) ++t.failed;
        t.micros.push_back(MicrosSince(t0));
        after();
        if (withAfter) withAfter->push_back(MicrosSince(t0));
      }
    }
  return t;
}

void Print(const char* what, std::vector<double> micros, const char* goal) {
  std::sort(micros.begin(), micros.end());
  std::printf("%s: median %.1f us, min %.1f us, max %.1f us%s\n", what, micros[micros.size() / 2], micros.front(),
              micros.back(), goal);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  // An empty program folder: default settings, no commentary table.
  std::string tmpl = (std::filesystem::temp_directory_path() / "qmx-bench-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) return 1;
  const std::string dir = tmpl + "/";
  files::SetProgramDir(dir);
  int failed = 0;

  {
    TRichDocument pane(10);
    MLiuRenEx chart(&pane);
    const Timing t = CastAll(chart, rounds, [] {}, nullptr);
    failed += t.failed;
    std::printf("casts: %zu (720 lessons x %d rounds), failed: %d\n", t.micros.size(), rounds, t.failed);
    Print("in-memory pane, per cast", t.micros, "");
  }

#ifdef CHART_BENCH_PANE
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The program's own faces, as at its start: 宋体 stands for AR PL UMing CN. Without the
  // mapping the pane would draw in whatever face fontconfig picks, often one without the
  // Chinese glyphs, each of which then costs a fallback lookup.
  cnfont::InstallChineseFonts();
  QApplication app(argc, argv);
  files::ForceDirectories(dir + "dat");
  // A window of a common desktop size; without settings it opens at 400 x 400.
  files::WriteFile(dir + "dat/qmxinit.ini", "[winpos]\r\nwidth=1000\r\nheight=760\r\n");
  dlg::SetHandler([](const dlg::Request&) {
    dlg::Answer a;
    a.result = dlg::idYes;
    return a;
  });
  {
    auto* w = new TFrmMain;
    w->show();
    QApplication::processEvents();
    std::vector<double> painted;
    const Timing t = CastAll(*w->Chart, rounds, [] { QApplication::processEvents(); }, &painted);
    failed += t.failed;
    std::printf("main window's chart pane, shown offscreen (%dx%d, %s %dpt, %d characters, %d lines): failed: %d\n",
                w->RedtOut->width(), w->RedtOut->height(),
                QFontInfo(w->RedtOut->font()).family().toUtf8().constData(), w->RedtOut->FontSize(),
                w->RedtOut->TextLength(), w->RedtOut->document()->blockCount(), t.failed);
    Print("shown pane, per cast", t.micros, " (goal: under 1 ms median)");
    Print("shown pane, per cast and the paint after it", painted, "");
    UnheldPane unheld(*w->RedtOut);
    MLiuRenEx direct(&unheld);
    const Timing d = CastAll(direct, rounds, [] { QApplication::processEvents(); }, nullptr);
    failed += d.failed;
    Print("shown pane written change by change, per cast", d.micros, "");
    delete w;
  }
#endif

  std::filesystem::remove_all(tmpl);
  return failed == 0 ? 0 : 1;
}
