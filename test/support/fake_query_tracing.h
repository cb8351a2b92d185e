// A query tracing layer for a test: records the operations it sees, with their outcome, for each database.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lib/data/sql/neighbours/query_tracing.h"
#include "platform/runtime/zone.h"

namespace direra::testing {

struct TracedOperation {
  std::string database;
  std::string operation;  // "select", "insert", ...
  std::string sql;
  bool failed = false;
  std::string errorText;  // what the layer saw of the error
};

class RecordingQueryTracing final : public QueryTracing {
 public:
  std::shared_ptr<QueryInterceptor> tracingInterceptor(std::string databaseName) override {
    return std::make_shared<Interceptor>(databaseName, records);
  }
  std::shared_ptr<std::vector<TracedOperation>> records = std::make_shared<std::vector<TracedOperation>>();

 private:
  class Interceptor final : public QueryInterceptor {
   public:
    Interceptor(std::string db, std::shared_ptr<std::vector<TracedOperation>> records)
        : _db(std::move(db)), _records(std::move(records)) {}
    rt::Future<SqlResultSet> runSelect(QueryExecutor& inner, std::string sql, SqlArgs args) override {
      return traced(inner.runSelect(sql, std::move(args)), {_db, "select", sql}, _records);
    }
    rt::Future<int64_t> runInsert(QueryExecutor& inner, std::string sql, SqlArgs args) override {
      return traced(inner.runInsert(sql, std::move(args)), {_db, "insert", sql}, _records);
    }
    rt::Future<void> runCustom(QueryExecutor& inner, std::string sql, SqlArgs args) override {
      return traced(inner.runCustom(sql, std::move(args)), {_db, "custom", sql}, _records);
    }

   private:
    template <class T>
    static rt::Future<T> traced(rt::Future<T> op, TracedOperation record,
                                std::shared_ptr<std::vector<TracedOperation>> records) {
      std::exception_ptr failure;
      try {
        if constexpr (std::is_void_v<T>) {
          co_await op;
          records->push_back(record);
          co_return;
        } else {
          T value = co_await op;
          records->push_back(record);
          co_return value;
        }
      } catch (...) {
        failure = std::current_exception();
      }
      record.failed = true;
      record.errorText = rt::describeError(failure);
      records->push_back(record);
      std::rethrow_exception(failure);
    }
    std::string _db;
    std::shared_ptr<std::vector<TracedOperation>> _records;
  };
};

class ScopedRecordingQueryTracing {
 public:
  ScopedRecordingQueryTracing() : _previous(InstalledQueryTracing::set(tracing)) {}
  ~ScopedRecordingQueryTracing() { InstalledQueryTracing::set(_previous); }
  ScopedRecordingQueryTracing(const ScopedRecordingQueryTracing&) = delete;
  ScopedRecordingQueryTracing& operator=(const ScopedRecordingQueryTracing&) = delete;

  std::shared_ptr<RecordingQueryTracing> tracing = std::make_shared<RecordingQueryTracing>();

 private:
  std::shared_ptr<QueryTracing> _previous;
};

}  // namespace direra::testing
