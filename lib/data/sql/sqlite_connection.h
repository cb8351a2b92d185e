// One raw SQLite connection over the C API, used by one thread at a time: prepared statements (cached by
// their SQL text), parameters always bound, failures raised as SqliteException with the statement and its
// bound values.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "lib/data/sql/sql_errors.h"
#include "lib/data/sql/sql_value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace direra {

class SqliteConnection {
 public:
  // Opens (creating when missing) the database file. On failure the handle is released and a
  // SqliteException is thrown.
  static std::unique_ptr<SqliteConnection> open(const std::filesystem::path& file);
  ~SqliteConnection();
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  // Runs one statement to completion, discarding rows.
  void execute(std::string_view sql, const SqlArgs& args = {});
  // Runs one statement and collects its rows.
  SqlResultSet select(std::string_view sql, const SqlArgs& args = {});
  // The first column of the first row, or NULL when there is no row.
  SqlValue selectValue(std::string_view sql, const SqlArgs& args = {});

  int64_t changes() const;
  int64_t lastInsertRowId() const;
  bool inTransaction() const;  // false in autocommit mode
  const std::filesystem::path& file() const { return _file; }
  sqlite3* handle() const { return _db; }

  // Sees every statement's SQL text just before it runs (tests use it to check what a step ran).
  void setStatementObserver(std::function<void(std::string_view)> observer) { _observer = std::move(observer); }

 private:
  SqliteConnection(sqlite3* db, std::filesystem::path file) : _db(db), _file(std::move(file)) {}

  // A prepared statement with its parameters bound, reset and unbound when it goes out of scope.
  class Bound;
  sqlite3_stmt* prepare(std::string_view sql);
  [[noreturn]] void fail(int rc, std::string_view operation, std::string_view sql, const SqlArgs* args);

  static constexpr size_t kStatementCacheSize = 64;
  struct CachedStatement {
    sqlite3_stmt* statement;
    std::list<std::string>::iterator age;
  };
  sqlite3* _db;
  std::filesystem::path _file;
  std::unordered_map<std::string, CachedStatement> _statements;
  std::list<std::string> _ages;  // most recently used first
  std::function<void(std::string_view)> _observer;
};

}  // namespace direra
