/*
 * Keeps one SQLite handle and a cache of compiled statements that live until Close. Exec, Query
 * and EachRow share one path: Prepare fetches or compiles the statement, Bind fills its
 * parameters, sqlite3_step runs it, and a reset leaves it ready for reuse. Failures come back as
 * false, with details read from the connection afterwards.
 */
#include "store/SqlConn.h"

#include "platform/Files.h"

bool TSqlConn::Open(const std::string& path, bool create, bool readOnly) {
  Close();
  openError_.clear();
  if (files::Faulted(files::Op::Open, path)) {
    openError_ = "unable to open database file";
    return false;
  }
  int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0));
  // A connection serves one thread at a time (the loader reads only while every other
  // command is turned away), so SQLite need not lock it on each call: a walk over many
  // rows makes several calls per column.
  flags |= SQLITE_OPEN_NOMUTEX;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open usually still yields a handle that holds the message, so the text is copied
    // before that handle is closed.
    openError_ = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    return false;
  }
  db_ = db;
  return true;
}

void TSqlConn::Close() {
  // Statements go first: sqlite3_close_v2 keeps a connection alive while any of its statements is
  // unfinalized.
  for (auto& [sql, st] : cache_) sqlite3_finalize(st);
  cache_.clear();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

std::string TSqlConn::ErrorText() const {
  if (!db_) return openError_.empty() ? std::string("unable to open database file") : openError_;
  return sqlite3_errmsg(db_);
}

bool TSqlConn::Busy() const {
  if (!db_) return false;
  const int rc = sqlite3_errcode(db_);
  return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

sqlite3_stmt* TSqlConn::Prepare(const char* sql) {
  if (!db_) return nullptr;
  // The map compares pointers, not text, so sql must stay valid and unchanged at its address while
  // the connection is open.
  auto it = cache_.find(sql);
  if (it != cache_.end()) {
    sqlite3_reset(it->second);
    // A reset keeps old bindings; without this, a parameter left unbound would reuse the previous
    // run's value instead of NULL.
    sqlite3_clear_bindings(it->second);
    return it->second;
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) {
    sqlite3_finalize(st);
    return nullptr;
  }
  cache_[sql] = st;
  return st;
}

bool TSqlConn::Bind(sqlite3_stmt* st, const TSqlValue* binds, int count) {
  for (int i = 0; i < count; ++i) {
    int rc;
    if (const auto* n = std::get_if<std::int64_t>(&binds[i]))
      rc = sqlite3_bind_int64(st, i + 1, *n);
    else {
      const std::string& s = std::get<std::string>(binds[i]);
      // SQLite numbers parameters from 1, so binds[0] fills the first. SQLITE_TRANSIENT makes
      // SQLite take its own copy of the text.
      rc = sqlite3_bind_text(st, i + 1, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) return false;
  }
  return true;
}

bool TSqlConn::ExecBound(const char* sql, const TSqlValue* binds, int count) {
  sqlite3_stmt* st = Prepare(sql);
  if (!st || !Bind(st, binds, count)) return false;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
  }
  bool ok = rc == SQLITE_DONE;
  sqlite3_reset(st);
  return ok;
}

bool TSqlConn::Exec(const char* sql, std::initializer_list<TSqlValue> binds) {
  return ExecBound(sql, binds.begin(), static_cast<int>(binds.size()));
}

bool TSqlConn::Query(const char* sql, std::initializer_list<TSqlValue> binds, TContentValues& out) {
  out.clear();
  sqlite3_stmt* st = Prepare(sql);
  if (!st || !Bind(st, binds.begin(), static_cast<int>(binds.size()))) return false;
  int cols = sqlite3_column_count(st);
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    TMapValue row;
    for (int c = 0; c < cols; ++c) {
      const unsigned char* text = sqlite3_column_text(st, c);
      // Must follow sqlite3_column_text, which converts the value first: an integer 42 becomes
      // "42", length 2.
      int len = sqlite3_column_bytes(st, c);
      // A later column of the same name replaces an earlier one.
      row[sqlite3_column_name(st, c)] = text ? std::string(reinterpret_cast<const char*>(text), len) : std::string();
    }
    out.push_back(std::move(row));
  }
  bool ok = rc == SQLITE_DONE;
  sqlite3_reset(st);
  // An error midway discards the rows already gathered, so out is never partial.
  if (!ok) out.clear();
  return ok;
}

bool TSqlConn::EachRow(const char* sql, const TSqlValue* binds, int count,
                       const std::function<bool(sqlite3_stmt*)>& row) {
  sqlite3_stmt* st = Prepare(sql);
  if (!st || !Bind(st, binds, count)) return false;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW)
    if (!row(st)) {
      // Stopping early counts as success.
      rc = SQLITE_DONE;
      break;
    }
  // Ends a walk cut short, which would otherwise hold its read lock.
  sqlite3_reset(st);
  return rc == SQLITE_DONE;
}
