// An executor whose opening (finding the file, starting the threads) begins as soon as it is created and is
// waited for by every operation. An opener that fails leaves the executor failed for good: every later
// operation fails with the same error.
#pragma once

#include <functional>
#include <memory>

#include "lib/data/sql/query_executor.h"

namespace direra {

class LazyExecutor final : public QueryExecutor, public std::enable_shared_from_this<LazyExecutor> {
 public:
  using Opener = std::function<rt::Future<std::shared_ptr<QueryExecutor>>()>;
  static std::shared_ptr<LazyExecutor> create(Opener opener);

  rt::Future<void> ensureOpen(std::shared_ptr<QueryExecutorUser> user) override;
  rt::Future<SqlResultSet> runSelect(std::string sql, SqlArgs args) override;
  rt::Future<int64_t> runInsert(std::string sql, SqlArgs args) override;
  rt::Future<int64_t> runUpdate(std::string sql, SqlArgs args) override;
  rt::Future<int64_t> runDelete(std::string sql, SqlArgs args) override;
  rt::Future<void> runCustom(std::string sql, SqlArgs args) override;
  rt::Future<void> runBatched(BatchedStatements batch) override;
  rt::Future<std::shared_ptr<TransactionExecutor>> beginTransaction() override;
  rt::Future<std::shared_ptr<TransactionExecutor>> beginExclusive() override;
  rt::Future<void> close() override;

  // The executor once the opener has given it, else null.
  std::shared_ptr<QueryExecutor> openedExecutor() const { return _inner; }

 private:
  LazyExecutor() = default;
  // Runs `op` on the inner executor once it exists.
  template <class R, class Op>
  rt::Future<R> afterOpening(Op op);

  rt::Future<std::shared_ptr<QueryExecutor>> _opened;
  std::shared_ptr<QueryExecutor> _inner;
};

}  // namespace direra
