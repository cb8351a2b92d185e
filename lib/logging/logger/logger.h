// The engine's loggers: handles named by dotted paths under the root "global", configured by name and
// inheriting down the tree, and the log call that turns one call into a record offered to every handler.
// Safe to use from any thread.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/logging/core/log_level.h"
#include "lib/logging/handler/handler.h"
#include "lib/logging/logger/log_context.h"
#include "lib/logging/logger/log_entry.h"
#include "lib/logging/stack_trace/stack_trace.h"
#include "lib/logging/stack_trace/stack_trace_parser.h"
#include "lib/logging/time/timestamp.h"

namespace direra::vexa {

// A call with an unacceptable argument; `what()` is the message.
class ArgumentError : public std::invalid_argument {
 public:
  ArgumentError(std::string argumentName, std::string invalidValue, const std::string& message)
      : std::invalid_argument(message), _argumentName(std::move(argumentName)), _invalidValue(std::move(invalidValue)) {}
  const std::string& argumentName() const { return _argumentName; }
  const std::string& invalidValue() const { return _invalidValue; }

 private:
  std::string _argumentName;
  std::string _invalidValue;
};

// The configuration attached to one name. Absent fields are inherited from the nearest ancestor that sets them.
struct LoggerConfig {
  std::optional<bool> includeOrigin;
  std::optional<std::vector<HandlerPtr>> handlers;  // never an empty list
  int version = 0;                                  // counts changes of this name's configuration
  std::set<std::string> frozenFields;
  bool implicit = false;  // made by first use rather than by configure

  // What a name gets when first used: nothing set, version 0.
  static LoggerConfig implicitConfig();

  struct Changes {
    std::optional<bool> includeOrigin;
    std::optional<std::vector<HandlerPtr>> handlers;
    std::optional<int> version;
    std::optional<std::set<std::string>> frozenFields;
  };
  // A copy with the given fields replaced; always explicit.
  LoggerConfig copyWith(const Changes& changes) const;
};

// The answer for one name: its own configuration merged with its ancestors', and the engine's fixed settings.
struct ResolvedConfig {
  int version = 0;
  bool enabled = true;
  LogLevel logLevel = LogLevel::debug;
  bool includeFileLineInHeader = false;
  bool includeOrigin = true;
  std::array<int, kLogLevelCount> stackMethodCount{0, 0, 0, 2, 8};  // frames kept per level
  Timestamp timestamp;
  const StackTraceParser* stackTraceParser = nullptr;
  std::vector<HandlerPtr> handlers;
};

namespace detail {
struct LoggerNode;
}

class Logger {
 public:
  // The record pattern of every logger: "2025.Jan.05 +01:00 13:45:07.123".
  static constexpr const char* kTimestampPattern = "yyyy.MMM.dd Z HH:mm:ss.SSS";
  static constexpr int kMaxRecommendedDepth = 10;

  // A handle for the name (lowercased; empty means "global"), registering it on first use.
  // Throws ArgumentError for a name that is not dot-separated parts of [a-z0-9_].
  static Logger get(std::string_view name = {});

  static void configure(std::string_view name, std::vector<HandlerPtr> handlers,
                        std::optional<bool> includeOrigin = std::nullopt);
  // Applies all configurations as one change, in order. Validates every entry first: an invalid name or an
  // empty handler list throws ArgumentError with nothing changed. Handlers no longer configured anywhere
  // (and not sharing a sink with one that is) are disposed.
  static void configureMultiple(const std::vector<std::pair<std::string, LoggerConfig>>& configs);
  // Flushes every distinct handler in use; the first failure is rethrown after all have been flushed.
  static void flush();

  // What a name without any configured ancestor writes to.
  static HandlerPtr defaultHandler();

  // Receives a record that no handler could take.
  using FallbackHandler = void (*)(const LogEntry& entry, std::exception_ptr error,
                                   const std::optional<StackTrace>& stackTrace);
  static FallbackHandler fallbackHandler;
  static void defaultFallbackHandler(const LogEntry& entry, std::exception_ptr error,
                                     const std::optional<StackTrace>& stackTrace);

  const std::string& name() const;

  bool enabled() const;
  LogLevel logLevel() const;
  bool includeOrigin() const;
  bool includeFileLineInHeader() const;
  const StackTraceParser& stackTraceParser() const;
  Timestamp timestamp() const;

  // Level operations: never throw; a failure inside the engine is reported on its internal channel.
  void debug(std::string_view message, std::optional<LogContextMap> context = std::nullopt,
             std::exception_ptr err = nullptr, std::optional<StackTrace> stackTrace = std::nullopt) const;
  void info(std::string_view message, std::optional<LogContextMap> context = std::nullopt,
            std::exception_ptr err = nullptr, std::optional<StackTrace> stackTrace = std::nullopt) const;
  void warning(std::string_view message, std::optional<LogContextMap> context = std::nullopt,
               std::exception_ptr err = nullptr, std::optional<StackTrace> stackTrace = std::nullopt) const;
  void error(std::string_view message, std::optional<LogContextMap> context = std::nullopt,
             std::exception_ptr err = nullptr, std::optional<StackTrace> stackTrace = std::nullopt) const;
  // Any level, trace included (below the logger's level the call costs only the configuration look-up).
  void log(LogLevel level, std::string_view message, std::optional<LogContextMap> context = std::nullopt,
           std::exception_ptr err = nullptr, std::optional<StackTrace> stackTrace = std::nullopt) const;

  // The log call itself: returns when every handler has seen the record. Throws only what the fallback throws.
  void logInternal(LogLevel level, std::string_view message, std::exception_ptr err,
                   std::optional<StackTrace> stackTrace, std::optional<LogContextMap> context) const;

  // "Class.method" (or "method"), with " (file:line)" when the name's configuration asks for it.
  std::string buildOrigin(const CallbackInfo& frame) const;

 private:
  explicit Logger(detail::LoggerNode* node) : _node(node) {}
  void logResolved(const ResolvedConfig& resolved, LogLevel level, std::string_view message, std::exception_ptr err,
                   std::optional<StackTrace> stackTrace, std::optional<LogContextMap> context) const;
  detail::LoggerNode* _node;  // registered names are never removed
};

// Questions about a name, answered from its cached resolution.
class LoggerCache {
 public:
  static std::shared_ptr<const ResolvedConfig> resolve(std::string_view name);
  static std::vector<HandlerPtr> handlers(std::string_view name);
  static bool enabled(std::string_view name);
  static LogLevel logLevel(std::string_view name);
  static bool includeOrigin(std::string_view name);
  static bool includeFileLineInHeader(std::string_view name);
  static std::array<int, kLogLevelCount> stackMethodCount(std::string_view name);
  static const StackTraceParser& stackTraceParser(std::string_view name);
  static Timestamp timestamp(std::string_view name);
  // Drops the cached answers of the names and of every registered name below them.
  static void invalidateMultiple(const std::set<std::string>& names);

  // The configuration stored for a name, or none when the name was never registered.
  static std::optional<LoggerConfig> configOf(std::string_view name);
  // Whether a resolution is cached for the name (it is dropped by invalidation). For tests.
  static bool isCached(std::string_view name);
};

}  // namespace direra::vexa
