#include "lib/logging/logger/log_entry.h"

#include <algorithm>

namespace direra::vexa {

int LogEntry::hierarchyDepth() const {
  if (!_hierarchyDepth) {
    if (loggerName.empty() || loggerName == "global") {
      _hierarchyDepth = 0;
    } else {
      _hierarchyDepth = 1 + static_cast<int>(std::count(loggerName.begin(), loggerName.end(), '.'));
    }
  }
  return *_hierarchyDepth;
}

std::string LogEntry::toString() const {
  return "[" + std::string(levelText(level)) + "] (depth " + std::to_string(hierarchyDepth()) + ") " + origin + ": " +
         message;
}

void LogEntry::reset() {
  // clear() keeps the strings' capacity for the next record.
  loggerName.clear();
  origin.clear();
  level = LogLevel::debug;
  message.clear();
  timestamp.clear();
  stackFrames.reset();
  error = nullptr;
  stackTrace.reset();
  context.reset();
  _hierarchyDepth.reset();
}

LogEntryPool& LogEntryPool::local() {
  thread_local LogEntryPool pool;
  return pool;
}

std::unique_ptr<LogEntry> LogEntryPool::checkout(Fields fields) {
  std::unique_ptr<LogEntry> entry;
  if (_pool.empty()) {
    entry = std::make_unique<LogEntry>();
  } else {
    entry = std::move(_pool.back());
    _pool.pop_back();
  }
  entry->loggerName.assign(fields.loggerName);
  entry->origin.assign(fields.origin);
  entry->level = fields.level;
  entry->message.assign(fields.message);
  entry->timestamp.assign(fields.timestamp);
  entry->stackFrames = std::move(fields.stackFrames);
  entry->error = std::move(fields.error);
  entry->stackTrace = std::move(fields.stackTrace);
  entry->context = std::move(fields.context);
  return entry;
}

void LogEntryPool::release(std::unique_ptr<LogEntry> entry) {
  if (!entry) return;
  entry->reset();
  if (_pool.size() < kMaxPooled) _pool.push_back(std::move(entry));
}

}  // namespace direra::vexa
