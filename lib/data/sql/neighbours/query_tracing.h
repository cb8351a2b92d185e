// The error-reporting service's query tracing layer: an interceptor that records the operations of a named
// database as performance spans.
#pragma once

#include <memory>
#include <string>

#include "lib/util/installed.h"
#include "lib/data/sql/query_interceptor.h"

namespace direra {

class QueryTracing {
 public:
  virtual ~QueryTracing() = default;
  virtual std::shared_ptr<QueryInterceptor> tracingInterceptor(std::string databaseName) = 0;
};

// No performance monitoring: operations pass untouched.
class NullQueryTracing final : public QueryTracing {
 public:
  std::shared_ptr<QueryInterceptor> tracingInterceptor(std::string) override {
    return std::make_shared<QueryInterceptor>();
  }
};

using InstalledQueryTracing = Installed<QueryTracing, NullQueryTracing>;

}  // namespace direra
