// The case tree with many stored cases, offscreen. For both display styles and each sort
// order it times 显示全部课例 (the background loader, then the fill) until the tree is
// filled, beside a raw scan made right after it in the same run: one SQLite select of the
// columns the tree shows, into plain structs. It prints the ratio with its goal, the read
// the clearing of the old nodes and the fill apart, and the merge of search hits into
// the shown cases (全部显示到列表). The largest resident size of one show-all is measured in
// a process of its own (the bench runs itself with --memory).
//
//   QT_QPA_PLATFORM=offscreen tree_bench [cases [one lunar case in N, 0 none]]
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "platform/Files.h"
#include "platform/qt/Dialogs.h"
#include "store/Recordbase.h"
#include "ui/UntMain.h"

namespace {

constexpr double kDisplayGoal = 3.0;  // a display at most this many raw scans
constexpr double kMergeGoal = 0.1;    // seconds for merging the hits into the shown ids
constexpr double kMemoryGoal = 150;   // MB of maximum resident size

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double PeakMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// The columns of a tree node, as they stand in the store.
struct TRawRow {
  long long id;
  std::string name, className, dateNum, dateStyle, event;
  int sex, year;
};

std::string Text(sqlite3_stmt* st, int c) {
  const unsigned char* t = sqlite3_column_text(st, c);
  return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(st, c)))
           : std::string();
}

// One select of the tree's columns in the loader's order, into plain structs.
double RawScan(const std::string& db, std::size_t& rows) {
  auto t0 = std::chrono::steady_clock::now();
  std::vector<TRawRow> out;
  sqlite3* h = nullptr;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return -1;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h, "select id,name,sex,className,dateY,dateNum,dateStyle,event from case_data order by id desc",
                     -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW)
    out.push_back(TRawRow{sqlite3_column_int64(st, 0), Text(st, 1), Text(st, 3), Text(st, 5), Text(st, 6),
                          Text(st, 7), sqlite3_column_int(st, 2), sqlite3_column_int(st, 4)});
  sqlite3_finalize(st);
  sqlite3_close(h);
  rows = out.size();
  return Seconds(t0);
}

void StoreCases(int n, unsigned lunarShare) {
  static const char* surnames[] = {"赵", "钱", "孙", "李", "周", "吴", "郑", "王", "张", "欧", "曾", "A", "b"};
  static const char* classes[] = {"开业", "进宅", "结婚", "阳宅风水", "阴宅", "求财", "催丁", "临时保存"};
  std::mt19937 rng(12345);
  CaseBase.OpenDb();
  for (int i = 0; i < n; ++i) {
    TRecordData r;
    std::string name = gbk::FromUtf8(surnames[rng() % 13]) + gbk::FromUtf8("某");
    std::snprintf(r.name, sizeof r.name, "%s", name.c_str());
    r.date = DateTimeRec{static_cast<std::int16_t>(1950 + rng() % 100), static_cast<std::int16_t>(1 + rng() % 12),
                         static_cast<std::int16_t>(1 + rng() % 28), static_cast<std::int16_t>(rng() % 24),
                         static_cast<std::int16_t>(rng() % 60)};
    r.lunar = lunarShare > 0 && rng() % lunarShare == 0;
    r.leap = r.lunar && rng() % 8 == 0;
    r.male = rng() % 2;
    r.prov = 34;
    std::snprintf(r.event, sizeof r.event, "%s", gbk::FromUtf8("求财").c_str());
    r.className = gbk::FromUtf8(classes[rng() % 8]);
    r.remarkText = gbk::FromUtf8("评语");
    r.remarkFile = name + std::to_string(i);
    CaseBase.AddCaseOpened(r);
  }
  CaseBase.CloseDb();
}

// The best of the runs: on a shared machine the others measure the neighbours.
double Best(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// Sleeps in the event loop until the display has ended, as the program's window does.
void Wait(TFrmMain* w) {
  while (w->TreeTag != 0) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// A process of its own for the memory figure: the program's window on the stored cases,
// one 显示全部课例 in the given style, then its largest resident size.
int MemoryRun(const std::string& dir, int style) {
  files::SetProgramDir(dir);
  dlg::SetHandler([](const dlg::Request&) {
    dlg::Answer a;
    a.result = dlg::idYes;
    return a;
  });
  if (CaseBase.OpenBase(dir + "dat/LiuRen.db", false) != 0) return 1;
  auto* w = new TFrmMain;
  w->show();
  QApplication::processEvents();
  w->ShowStyle = style;
  w->SortMode = 0;
  w->pop_s_fullClick();
  Wait(w);
  std::printf("show-all, %s display, %d nodes: largest resident size %.1f MB (goal under %.0f MB)\n",
              style == 0 ? "category" : "list", w->CaseTotal, PeakMb(), kMemoryGoal);
  std::fflush(stdout);
  w->Terminate();
  delete w;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  if (argc > 3 && std::string(argv[1]) == "--memory") return MemoryRun(argv[2], std::atoi(argv[3]));
  const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
  const unsigned lunarShare = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 4;
  constexpr int kRepeats = 5;  // each figure is the best of this many runs
  std::string tmpl = (std::filesystem::temp_directory_path() / "qmx-treebench-XXXXXX").string();
  const std::string dir = std::string(::mkdtemp(tmpl.data())) + "/";
  files::ForceDirectories(dir + "dat");
  files::SetProgramDir(dir);
  dlg::SetHandler([](const dlg::Request&) {
    dlg::Answer a;
    a.result = dlg::idYes;
    return a;
  });

  const std::string db = dir + "dat/LiuRen.db";
  auto t0 = std::chrono::steady_clock::now();
  if (CaseBase.OpenBase(db, false) != 0) {
    std::fprintf(stderr, "store: %s\n", gbk::ToUtf8(CaseBase.LastMessage).c_str());
    return 1;
  }
  StoreCases(n, lunarShare);
  std::printf("stored %d cases (one in %u lunar, 0: none) in %.2f s\n", n, lunarShare, Seconds(t0));
  std::fflush(stdout);
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  for (int style = 0; style <= 1; ++style) {
    const std::string cmd = "'" + self + "' --memory '" + dir + "' " + std::to_string(style);
    if (std::system(cmd.c_str()) != 0) std::printf("the memory run failed\n");
  }

  auto* w = new TFrmMain;
  w->show();
  QApplication::processEvents();
  static const char* orders[] = {"none", "time desc", "time asc", "surname a-z", "surname z-a"};
  std::printf("best of %d runs; show: 显示全部课例 until the tree is filled; scan: one select of the tree's columns "
              "into structs\n",
              kRepeats);
  std::printf("%-9s %-12s %7s %9s %9s %7s %6s %9s %9s %9s\n", "style", "order", "nodes", "show (s)", "scan (s)",
              "ratio", "goal", "read (s)", "clear (s)", "fill (s)");
  std::vector<int> all;
  for (int i = n; i >= 1; --i) all.push_back(i);
  for (int style = 0; style <= 1; ++style)
    for (int mode = 0; mode <= 4; ++mode) {
      w->ShowStyle = style;
      w->SortMode = mode;
      std::vector<double> shows, scans, reads, clears, fills;
      for (int r = 0; r < kRepeats; ++r) {
        t0 = std::chrono::steady_clock::now();
        w->pop_s_fullClick();
        Wait(w);
        shows.push_back(Seconds(t0));
        std::size_t rows = 0;
        scans.push_back(RawScan(db, rows));
        // The two halves of a display apart, on this thread.
        std::vector<TCusTreeItem> items;
        std::vector<AnsiString> classes;
        t0 = std::chrono::steady_clock::now();
        w->LoadCaseItems(all, mode, w->SurnameOrder, items, classes, nullptr);
        reads.push_back(Seconds(t0));
        t0 = std::chrono::steady_clock::now();
        w->FillCaseTree({}, {});  // the old nodes go first, as they do in a display
        clears.push_back(Seconds(t0));
        t0 = std::chrono::steady_clock::now();
        w->FillCaseTree(items, classes);
        fills.push_back(Seconds(t0));
      }
      const double show = Best(shows), scan = Best(scans);
      std::printf("%-9s %-12s %7d %9.3f %9.3f %6.2fx %5.0fx %9.3f %9.3f %9.3f\n", style == 0 ? "category" : "list",
                  orders[mode], w->CaseTotal, show, scan, show / scan, kDisplayGoal, Best(reads), Best(clears),
                  Best(fills));
      std::fflush(stdout);
    }

  // 全部显示到列表: as many hits as shown cases, half of them not shown yet.
  {
    std::vector<int> shown, hits;
    for (int i = 1; i <= n; ++i) shown.push_back(2 * i);
    for (int i = 1; i <= n; ++i) hits.push_back(i + n);
    t0 = std::chrono::steady_clock::now();
    TFrmMain::MergeCaseIds(shown, hits);
    const double merge = Seconds(t0);
    std::printf("merge %d hits into %d shown ids: %.4f s, %zu ids (goal under %.1f s)\n", n, n, merge, shown.size(),
                kMergeGoal);
    w->ShowStyle = 1;
    w->SortMode = 0;
    std::vector<int> ids;
    w->GetShownCaseIds(ids);
    t0 = std::chrono::steady_clock::now();
    w->MergeAndShowCases(ids, all, 1);
    std::printf("merge every case into the shown tree and redisplay it: %.3f s, %d nodes\n", Seconds(t0), w->CaseTotal);
  }
  w->Terminate();
  delete w;
  std::filesystem::remove_all(dir);
  return 0;
}
