// One log record, and the per-thread pool that lends records to log calls so a call allocates none once warm.
#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/logging/core/log_level.h"
#include "lib/logging/logger/log_context.h"
#include "lib/logging/stack_trace/callback_info.h"
#include "lib/logging/stack_trace/stack_trace.h"

namespace direra::vexa {

class LogEntry {
 public:
  std::string loggerName;
  std::string origin;  // "Class.method", or empty
  LogLevel level = LogLevel::debug;
  std::string message;
  std::string timestamp;  // already formatted; empty when the formatter gives nothing
  std::optional<std::vector<CallbackInfo>> stackFrames;
  std::exception_ptr error;
  std::optional<StackTrace> stackTrace;
  std::optional<LogContextMap> context;

  // 0 for "global" and for an empty name, else the number of dots plus one. Computed on first read.
  int hierarchyDepth() const;
  // "[LogLevel.info] (depth 3) origin: message".
  std::string toString() const;
  // Back to the state of a new record: empty texts, level debug, nothing optional.
  void reset();

 private:
  mutable std::optional<int> _hierarchyDepth;
};

// Records of the calling thread (each worker thread has its own pool, as each worker had its own arena).
// Holds at most kMaxPooled records; a record given back beyond that is dropped.
class LogEntryPool {
 public:
  static constexpr size_t kMaxPooled = 1000;

  static LogEntryPool& local();

  // Texts are copied into the record's own strings, which keep their capacity from earlier use.
  struct Fields {
    std::string_view loggerName;
    std::string_view origin;
    LogLevel level = LogLevel::debug;
    std::string_view message;
    std::string_view timestamp;
    std::optional<std::vector<CallbackInfo>> stackFrames;
    std::exception_ptr error;
    std::optional<StackTrace> stackTrace;
    std::optional<LogContextMap> context;
  };
  // A pooled record (the last one given back first) or a new one, with every field set from `fields`.
  std::unique_ptr<LogEntry> checkout(Fields fields);
  void release(std::unique_ptr<LogEntry> entry);
  size_t size() const { return _pool.size(); }

 private:
  std::vector<std::unique_ptr<LogEntry>> _pool;
};

}  // namespace direra::vexa
