// Where statements run: a database outside any transaction, or one of its transactions. Typed tables and
// callers send their statements through this, so the same code runs in and out of a transaction.
#pragma once

#include <memory>
#include <string>

#include "lib/data/sql/query_executor.h"
#include "lib/data/sql/sql_value.h"

namespace direra {

class SqlContext {
 public:
  virtual ~SqlContext() = default;
  virtual rt::Future<SqlResultSet> customSelect(std::string sql, SqlArgs args = {}) = 0;
  // A statement whose result is not needed.
  virtual rt::Future<void> customStatement(std::string sql, SqlArgs args = {}) = 0;
  // The row id of the inserted row.
  virtual rt::Future<int64_t> customInsert(std::string sql, SqlArgs args = {}) = 0;
  // The number of rows changed.
  virtual rt::Future<int64_t> customUpdate(std::string sql, SqlArgs args = {}) = 0;
  virtual rt::Future<int64_t> customDelete(std::string sql, SqlArgs args = {}) = 0;
  virtual rt::Future<void> batch(BatchedStatements batch) = 0;
};

// A context over an executor that needs no opening (a transaction's).
class ExecutorSqlContext final : public SqlContext {
 public:
  explicit ExecutorSqlContext(std::shared_ptr<QueryExecutor> executor) : _executor(std::move(executor)) {}
  rt::Future<SqlResultSet> customSelect(std::string sql, SqlArgs args = {}) override {
    return _executor->runSelect(std::move(sql), std::move(args));
  }
  rt::Future<void> customStatement(std::string sql, SqlArgs args = {}) override {
    return _executor->runCustom(std::move(sql), std::move(args));
  }
  rt::Future<int64_t> customInsert(std::string sql, SqlArgs args = {}) override {
    return _executor->runInsert(std::move(sql), std::move(args));
  }
  rt::Future<int64_t> customUpdate(std::string sql, SqlArgs args = {}) override {
    return _executor->runUpdate(std::move(sql), std::move(args));
  }
  rt::Future<int64_t> customDelete(std::string sql, SqlArgs args = {}) override {
    return _executor->runDelete(std::move(sql), std::move(args));
  }
  rt::Future<void> batch(BatchedStatements batch) override { return _executor->runBatched(std::move(batch)); }
  const std::shared_ptr<QueryExecutor>& executor() const { return _executor; }

 private:
  std::shared_ptr<QueryExecutor> _executor;
};

}  // namespace direra
