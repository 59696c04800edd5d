#pragma once
// One SQLite connection of the store with its prepared statements. Every value reaches a
// statement as a bound parameter; no statement text is ever built from a value.
#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <variant>

#include "store/Recordbase.h"

using TSqlValue = std::variant<std::int64_t, std::string>;  // a number, or UTF-8 text

class TSqlConn {
 public:
  TSqlConn() = default;
  ~TSqlConn() { Close(); }
  TSqlConn(const TSqlConn&) = delete;
  TSqlConn& operator=(const TSqlConn&) = delete;

  // Opens path (create: also a missing file; readOnly: never writes). The fault seam
  // sees the open first.
  bool Open(const std::string& path, bool create, bool readOnly);
  void Close();
  bool IsOpen() const { return db_ != nullptr; }
  // False in autocommit mode: also after SQLite rolled a transaction back on its own.
  bool InTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

  // Runs a statement that returns no rows; false on failure.
  bool Exec(const char* sql, std::initializer_list<TSqlValue> binds = {});
  bool ExecBound(const char* sql, const TSqlValue* binds, int count);
  // Runs a query; every value comes back as text (NULL as the empty text).
  bool Query(const char* sql, std::initializer_list<TSqlValue> binds, TContentValues& out);
  // Runs a query and hands each row to row, which reads it with sqlite3_column_*; row
  // returns false to end the walk early. False when the statement failed.
  bool EachRow(const char* sql, const TSqlValue* binds, int count, const std::function<bool(sqlite3_stmt*)>& row);
  // The statement compiles against this file (every table and column it names exists).
  bool Compiles(const char* sql) { return Prepare(sql) != nullptr; }
  // SQLite's own text of the last failure (UTF-8).
  std::string ErrorText() const;
  // The last failure was another connection's lock on the file.
  bool Busy() const;

 private:
  sqlite3_stmt* Prepare(const char* sql);
  bool Bind(sqlite3_stmt* st, const TSqlValue* binds, int count);

  sqlite3* db_ = nullptr;
  std::string openError_;
  std::map<const char*, sqlite3_stmt*> cache_;  // keyed by the statement constant
};
