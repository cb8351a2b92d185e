// Interceptors around an executor: each kind of operation can be observed or changed on its way to the
// executor underneath. The default passes everything through. A method may use `inner` only before its
// first suspension (the interceptor chain owns it, not the operation).
#pragma once

#include <memory>

#include "lib/data/sql/query_executor.h"

namespace direra {

class QueryInterceptor {
 public:
  virtual ~QueryInterceptor() = default;

  virtual rt::Future<void> ensureOpen(QueryExecutor& inner, std::shared_ptr<QueryExecutorUser> user) {
    return inner.ensureOpen(std::move(user));
  }
  virtual rt::Future<SqlResultSet> runSelect(QueryExecutor& inner, std::string sql, SqlArgs args) {
    return inner.runSelect(std::move(sql), std::move(args));
  }
  virtual rt::Future<int64_t> runInsert(QueryExecutor& inner, std::string sql, SqlArgs args) {
    return inner.runInsert(std::move(sql), std::move(args));
  }
  virtual rt::Future<int64_t> runUpdate(QueryExecutor& inner, std::string sql, SqlArgs args) {
    return inner.runUpdate(std::move(sql), std::move(args));
  }
  virtual rt::Future<int64_t> runDelete(QueryExecutor& inner, std::string sql, SqlArgs args) {
    return inner.runDelete(std::move(sql), std::move(args));
  }
  virtual rt::Future<void> runCustom(QueryExecutor& inner, std::string sql, SqlArgs args) {
    return inner.runCustom(std::move(sql), std::move(args));
  }
  virtual rt::Future<void> runBatched(QueryExecutor& inner, BatchedStatements batch) {
    return inner.runBatched(std::move(batch));
  }
  virtual rt::Future<std::shared_ptr<TransactionExecutor>> beginTransaction(QueryExecutor& inner) {
    return inner.beginTransaction();
  }
  virtual rt::Future<std::shared_ptr<TransactionExecutor>> beginExclusive(QueryExecutor& inner) {
    return inner.beginExclusive();
  }
  virtual rt::Future<void> commitTransaction(TransactionExecutor& inner) { return inner.send(); }
  virtual rt::Future<void> rollbackTransaction(TransactionExecutor& inner) { return inner.rollback(); }
  virtual rt::Future<void> close(QueryExecutor& inner) { return inner.close(); }
};

// `inner` with `interceptor` around every operation, including those of the transactions it begins.
std::shared_ptr<QueryExecutor> interceptWith(std::shared_ptr<QueryExecutor> inner,
                                             std::shared_ptr<QueryInterceptor> interceptor);

}  // namespace direra
