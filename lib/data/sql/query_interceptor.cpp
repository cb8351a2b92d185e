#include "lib/data/sql/query_interceptor.h"

#include <algorithm>

namespace direra {

void BatchedStatements::add(const std::string& sql, SqlArgs args) {
  auto it = std::find(statements.begin(), statements.end(), sql);
  size_t index = static_cast<size_t>(it - statements.begin());
  if (it == statements.end()) statements.push_back(sql);
  arguments.push_back({index, std::move(args)});
}

namespace {

// The interceptor and the inner executor are held by the future chain while an operation starts; the
// interceptor contract keeps `inner` from being used after that.
template <class Base, class Inner>
class Intercepted : public Base {
 public:
  Intercepted(std::shared_ptr<Inner> inner, std::shared_ptr<QueryInterceptor> interceptor)
      : _inner(std::move(inner)), _interceptor(std::move(interceptor)) {}

  rt::Future<void> ensureOpen(std::shared_ptr<QueryExecutorUser> user) override {
    return _interceptor->ensureOpen(*_inner, std::move(user));
  }
  rt::Future<SqlResultSet> runSelect(std::string sql, SqlArgs args) override {
    return _interceptor->runSelect(*_inner, std::move(sql), std::move(args));
  }
  rt::Future<int64_t> runInsert(std::string sql, SqlArgs args) override {
    return _interceptor->runInsert(*_inner, std::move(sql), std::move(args));
  }
  rt::Future<int64_t> runUpdate(std::string sql, SqlArgs args) override {
    return _interceptor->runUpdate(*_inner, std::move(sql), std::move(args));
  }
  rt::Future<int64_t> runDelete(std::string sql, SqlArgs args) override {
    return _interceptor->runDelete(*_inner, std::move(sql), std::move(args));
  }
  rt::Future<void> runCustom(std::string sql, SqlArgs args) override {
    return _interceptor->runCustom(*_inner, std::move(sql), std::move(args));
  }
  rt::Future<void> runBatched(BatchedStatements batch) override {
    return _interceptor->runBatched(*_inner, std::move(batch));
  }
  rt::Future<std::shared_ptr<TransactionExecutor>> beginTransaction() override {
    return wrap(_interceptor->beginTransaction(*_inner), _interceptor);
  }
  rt::Future<std::shared_ptr<TransactionExecutor>> beginExclusive() override {
    return wrap(_interceptor->beginExclusive(*_inner), _interceptor);
  }
  rt::Future<void> close() override { return _interceptor->close(*_inner); }

 protected:
  static rt::Future<std::shared_ptr<TransactionExecutor>> wrap(rt::Future<std::shared_ptr<TransactionExecutor>> begun,
                                                               std::shared_ptr<QueryInterceptor> interceptor);
  std::shared_ptr<Inner> _inner;
  std::shared_ptr<QueryInterceptor> _interceptor;
};

class InterceptedTransaction final : public Intercepted<TransactionExecutor, TransactionExecutor> {
 public:
  using Intercepted::Intercepted;
  rt::Future<void> send() override { return _interceptor->commitTransaction(*_inner); }
  rt::Future<void> rollback() override { return _interceptor->rollbackTransaction(*_inner); }
  bool isExclusiveSection() const override { return _inner->isExclusiveSection(); }
};

template <class Base, class Inner>
rt::Future<std::shared_ptr<TransactionExecutor>> Intercepted<Base, Inner>::wrap(
    rt::Future<std::shared_ptr<TransactionExecutor>> begun, std::shared_ptr<QueryInterceptor> interceptor) {
  return begun.then([interceptor](const std::shared_ptr<TransactionExecutor>& tx) {
    return std::static_pointer_cast<TransactionExecutor>(std::make_shared<InterceptedTransaction>(tx, interceptor));
  });
}

}  // namespace

std::shared_ptr<QueryExecutor> interceptWith(std::shared_ptr<QueryExecutor> inner,
                                             std::shared_ptr<QueryInterceptor> interceptor) {
  return std::make_shared<Intercepted<QueryExecutor, QueryExecutor>>(std::move(inner), std::move(interceptor));
}

}  // namespace direra
