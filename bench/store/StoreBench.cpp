// Times the store's walks over 100,000 cases against a raw SQLite scan of the same rows.
// Usage: store_bench [cases]   (default 100000); works in a temporary folder.
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/Files.h"
#include "store/Recordbase.h"

namespace {

double Seconds(const std::function<void()>& f) {
  auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

TRecordData Case(int i) {
  TRecordData r;
  std::snprintf(r.name, sizeof r.name, "%s%d", gbk::FromUtf8("张").c_str(), i % 1000);
  r.date = {static_cast<std::int16_t>(1950 + i % 70), static_cast<std::int16_t>(1 + i % 12),
            static_cast<std::int16_t>(1 + i % 28), static_cast<std::int16_t>(i % 24), static_cast<std::int16_t>(i % 60)};
  r.male = i % 2;
  r.prov = static_cast<std::int16_t>(i % 35);
  r.lon = 116.4f;
  r.lat = 39.9f;
  r.birthYear = static_cast<std::int16_t>(1940 + i % 60);
  std::snprintf(r.event, sizeof r.event, "%s", gbk::FromUtf8("问财运，问婚姻，问出行").c_str());
  std::snprintf(r.addrName, sizeof r.addrName, "%s", gbk::FromUtf8("北京市-北京,").c_str());
  r.className = gbk::FromUtf8(i % 3 ? "求财" : "临时保存");
  r.remarkText = gbk::FromUtf8("这是一段比较长的评语，记录了当时的情况和后来的应验。") + std::to_string(i);
  r.remarkFile = "note_" + std::to_string(i);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 100000;
  std::string tmpl = (std::filesystem::temp_directory_path() / "qmx-bench-XXXXXX").string();
  if (!::mkdtemp(tmpl.data())) return 1;
  const std::string dir = tmpl + "/";
  files::SetProgramDir(dir);
  files::ForceDirectories(dir + "dat");
  files::ForceDirectories(dir + "LiuRen_f");
  const std::string db = dir + "dat/LiuRen.db";

  MRecordBase base;
  if (base.OpenBase(db, false) != 0) return 1;
  double build = Seconds([&] {
    base.OpenDb();
    for (int i = 1; i <= n; ++i) {
      TRecordData r = Case(i);
      base.AddCaseOpened(r);
    }
    base.CloseDb();
  });
  std::printf("store of %d cases built in %.3f s\n", n, build);

  long long bytes = 0;
  double raw = Seconds([&] {
    sqlite3* h = nullptr;
    sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "select * from case_data", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        sqlite3_column_text(st, c);
        bytes += sqlite3_column_bytes(st, c);
      }
    sqlite3_finalize(st);
    sqlite3_close(h);
  });

  int read = 0;
  double byId = Seconds([&] {
    base.OpenDb();
    TRecordData r;
    for (int id = 1; id <= base.GetPrimaryId(); ++id) read += base.GetCaseOpened(id, r);
    base.CloseDb();
  });
  std::vector<int> hits;
  double search = Seconds([&] {
    SearchCriteria c;
    std::snprintf(c.Name, sizeof c.Name, "%s", gbk::FromUtf8("张1").c_str());
    c.NameMode = 1;
    c.YearOn = 1;
    c.YearFrom = 1960;
    c.YearTo = 2000;
    base.SearchCases(c, hits);
  });
  std::size_t searchHits = hits.size();
  double fuzzy = Seconds([&] { base.FuzzySearch({gbk::FromUtf8("张"), gbk::FromUtf8("应验"), "5"}, hits); });
  int exported = 0;
  double exportTime = Seconds([&] { exported = base.ExportBase(dir + "export.db", {}, true, nullptr); });
  int compacted = 0;
  double compact = Seconds([&] { compacted = base.CompactBase(nullptr); });

  std::printf("raw scan (select * from case_data): %.3f s, %lld bytes\n", raw, bytes);
  auto line = [&](const char* what, double t, long long count) {
    std::printf("%-34s %8.3f s  %6.1f x raw  (%lld)\n", what, t, t / raw, count);
  };
  line("read every case by id, one batch", byId, read);
  line("SearchCases", search, static_cast<long long>(searchHits));
  line("FuzzySearch", fuzzy, static_cast<long long>(hits.size()));
  line("ExportBase (all)", exportTime, exported);
  line("CompactBase", compact, compacted);

  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return 0;
}
