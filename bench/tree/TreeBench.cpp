// Fills the case tree with 100,000 stored cases through the background loader (显示全部课例),
// in both display styles and each sort order, offscreen, and prints the time until the tree
// is filled beside a raw SQLite scan of the same rows made in the same run.
//
//   QT_QPA_PLATFORM=offscreen tree_bench [cases]
#include <sqlite3.h>
#include <stdlib.h>

#include <QApplication>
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

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Reads every row of case_data, touching each column, as the loader's reads do.
double RawScan(const std::string& db, int& rows) {
  auto t0 = std::chrono::steady_clock::now();
  sqlite3* h = nullptr;
  rows = 0;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return -1;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h, "select * from case_data order by id desc", -1, &st, nullptr);
  std::size_t bytes = 0;
  while (sqlite3_step(st) == SQLITE_ROW) {
    for (int c = 0; c < sqlite3_column_count(st); ++c) bytes += static_cast<std::size_t>(sqlite3_column_bytes(st, c));
    ++rows;
  }
  sqlite3_finalize(st);
  sqlite3_close(h);
  if (bytes == 0) rows = -rows;
  return Seconds(t0);
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
  // One case in lunarShare is entered as a lunar date (0: none).
  const unsigned lunarShare = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 4;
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
  {
    auto t0 = std::chrono::steady_clock::now();
    if (CaseBase.OpenBase(db, false) != 0) {
      std::fprintf(stderr, "store: %s\n", gbk::ToUtf8(CaseBase.LastMessage).c_str());
      return 1;
    }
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
      r.male = rng() % 2;
      r.prov = 34;
      std::snprintf(r.event, sizeof r.event, "%s", gbk::FromUtf8("求财").c_str());
      r.className = gbk::FromUtf8(classes[rng() % 8]);
      r.remarkText = gbk::FromUtf8("评语");
      r.remarkFile = name + std::to_string(i);
      CaseBase.AddCaseOpened(r);
    }
    CaseBase.CloseDb();
    std::printf("stored %d cases in %.2f s\n", n, Seconds(t0));
  }

  auto* w = new TFrmMain;
  w->show();
  QApplication::processEvents();
  static const char* orders[] = {"none", "time desc", "time asc", "surname a-z", "surname z-a"};
  std::printf("%-9s %-12s %10s %12s %10s\n", "style", "order", "nodes", "tree (s)", "scan (s)");
  for (int style = 0; style <= 1; ++style)
    for (int mode = 0; mode <= 4; ++mode) {
      w->ShowStyle = style;
      w->SortMode = mode;
      auto t0 = std::chrono::steady_clock::now();
      w->pop_s_fullClick();
      while (w->TreeTag != 0) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
      double tree = Seconds(t0);
      int rows = 0;
      double scan = RawScan(db, rows);
      std::printf("%-9s %-12s %10d %12.3f %10.3f\n", style == 0 ? "category" : "list", orders[mode], w->CaseTotal, tree,
                  scan);
      std::fflush(stdout);
    }
  w->Terminate();
  delete w;
  std::filesystem::remove_all(dir);
  return 0;
}
