// Test doubles for logging: a handler that records what reaches it, a capture that puts one on the app's
// loggers for a test's lifetime, and a capture of the engine's own printed lines. Header-only, so only tests
// that link the app library pay for it.
#pragma once

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "lib/logging/core/debug_print.h"
#include "lib/logging/core/error_text.h"
#include "lib/logging/handler/handler.h"
#include "lib/logging/log.h"
#include "lib/logging/logger/logger.h"

namespace direra::test_support {

// What a handler saw of one record (records are only lent to handlers).
struct LoggedRecord {
  std::string loggerName;
  vexa::LogLevel level = vexa::LogLevel::debug;
  std::string message;
  std::string origin;
  std::string timestamp;
  std::optional<std::vector<vexa::CallbackInfo>> stackFrames;
  std::string errorText;  // empty without an error
  bool hasError = false;
  std::optional<std::string> stackTrace;
  std::optional<vexa::LogContextMap> context;
};

class RecordingHandler : public vexa::Handler {
 public:
  void log(const vexa::LogEntry& entry) override {
    LoggedRecord record{entry.loggerName, entry.level,       entry.message, entry.origin, entry.timestamp,
                        entry.stackFrames, entry.error ? vexa::errorText(entry.error) : std::string(),
                        entry.error != nullptr,
                        entry.stackTrace ? std::optional(entry.stackTrace->toString()) : std::nullopt, entry.context};
    std::lock_guard lock(_mutex);
    _records.push_back(std::move(record));
  }
  void flush() override { ++flushes; }
  void dispose() override { ++disposals; }
  std::string_view typeName() const override { return "RecordingHandler"; }
  std::string_view sinkTypeName() const override { return "MemorySink"; }

  std::vector<LoggedRecord> records() const {
    std::lock_guard lock(_mutex);
    return _records;
  }
  // The records whose message contains `text`.
  std::vector<LoggedRecord> recordsContaining(std::string_view text) const {
    std::vector<LoggedRecord> found;
    for (auto& record : records()) {
      if (record.message.find(text) != std::string::npos) found.push_back(record);
    }
    return found;
  }
  void clear() {
    std::lock_guard lock(_mutex);
    _records.clear();
  }

  std::atomic<int> flushes{0};
  std::atomic<int> disposals{0};

 private:
  mutable std::mutex _mutex;
  std::vector<LoggedRecord> _records;
};

// While alive, the app's records ("app" and below) reach `handler` instead of the console.
class LogCapture {
 public:
  LogCapture() {
    Logger::ensureVexaConfigured();
    _previous = vexa::LoggerCache::configOf("app")->handlers.value_or(std::vector<vexa::HandlerPtr>{});
    vexa::Logger::configure("app", {handler});
  }
  ~LogCapture() {
    if (!_previous.empty()) vexa::Logger::configure("app", _previous);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::shared_ptr<RecordingHandler> handler = std::make_shared<RecordingHandler>();

 private:
  std::vector<vexa::HandlerPtr> _previous;
};

// While alive, the engine's printed lines (internal reports, fallback output) are collected instead of printed.
class PrintCapture {
 public:
  PrintCapture() {
    _previous = vexa::setDebugPrinter([this](std::string_view text) {
      std::lock_guard lock(_mutex);
      _lines.emplace_back(text);
    });
  }
  ~PrintCapture() { vexa::setDebugPrinter(std::move(_previous)); }
  PrintCapture(const PrintCapture&) = delete;
  PrintCapture& operator=(const PrintCapture&) = delete;

  std::vector<std::string> lines() const {
    std::lock_guard lock(_mutex);
    return _lines;
  }
  size_t countStartingWith(std::string_view prefix) const {
    auto all = lines();
    return static_cast<size_t>(
        std::count_if(all.begin(), all.end(), [prefix](const std::string& l) { return l.starts_with(prefix); }));
  }

 private:
  vexa::DebugPrinter _previous;
  mutable std::mutex _mutex;
  std::vector<std::string> _lines;
};

}  // namespace direra::test_support
