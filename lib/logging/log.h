// The app's logging facade: every component logs through Logger::d/i/w/e with a message and a tag naming it.
// One call goes to the logging engine (logger "app.legacy.<tag path>"), to the crash reporter's log once crash
// reporting is registered, and on request to the error-reporting service. Safe to call from any thread; never throws.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "lib/logging/handler/handler.h"
#include "lib/logging/logger/log_context.h"
#include "lib/logging/stack_trace/stack_trace.h"

namespace cloud {
class Span;
}

namespace direra {

struct LogWarnOptions {
  std::exception_ptr error;
};

struct LogErrorOptions {
  bool sendToSentry = false;          // also capture at the error-reporting service
  std::shared_ptr<cloud::Span> span;  // the performance span the capture belongs to
};

class Logger {
 public:
  enum class Level { debug, info, warn, error };

  using WarnOptions = LogWarnOptions;
  using ErrorOptions = LogErrorOptions;

  static void d(std::string_view message, std::string_view tag);
  static void i(std::string_view message, std::string_view tag);
  // Never sent to the error-reporting service.
  static void w(std::string_view message, std::string_view tag,
                std::optional<vexa::StackTrace> stackTrace = std::nullopt, WarnOptions options = {});
  // The error comes first (it may be null). Without a stack trace the engine captures the current one.
  static void e(std::exception_ptr error, std::string_view message, std::string_view tag,
                std::optional<vexa::StackTrace> stackTrace = std::nullopt, ErrorOptions options = {});

  // The console prefix of a level: "" (debug), U+FE0F (info), U+26A0 U+FE0F (warn), U+1F6A8 (error).
  static std::string_view levelToEmoji(Level level);
  // A tag as a logger path: "Save Bullet" gives "save_bullet", "A.B c" gives "a.b_c", punctuation only "unnamed".
  static std::string vexaPathName(std::string_view tag);

  // Sets the engine up once: the console handler on "app", origins off; then the log file's set-up.
  static void ensureVexaConfigured();
  static vexa::HandlerPtr consoleHandler();

  // Reads the account id added to every record's context (empty or none: no "accountId"). Until the settings
  // store provides it the reader answers none. A reader that throws counts as none.
  using AccountIdReader = std::function<std::optional<std::string>()>;
  static void setAccountIdReader(AccountIdReader reader);

  // The context of one call: "accountId" and the error-reporting trace id, each when known; none when neither is.
  static std::optional<vexa::LogContextMap> logContext();

 private:
  static void log(Level level, std::string_view message, std::string_view tag,
                  const std::optional<vexa::StackTrace>& stackTrace, std::exception_ptr error, bool sendToSentry,
                  const std::shared_ptr<cloud::Span>& span);
  static void writeToConsole(Level level, std::string_view message, std::string_view tag, std::exception_ptr error,
                             const std::optional<vexa::StackTrace>& stackTrace);
};

}  // namespace direra
