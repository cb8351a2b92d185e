// The executor interface of the SQL layer: every kind of statement a database sends, as futures on the event
// loop. Implemented by the background connection, the lazily opened executor and the interceptor chain.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lib/data/sql/sql_value.h"
#include "platform/runtime/future.h"

namespace direra {

class SqliteConnection;

// Several statements run as one unit: each entry of `arguments` runs statements[statementIndex] with its
// values, in order. Outside a transaction the whole batch runs in one.
struct BatchedStatements {
  struct Arguments {
    size_t statementIndex = 0;
    SqlArgs arguments;
  };
  std::vector<std::string> statements;
  std::vector<Arguments> arguments;

  // Adds `sql` (once) and one run of it with `args`.
  void add(const std::string& sql, SqlArgs args = {});
};

// Who opens the executor: it migrates the schema once the writer connection is set up.
class QueryExecutorUser {
 public:
  virtual ~QueryExecutorUser() = default;
  // Runs on the writer's thread, on its connection, once per process unless it fails.
  virtual void beforeOpen(SqliteConnection& writer) = 0;
};

class TransactionExecutor;

class QueryExecutor {
 public:
  virtual ~QueryExecutor() = default;

  // Opens the connections and migrates the schema, once; statements wait for the same opening.
  virtual rt::Future<void> ensureOpen(std::shared_ptr<QueryExecutorUser> user) = 0;
  virtual rt::Future<SqlResultSet> runSelect(std::string sql, SqlArgs args) = 0;
  // The row id of the inserted row.
  virtual rt::Future<int64_t> runInsert(std::string sql, SqlArgs args) = 0;
  // The number of rows changed.
  virtual rt::Future<int64_t> runUpdate(std::string sql, SqlArgs args) = 0;
  virtual rt::Future<int64_t> runDelete(std::string sql, SqlArgs args) = 0;
  // Any statement whose result is not needed (DDL, pragmas).
  virtual rt::Future<void> runCustom(std::string sql, SqlArgs args) = 0;
  virtual rt::Future<void> runBatched(BatchedStatements batch) = 0;
  // Begins a transaction on the writer: until it is committed or rolled back, other writer work waits.
  // Inside a transaction this opens a nested one (a savepoint).
  virtual rt::Future<std::shared_ptr<TransactionExecutor>> beginTransaction() = 0;
  // Holds the writer for a section of statements without a transaction.
  virtual rt::Future<std::shared_ptr<TransactionExecutor>> beginExclusive() = 0;
  virtual rt::Future<void> close() = 0;
};

// The statements of one transaction or exclusive section; send() commits (or ends the section).
class TransactionExecutor : public QueryExecutor {
 public:
  virtual rt::Future<void> send() = 0;
  virtual rt::Future<void> rollback() = 0;
  virtual bool isExclusiveSection() const = 0;
};

}  // namespace direra
