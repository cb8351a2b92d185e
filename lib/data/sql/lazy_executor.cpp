#include "lib/data/sql/lazy_executor.h"

namespace direra {

std::shared_ptr<LazyExecutor> LazyExecutor::create(Opener opener) {
  auto lazy = std::shared_ptr<LazyExecutor>(new LazyExecutor());
  rt::Future<std::shared_ptr<QueryExecutor>> opened;
  try {
    opened = opener();
  } catch (...) {
    opened = rt::Future<std::shared_ptr<QueryExecutor>>::error(std::current_exception());
  }
  std::weak_ptr<LazyExecutor> weak = lazy;
  lazy->_opened = opened.then([weak](const std::shared_ptr<QueryExecutor>& inner) {
    if (auto self = weak.lock()) self->_inner = inner;
    return inner;
  });
  // The opener's failure belongs to the statements that wait for it, not to the zone.
  lazy->_opened.ignore();
  return lazy;
}

namespace {

template <class R, class Op>
rt::Future<R> runWhenOpened(rt::Future<std::shared_ptr<QueryExecutor>> opened, Op op) {
  std::shared_ptr<QueryExecutor> inner = co_await opened;
  if constexpr (std::is_void_v<R>) {
    co_await op(*inner);
  } else {
    co_return co_await op(*inner);
  }
}

}  // namespace

template <class R, class Op>
rt::Future<R> LazyExecutor::afterOpening(Op op) {
  if (_inner) return op(*_inner);
  return runWhenOpened<R>(_opened, std::move(op));
}

rt::Future<void> LazyExecutor::ensureOpen(std::shared_ptr<QueryExecutorUser> user) {
  return afterOpening<void>([user](QueryExecutor& e) { return e.ensureOpen(user); });
}
rt::Future<SqlResultSet> LazyExecutor::runSelect(std::string sql, SqlArgs args) {
  return afterOpening<SqlResultSet>([sql = std::move(sql), args = std::move(args)](QueryExecutor& e) mutable {
    return e.runSelect(std::move(sql), std::move(args));
  });
}
rt::Future<int64_t> LazyExecutor::runInsert(std::string sql, SqlArgs args) {
  return afterOpening<int64_t>([sql = std::move(sql), args = std::move(args)](QueryExecutor& e) mutable {
    return e.runInsert(std::move(sql), std::move(args));
  });
}
rt::Future<int64_t> LazyExecutor::runUpdate(std::string sql, SqlArgs args) {
  return afterOpening<int64_t>([sql = std::move(sql), args = std::move(args)](QueryExecutor& e) mutable {
    return e.runUpdate(std::move(sql), std::move(args));
  });
}
rt::Future<int64_t> LazyExecutor::runDelete(std::string sql, SqlArgs args) {
  return afterOpening<int64_t>([sql = std::move(sql), args = std::move(args)](QueryExecutor& e) mutable {
    return e.runDelete(std::move(sql), std::move(args));
  });
}
rt::Future<void> LazyExecutor::runCustom(std::string sql, SqlArgs args) {
  return afterOpening<void>([sql = std::move(sql), args = std::move(args)](QueryExecutor& e) mutable {
    return e.runCustom(std::move(sql), std::move(args));
  });
}
rt::Future<void> LazyExecutor::runBatched(BatchedStatements batch) {
  return afterOpening<void>([batch = std::move(batch)](QueryExecutor& e) mutable { return e.runBatched(std::move(batch)); });
}
rt::Future<std::shared_ptr<TransactionExecutor>> LazyExecutor::beginTransaction() {
  return afterOpening<std::shared_ptr<TransactionExecutor>>([](QueryExecutor& e) { return e.beginTransaction(); });
}
rt::Future<std::shared_ptr<TransactionExecutor>> LazyExecutor::beginExclusive() {
  return afterOpening<std::shared_ptr<TransactionExecutor>>([](QueryExecutor& e) { return e.beginExclusive(); });
}
namespace {

// An opening still under way is waited for, so that what it starts is closed too; a failed one left nothing.
rt::Future<void> closeWhenOpened(rt::Future<std::shared_ptr<QueryExecutor>> opened) {
  std::shared_ptr<QueryExecutor> inner;
  try {
    inner = co_await opened;
  } catch (...) {
    co_return;
  }
  co_await inner->close();
}

}  // namespace

rt::Future<void> LazyExecutor::close() {
  if (_inner) return _inner->close();
  return closeWhenOpened(_opened);
}

}  // namespace direra
