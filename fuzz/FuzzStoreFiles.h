#pragma once
// Shared by the store's fuzz targets: a work folder (in memory-backed storage when there is
// one) with the program folder one level inside it, so that a file written outside the
// program folder shows; and the SQLite file a target is given, built from the fuzz input.
#include <sqlite3.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/Files.h"

namespace fuzzstore {

inline void Check(bool ok) {
  if (!ok) std::abort();
}

struct WorkDir {
  std::string root;  // with trailing "/"
  std::string prog;  // root + "prog/", the program folder
};

// Made once per process and removed at exit.
inline const WorkDir& Work(const char* name) {
  static const WorkDir w = [name] {
    const std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm/" : "/tmp/";
    std::string pattern = base + name + "-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) std::abort();
    WorkDir d{std::string(buf.data()) + "/", std::string(buf.data()) + "/prog/"};
    std::filesystem::create_directories(d.prog + "dat");
    files::SetProgramDir(d.prog);
    static std::string removeAtExit = d.root;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(removeAtExit, ec);
    });
    return d;
  }();
  return w;
}

// Names in a folder (files and folders); empty when it does not exist.
inline std::set<std::string> Entries(const std::string& dir) {
  std::set<std::string> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) out.insert(e.path().filename().string());
  return out;
}

// True when every name in dir is one of allowed.
inline bool OnlyEntries(const std::string& dir, const std::set<std::string>& allowed) {
  for (const std::string& e : Entries(dir))
    if (!allowed.count(e)) return false;
  return true;
}

inline std::string ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const void* data, std::size_t size) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A file with its side files (journal, WAL) removed.
inline void RemoveDbFile(const std::string& path) {
  std::error_code ec;
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) std::filesystem::remove(path + suffix, ec);
}

// The program folder without a store and with an empty note folder; the store's path.
inline std::string ResetProgramFolder(const WorkDir& w) {
  const std::string store = w.prog + "dat/LiuRen.db";
  RemoveDbFile(store);
  std::error_code ec;
  std::filesystem::remove_all(w.prog + "LiuRen_f", ec);
  std::filesystem::create_directories(w.prog + "LiuRen_f");
  return store;
}

// Every file in a folder with its content, for "left as it was" checks.
inline std::vector<std::pair<std::string, std::string>> Snapshot(const std::string& dir) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const std::string& e : Entries(dir)) out.emplace_back(e, ReadAll(dir + "/" + e));
  return out;
}

namespace detail {

// What a script may not do: reach other files, change the file's size limit, make
// triggers (they would run inside the store later) or temporary objects (unbounded).
inline int Authorize(void*, int action, const char* arg1, const char*, const char*, const char*) {
  switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
    case SQLITE_CREATE_TRIGGER:
    case SQLITE_CREATE_TEMP_TRIGGER:
    case SQLITE_CREATE_TEMP_TABLE:
    case SQLITE_CREATE_TEMP_INDEX:
    case SQLITE_CREATE_TEMP_VIEW:
      return SQLITE_DENY;
    case SQLITE_PRAGMA:
      for (const char* allowed : {"encoding", "user_version", "application_id", "journal_mode", "writable_schema",
                                  "auto_vacuum"})
        if (arg1 && sqlite3_stricmp(arg1, allowed) == 0) return SQLITE_OK;
      return SQLITE_DENY;
    default:
      return SQLITE_OK;
  }
}

inline int StopRunaway(void* steps) { return ++*static_cast<int*>(steps) > 2000; }

}  // namespace detail

// The SQLite file at path from the fuzz input. An input that starts with the SQLite header
// is the file itself, byte for byte; any other input is SQL run on a fresh file, so that
// mutations reach schemas, column types, NULLs, blobs and long texts directly. The script
// cannot attach other files, run away (about two million steps), make a value longer than
// 256 KB or a file larger than 8 MB.
inline constexpr int kMaxValueBytes = 1 << 18;
inline void MakeDbFile(const std::uint8_t* data, std::size_t size, const std::string& path) {
  RemoveDbFile(path);
  static const bool heapLimited = (sqlite3_hard_heap_limit64(512LL << 20), true);
  (void)heapLimited;
  static const char kHeader[16] = "SQLite format 3";  // with its NUL
  if (size >= sizeof kHeader && std::memcmp(data, kHeader, sizeof kHeader) == 0) {
    WriteAll(path, data, size);
    return;
  }
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return;
  }
  sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
  sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, 1 << 16);
  sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
  sqlite3_exec(db, "pragma max_page_count=2048;", nullptr, nullptr, nullptr);  // 8 MB at 4 KB pages
  sqlite3_set_authorizer(db, detail::Authorize, nullptr);
  int steps = 0;
  sqlite3_progress_handler(db, 1000, detail::StopRunaway, &steps);
  const std::string sql(reinterpret_cast<const char*>(data), size);
  sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

}  // namespace fuzzstore
