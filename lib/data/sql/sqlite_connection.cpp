#include "lib/data/sql/sqlite_connection.h"

#include <sqlite3.h>

#include <cctype>

namespace direra {

namespace {

bool onlyWhitespace(const char* text) {
  for (; *text; ++text) {
    if (!std::isspace(static_cast<unsigned char>(*text))) return false;
  }
  return true;
}

}  // namespace

class SqliteConnection::Bound {
 public:
  Bound(SqliteConnection& conn, std::string_view sql, const SqlArgs& args)
      : _conn(conn), _sql(sql), _args(args), _stmt(conn.prepare(sql)) {
    int expected = sqlite3_bind_parameter_count(_stmt);
    if (expected != static_cast<int>(args.size())) {
      release();
      throw SqliteException({.extendedResultCode = SQLITE_RANGE,
                             .message = "the statement has " + std::to_string(expected) + " parameters, " +
                                        std::to_string(args.size()) + " values were given",
                             .explanation = sqlite3_errstr(SQLITE_RANGE),
                             .operation = "binding",
                             .causingStatement = std::string(sql),
                             .parametersToStatement = args});
    }
    for (size_t i = 0; i < args.size(); ++i) bind(static_cast<int>(i) + 1, args[i]);
    if (_conn._observer) _conn._observer(sql);
  }
  ~Bound() { release(); }

  // SQLITE_ROW or SQLITE_DONE; any other outcome throws.
  int step() {
    int rc = sqlite3_step(_stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) _conn.fail(rc, "executing", _sql, &_args);
    return rc;
  }
  sqlite3_stmt* statement() const { return _stmt; }

 private:
  void bind(int index, const SqlValue& v) {
    int rc = SQLITE_OK;
    // The values outlive the statement's use: the bindings are cleared before this object goes.
    if (std::holds_alternative<std::nullptr_t>(v)) {
      rc = sqlite3_bind_null(_stmt, index);
    } else if (auto* i = std::get_if<int64_t>(&v)) {
      rc = sqlite3_bind_int64(_stmt, index, *i);
    } else if (auto* d = std::get_if<double>(&v)) {
      rc = sqlite3_bind_double(_stmt, index, *d);
    } else if (auto* s = std::get_if<std::string>(&v)) {
      rc = sqlite3_bind_text64(_stmt, index, s->data(), s->size(), SQLITE_STATIC, SQLITE_UTF8);
    } else if (auto* b = std::get_if<SqlBlob>(&v)) {
      rc = sqlite3_bind_blob64(_stmt, index, b->data(), b->size(), SQLITE_STATIC);
    }
    if (rc != SQLITE_OK) {
      release();
      _conn.fail(rc, "binding", _sql, &_args);
    }
  }
  void release() {
    if (_stmt) {
      sqlite3_reset(_stmt);
      sqlite3_clear_bindings(_stmt);
      _stmt = nullptr;
    }
  }

  SqliteConnection& _conn;
  std::string_view _sql;
  const SqlArgs& _args;
  sqlite3_stmt* _stmt;
};

std::unique_ptr<SqliteConnection> SqliteConnection::open(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  // Each connection is confined to one thread at a time, so SQLite's own per-connection mutex is not needed.
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    int extended = db ? sqlite3_extended_errcode(db) : rc;
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    throw SqliteException({.extendedResultCode = extended,
                           .message = message,
                           .explanation = sqlite3_errstr(extended),
                           .operation = "opening the database"});
  }
  sqlite3_extended_result_codes(db, 1);
  return std::unique_ptr<SqliteConnection>(new SqliteConnection(db, file));
}

SqliteConnection::~SqliteConnection() {
  for (auto& [sql, cached] : _statements) sqlite3_finalize(cached.statement);
  sqlite3_close_v2(_db);
}

sqlite3_stmt* SqliteConnection::prepare(std::string_view sql) {
  std::string key(sql);
  if (auto it = _statements.find(key); it != _statements.end()) {
    _ages.splice(_ages.begin(), _ages, it->second.age);
    return it->second.statement;
  }
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v3(_db, key.data(), static_cast<int>(key.size()), SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
  if (rc != SQLITE_OK) fail(rc, "preparing", sql, nullptr);
  if (!stmt) {
    // Only whitespace or comments: nothing to run. Prepare a no-op so callers need no special case.
    rc = sqlite3_prepare_v3(_db, "SELECT 1 WHERE 0", -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) fail(rc, "preparing", sql, nullptr);
  } else if (tail && !onlyWhitespace(tail)) {
    sqlite3_finalize(stmt);
    throw SqliteException({.extendedResultCode = SQLITE_MISUSE,
                           .message = "one statement at a time: the text holds more than one",
                           .explanation = sqlite3_errstr(SQLITE_MISUSE),
                           .operation = "preparing",
                           .causingStatement = std::string(sql)});
  }
  if (_statements.size() >= kStatementCacheSize) {
    auto oldest = _statements.find(_ages.back());
    sqlite3_finalize(oldest->second.statement);
    _statements.erase(oldest);
    _ages.pop_back();
  }
  _ages.push_front(key);
  _statements.emplace(std::move(key), CachedStatement{stmt, _ages.begin()});
  return stmt;
}

void SqliteConnection::fail(int rc, std::string_view operation, std::string_view sql, const SqlArgs* args) {
  int extended = sqlite3_extended_errcode(_db);
  if ((extended & 0xff) != (rc & 0xff)) extended = rc;
  SqliteException::Details d{.extendedResultCode = extended,
                             .message = sqlite3_errmsg(_db),
                             .explanation = sqlite3_errstr(extended),
                             .operation = std::string(operation),
                             .causingStatement = std::string(sql)};
  if (args && !args->empty()) d.parametersToStatement = *args;
  int offset = sqlite3_error_offset(_db);
  if (offset >= 0) d.offset = offset;
  throw SqliteException(std::move(d));
}

void SqliteConnection::execute(std::string_view sql, const SqlArgs& args) {
  Bound bound(*this, sql, args);
  while (bound.step() == SQLITE_ROW) {
  }
}

SqlResultSet SqliteConnection::select(std::string_view sql, const SqlArgs& args) {
  Bound bound(*this, sql, args);
  sqlite3_stmt* stmt = bound.statement();
  int n = sqlite3_column_count(stmt);
  auto names = std::make_shared<std::vector<std::string>>();
  names->reserve(n);
  for (int i = 0; i < n; ++i) names->emplace_back(sqlite3_column_name(stmt, i));
  SqlResultSet result;
  result.columns = std::move(names);
  while (bound.step() == SQLITE_ROW) {
    std::vector<SqlValue> row;
    row.reserve(n);
    for (int i = 0; i < n; ++i) {
      switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_INTEGER:
          row.emplace_back(static_cast<int64_t>(sqlite3_column_int64(stmt, i)));
          break;
        case SQLITE_FLOAT:
          row.emplace_back(sqlite3_column_double(stmt, i));
          break;
        case SQLITE_TEXT: {
          auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
          row.emplace_back(std::string(text, sqlite3_column_bytes(stmt, i)));
          break;
        }
        case SQLITE_BLOB: {
          auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(stmt, i));
          row.emplace_back(SqlBlob(data, data + sqlite3_column_bytes(stmt, i)));
          break;
        }
        default:
          row.emplace_back(nullptr);
      }
    }
    result.rows.push_back(std::move(row));
  }
  return result;
}

SqlValue SqliteConnection::selectValue(std::string_view sql, const SqlArgs& args) {
  auto result = select(sql, args);
  if (result.rows.empty() || result.rows[0].empty()) return nullptr;
  return result.rows[0][0];
}

int64_t SqliteConnection::changes() const { return sqlite3_changes64(_db); }
int64_t SqliteConnection::lastInsertRowId() const { return sqlite3_last_insert_rowid(_db); }
bool SqliteConnection::inTransaction() const { return sqlite3_get_autocommit(_db) == 0; }

}  // namespace direra
