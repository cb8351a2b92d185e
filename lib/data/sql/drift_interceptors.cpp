#include "lib/data/sql/drift_interceptors.h"

#include "lib/data/sql/drift_corrupt_store.h"

namespace direra {

namespace {

// The error itself, or its cause when it is the worker wrapper.
std::exception_ptr unwrapOnce(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const DriftRemoteException& remote) {
    return remote.cause();
  } catch (...) {
    return error;
  }
}

std::optional<SqliteException> asSqliteException(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const SqliteException& e) {
    return e;
  } catch (...) {
    return std::nullopt;
  }
}

template <class T>
rt::Future<T> redacted(rt::Future<T> operation) {
  std::exception_ptr failure;
  try {
    if constexpr (std::is_void_v<T>) {
      co_await operation;
      co_return;
    } else {
      co_return co_await operation;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  auto stripped = redactSqliteParameters(failure);
  if (!stripped) std::rethrow_exception(failure);
  throw *stripped;
}

template <class T>
rt::Future<T> watched(rt::Future<T> operation, const char* label) {
  std::exception_ptr failure;
  try {
    if constexpr (std::is_void_v<T>) {
      co_await operation;
      co_return;
    } else {
      co_return co_await operation;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (auto corruption = driftStoreCorruption(failure)) onDriftStoreCorruption(*corruption, label);
  std::rethrow_exception(failure);
}

}  // namespace

std::optional<SqliteException> redactSqliteParameters(const std::exception_ptr& error) {
  auto sqlite = asSqliteException(unwrapOnce(error));
  if (!sqlite || !sqlite->parametersToStatement()) return std::nullopt;
  auto details = sqlite->details();
  details.parametersToStatement.reset();
  return SqliteException(std::move(details));
}

std::optional<SqliteException> driftStoreCorruption(const std::exception_ptr& error) {
  auto sqlite = asSqliteException(unwrapOnce(error));
  if (!sqlite) return std::nullopt;
  int primary = sqlite->resultCode();
  if (primary != 11 && primary != 26) return std::nullopt;
  return sqlite;
}

rt::Future<SqlResultSet> DriftErrorRedactionInterceptor::runSelect(QueryExecutor& inner, std::string sql, SqlArgs args) {
  return redacted(inner.runSelect(std::move(sql), std::move(args)));
}
rt::Future<int64_t> DriftErrorRedactionInterceptor::runInsert(QueryExecutor& inner, std::string sql, SqlArgs args) {
  return redacted(inner.runInsert(std::move(sql), std::move(args)));
}
rt::Future<int64_t> DriftErrorRedactionInterceptor::runUpdate(QueryExecutor& inner, std::string sql, SqlArgs args) {
  return redacted(inner.runUpdate(std::move(sql), std::move(args)));
}
rt::Future<int64_t> DriftErrorRedactionInterceptor::runDelete(QueryExecutor& inner, std::string sql, SqlArgs args) {
  return redacted(inner.runDelete(std::move(sql), std::move(args)));
}
rt::Future<void> DriftErrorRedactionInterceptor::runCustom(QueryExecutor& inner, std::string sql, SqlArgs args) {
  return redacted(inner.runCustom(std::move(sql), std::move(args)));
}
rt::Future<void> DriftErrorRedactionInterceptor::runBatched(QueryExecutor& inner, BatchedStatements batch) {
  return redacted(inner.runBatched(std::move(batch)));
}

rt::Future<void> DriftCorruptStoreInterceptor::ensureOpen(QueryExecutor& inner, std::shared_ptr<QueryExecutorUser> user) {
  return watched(inner.ensureOpen(std::move(user)), "open");
}
rt::Future<SqlResultSet> DriftCorruptStoreInterceptor::runSelect(QueryExecutor& inner, std::string sql, SqlArgs args) {
  return watched(inner.runSelect(std::move(sql), std::move(args)), "select");
}
rt::Future<int64_t> DriftCorruptStoreInterceptor::runInsert(QueryExecutor& inner, std::string sql, SqlArgs args) {
  return watched(inner.runInsert(std::move(sql), std::move(args)), "insert");
}
rt::Future<int64_t> DriftCorruptStoreInterceptor::runUpdate(QueryExecutor& inner, std::string sql, SqlArgs args) {
  return watched(inner.runUpdate(std::move(sql), std::move(args)), "update");
}
rt::Future<int64_t> DriftCorruptStoreInterceptor::runDelete(QueryExecutor& inner, std::string sql, SqlArgs args) {
  return watched(inner.runDelete(std::move(sql), std::move(args)), "delete");
}
rt::Future<void> DriftCorruptStoreInterceptor::runCustom(QueryExecutor& inner, std::string sql, SqlArgs args) {
  return watched(inner.runCustom(std::move(sql), std::move(args)), "custom");
}
rt::Future<void> DriftCorruptStoreInterceptor::runBatched(QueryExecutor& inner, BatchedStatements batch) {
  return watched(inner.runBatched(std::move(batch)), "batch");
}
rt::Future<void> DriftCorruptStoreInterceptor::commitTransaction(TransactionExecutor& inner) {
  return watched(inner.send(), "commit");
}

}  // namespace direra
