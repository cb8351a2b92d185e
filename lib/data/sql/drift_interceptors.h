// The interceptors of the app's SQL database. The redaction strips bound values from SQLite errors, so no
// user value reaches a log or an error report through a SQL error; the corrupt-store watcher switches SQL
// off for the session when SQLite reports a corrupt file or one that is not a database.
#pragma once

#include <exception>
#include <optional>
#include <string>

#include "lib/data/sql/query_interceptor.h"
#include "lib/data/sql/sql_errors.h"

namespace direra {

// The SQLite error inside `error` (one level of the worker wrapper removed) rebuilt without its bound
// values; none when it carries none or is not a SQLite error.
std::optional<SqliteException> redactSqliteParameters(const std::exception_ptr& error);

// Redacts the errors of selects, inserts, updates, deletes, custom statements and batches; opening, closing
// and transaction control pass untouched. An error with nothing to redact is rethrown unchanged, wrapper and
// all.
class DriftErrorRedactionInterceptor final : public QueryInterceptor {
 public:
  rt::Future<SqlResultSet> runSelect(QueryExecutor& inner, std::string sql, SqlArgs args) override;
  rt::Future<int64_t> runInsert(QueryExecutor& inner, std::string sql, SqlArgs args) override;
  rt::Future<int64_t> runUpdate(QueryExecutor& inner, std::string sql, SqlArgs args) override;
  rt::Future<int64_t> runDelete(QueryExecutor& inner, std::string sql, SqlArgs args) override;
  rt::Future<void> runCustom(QueryExecutor& inner, std::string sql, SqlArgs args) override;
  rt::Future<void> runBatched(QueryExecutor& inner, BatchedStatements batch) override;
};

// The SQLite error of a corruption (primary code 11 or 26) in `error`, with one level of the worker wrapper
// removed; none for any other error.
std::optional<SqliteException> driftStoreCorruption(const std::exception_ptr& error);

// Watches opening ("open"), selects ("select"), inserts ("insert"), updates ("update"), deletes ("delete"),
// custom statements ("custom"), batches ("batch") and commits ("commit"). A corruption is handed to
// onDriftStoreCorruption with the operation's label; every error is rethrown unchanged.
class DriftCorruptStoreInterceptor final : public QueryInterceptor {
 public:
  rt::Future<void> ensureOpen(QueryExecutor& inner, std::shared_ptr<QueryExecutorUser> user) override;
  rt::Future<SqlResultSet> runSelect(QueryExecutor& inner, std::string sql, SqlArgs args) override;
  rt::Future<int64_t> runInsert(QueryExecutor& inner, std::string sql, SqlArgs args) override;
  rt::Future<int64_t> runUpdate(QueryExecutor& inner, std::string sql, SqlArgs args) override;
  rt::Future<int64_t> runDelete(QueryExecutor& inner, std::string sql, SqlArgs args) override;
  rt::Future<void> runCustom(QueryExecutor& inner, std::string sql, SqlArgs args) override;
  rt::Future<void> runBatched(QueryExecutor& inner, BatchedStatements batch) override;
  rt::Future<void> commitTransaction(TransactionExecutor& inner) override;
};

}  // namespace direra
