// Times the store's walks over 100,000 cases against raw SQLite scans made in the same
// run: the two searches (each the best of a few runs) against one select of the columns
// they search into plain structs, with the goal beside each ratio; the read by id, export
// and compaction against a select of every column.
// Usage: store_bench [cases]   (default 100000); works in a temporary folder.
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "store/Recordbase.h"

namespace {

// Runs f once and returns its wall time in seconds. The steady clock cannot step back or jump when
// the system time is set, so a long build is timed as well as a short scan.
double Seconds(const std::function<void()>& f) {
  auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

constexpr double kSearchGoal = 2.0;  // a search at most this many raw scans
// Runs behind each search figure and its scan. The build, the full raw scan, the read by id,
// export and compaction are timed once.
constexpr int kRepeats = 5;

// The best of the runs: on a shared machine the others measure the neighbours.
double Best(const std::function<void()>& f) {
  std::vector<double> v;
  for (int r = 0; r < kRepeats; ++r) v.push_back(Seconds(f));
  return *std::min_element(v.begin(), v.end());
}

// The text pointer is fetched before the length, so the length is that of the text form. A NULL
// column gives a null pointer and becomes an empty string.
std::string Text(sqlite3_stmt* st, int c) {
  const unsigned char* t = sqlite3_column_text(st, c);
  return t ? std::string(reinterpret_cast<const char*>(t), static_cast<std::size_t>(sqlite3_column_bytes(st, c)))
           : std::string();
}

// The columns the bench's condition search tests (the name and the year).
struct TCriteriaRow {
  long long id;
  std::string name;
  int year;
};
// The columns of the keyword search's texts.
struct TKeywordRow {
  long long id;
  std::string name, addrName, className, dateNum, remarkText;
  int year;
};

// Row appears in no parameter, so the caller has to name it, while Make is deduced. make turns the
// current row into a Row and must copy the text out, because SQLite reuses its buffers at the next
// step.
template <class Row, class Make>
std::size_t RawScan(const std::string& db, const char* sql, Make make) {
  // Keeping the rows makes the scan pay for the strings and the growth of the vector, not just for
  // stepping. They are freed on return, still inside the caller's timing.
  std::vector<Row> rows;
  sqlite3* h = nullptr;
  sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) rows.push_back(make(st));
  sqlite3_finalize(st);
  sqlite3_close(h);
  return rows.size();
}

// Everything is derived from i, so equal counts give equal stores in every run. Case 1234 is named
// 张234 and dated 1994-11-03 10:34: 1234 leaves 44 on 70, 10 on 12, 2 on 28, 10 on 24 and 34 on 60.
TRecordData Case(int i) {
  TRecordData r;
  std::snprintf(r.name, sizeof r.name, "%s%d", gbk::FromUtf8("张").c_str(), i % 1000);
  // The day stops at 28, so it exists in every month, February included.
  r.date = {static_cast<std::int16_t>(1950 + i % 70), static_cast<std::int16_t>(1 + i % 12),
            static_cast<std::int16_t>(1 + i % 28), static_cast<std::int16_t>(i % 24), static_cast<std::int16_t>(i % 60)};
  r.male = i % 2;
  r.prov = static_cast<std::int16_t>(i % 35);
  r.lon = 116.4f;
  r.lat = 39.9f;
  r.birthYear = static_cast<std::int16_t>(1940 + i % 60);
  std::snprintf(r.event, sizeof r.event, "%s", gbk::FromUtf8("问财运，问婚姻，问出行").c_str());
  std::snprintf(r.addrName, sizeof r.addrName, "%s", gbk::FromUtf8("北京市-北京,").c_str());
  // Multiples of 3 go to 临时保存, the other two thirds to 求财.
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
  // mkdtemp writes the real name over the X's in tmpl, so the path can be built only after it has
  // succeeded.
  const std::string dir = tmpl + "/";
  files::SetProgramDir(dir);
  // SQLite creates a missing database file but not its folder, so dat has to exist before the
  // store is opened.
  files::ForceDirectories(dir + "dat");
  files::ForceDirectories(dir + "LiuRen_f");
  const std::string db = dir + "dat/LiuRen.db";

  MRecordBase base;
  if (base.OpenBase(db, false) != 0) return 1;
  // All inserts share one OpenDb and CloseDb pair. The close is inside the timing, so work put off
  // until then is counted.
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
        // Asking for text makes SQLite convert numbers as well, so a year such as 1950 adds 4 to
        // the byte count.
        sqlite3_column_text(st, c);
        bytes += sqlite3_column_bytes(st, c);
      }
    sqlite3_finalize(st);
    sqlite3_close(h);
  });

  int read = 0;
  double byId = Seconds([&] {
    base.OpenDb();
    // One record is reused for all ids, so its strings can keep their capacity from case to case.
    TRecordData r;
    for (int id = 1; id <= base.GetPrimaryId(); ++id) read += base.GetCaseOpened(id, r);
    base.CloseDb();
  });
  SearchCriteria criteria;
  std::snprintf(criteria.Name, sizeof criteria.Name, "%s", gbk::FromUtf8("张1").c_str());
  criteria.NameMode = 1;
  criteria.YearOn = 1;
  // Case writes years 1950 to 2019, so this range lies inside them and the store holds years on
  // both sides of it.
  criteria.YearFrom = 1960;
  criteria.YearTo = 2000;
  const std::vector<AnsiString> keywords = {gbk::FromUtf8("张"), gbk::FromUtf8("应验"), "5"};
  std::vector<int> hits;
  std::size_t scanned = 0;
  double search = 0, searchScan = 0, fuzzy = 0, fuzzyScan = 0;
  std::size_t searchHits = 0, fuzzyHits = 0;
  // Each search and its raw scan back to back, so that both meet the same machine.
  search = Best([&] { base.SearchCases(criteria, hits); });
  // Taken before the keyword search reuses hits for its own results.
  searchHits = hits.size();
  searchScan = Best([&] {
    scanned = RawScan<TCriteriaRow>(db, "select id,name,dateY from case_data", [](sqlite3_stmt* st) {
      return TCriteriaRow{sqlite3_column_int64(st, 0), Text(st, 1), sqlite3_column_int(st, 2)};
    });
  });
  fuzzy = Best([&] { base.FuzzySearch(keywords, hits); });
  fuzzyHits = hits.size();
  fuzzyScan = Best([&] {
    scanned = RawScan<TKeywordRow>(db, "select id,name,addrName,className,dateY,dateNum,remarkText from case_data",
                                   [](sqlite3_stmt* st) {
                                     // The year is column 4 of the select but the last field of
                                     // the struct, hence the indexes out of sequence.
                                     return TKeywordRow{sqlite3_column_int64(st, 0), Text(st, 1), Text(st, 2),
                                                        Text(st, 3), Text(st, 5), Text(st, 6),
                                                        sqlite3_column_int(st, 4)};
                                   });
  });
  int exported = 0;
  // Export and compaction come after the scans and searches, so nothing they do to the store can
  // shift those figures.
  double exportTime = Seconds([&] { exported = base.ExportBase(dir + "export.db", {}, true, nullptr); });
  int compacted = 0;
  double compact = Seconds([&] { compacted = base.CompactBase(nullptr); });

  std::printf("raw scan (select * from case_data): %.3f s, %lld bytes\n", raw, bytes);
  // Ratios here are against the full select of every column: 0.5 s beside a raw 0.2 s prints 2.5
  // x.
  auto line = [&](const char* what, double t, long long count) {
    std::printf("%-34s %8.3f s  %6.1f x raw  (%lld)\n", what, t, t / raw, count);
  };
  line("read every case by id, one batch", byId, read);
  // A search is compared with the scan of its own columns, not with raw, which reads more. The
  // goal is only printed; missing it does not change the exit code.
  auto searchLine = [&](const char* what, double t, double scan, std::size_t count) {
    std::printf("%-34s %8.3f s  raw scan of its columns %.3f s  %5.2f x (goal %.0f x)  (%zu hits)\n", what, t, scan,
                t / scan, kSearchGoal, count);
  };
  std::printf("searches: best of %d runs, %zu rows scanned\n", kRepeats, scanned);
  searchLine("SearchCases, name and year", search, searchScan, searchHits);
  searchLine("FuzzySearch, three keywords", fuzzy, fuzzyScan, fuzzyHits);
  line("ExportBase (all)", exportTime, exported);
  line("CompactBase", compact, compacted);

  std::error_code ec;
  // With an error code the removal does not throw, so a folder that cannot be deleted leaves the
  // result at 0.
  std::filesystem::remove_all(dir, ec);
  return 0;
}
