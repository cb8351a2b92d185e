#include "lib/logging/log.h"

#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "lib/logging/core/error_text.h"
#include "lib/logging/firebase_crashlytics_api.h"
#include "lib/logging/handler/target_handlers/console_handlers.h"
#include "lib/logging/logger/logger.h"
#include "platform/cloud/error_reporting.h"
#include "platform/foundation/get_it.h"

namespace direra {
namespace {

constexpr std::string_view kZeroTraceId = "00000000000000000000000000000000";
// Tags are a fixed set in code; the bound only keeps an unexpected flood of generated tags from growing the map.
constexpr size_t kMaxCachedTags = 4096;

struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// Process-wide and never destroyed: threads may still log while the process exits.
struct FacadeState {
  std::once_flag configured;
  vexa::HandlerPtr consoleHandler;

  std::shared_mutex loggersMutex;
  std::unordered_map<std::string, vexa::Logger, StringHash, std::equal_to<>> loggers;  // by tag

  std::shared_mutex readerMutex;
  std::shared_ptr<const Logger::AccountIdReader> accountIdReader;
};

FacadeState& state() {
  static FacadeState* s = new FacadeState;
  return *s;
}

// The log file joins "app" once the application-support directory is known; that step is not built yet, so
// records reach the console only.
void configureFileSink() {}

vexa::Logger engineLoggerFor(std::string_view tag) {
  FacadeState& s = state();
  {
    std::shared_lock lock(s.loggersMutex);
    if (auto it = s.loggers.find(tag); it != s.loggers.end()) return it->second;
  }
  vexa::Logger logger = vexa::Logger::get("app.legacy." + Logger::vexaPathName(tag));
  std::unique_lock lock(s.loggersMutex);
  if (s.loggers.size() < kMaxCachedTags) s.loggers.emplace(std::string(tag), logger);
  return logger;
}

std::string accountId() {
  FacadeState& s = state();
  std::shared_ptr<const Logger::AccountIdReader> reader;
  {
    std::shared_lock lock(s.readerMutex);
    reader = s.accountIdReader;
  }
  if (!reader || !*reader) return {};
  try {
    return (*reader)().value_or(std::string());
  } catch (...) {
    return {};
  }
}

std::optional<std::string> sentryTraceId() {
  try {
    const std::shared_ptr<cloud::Span> span = cloud::ErrorReporting::instance().currentSpan();
    const cloud::SpanContext* context = &cloud::noOpSpanContext();
    if (auto transaction = std::dynamic_pointer_cast<cloud::Transaction>(span)) {
      context = &transaction->rootSpan()->context();
    } else if (span) {
      context = &span->context();
    }
    if (context->traceId == kZeroTraceId) return std::nullopt;
    return context->traceId;
  } catch (...) {
    return std::nullopt;
  }
}

std::string crashLogLine(std::string_view tag, std::string_view message, bool withError,
                         const std::optional<vexa::StackTrace>& stackTrace) {
  std::string line = withError ? "[ERROR-" : "[";
  line.append(tag).append("] ").append(message).append(" \nSTACK: ");
  line.append(stackTrace ? stackTrace->toString() : std::string("null"));
  return line;
}

}  // namespace

void Logger::d(std::string_view message, std::string_view tag) {
  log(Level::debug, message, tag, std::nullopt, nullptr, false, nullptr);
}

void Logger::i(std::string_view message, std::string_view tag) {
  log(Level::info, message, tag, std::nullopt, nullptr, false, nullptr);
}

void Logger::w(std::string_view message, std::string_view tag, std::optional<vexa::StackTrace> stackTrace,
               WarnOptions options) {
  log(Level::warn, message, tag, stackTrace, std::move(options.error), false, nullptr);
}

void Logger::e(std::exception_ptr error, std::string_view message, std::string_view tag,
               std::optional<vexa::StackTrace> stackTrace, ErrorOptions options) {
  log(Level::error, message, tag, stackTrace, std::move(error), options.sendToSentry, options.span);
}

std::string_view Logger::levelToEmoji(Level level) {
  switch (level) {
    case Level::debug: return "";
    case Level::info: return "\xEF\xB8\x8F";                     // U+FE0F
    case Level::warn: return "\xE2\x9A\xA0\xEF\xB8\x8F";         // U+26A0 U+FE0F
    case Level::error: return "\xF0\x9F\x9A\xA8";                // U+1F6A8
  }
  return "";
}

std::string Logger::vexaPathName(std::string_view tag) {
  std::string path;
  size_t start = 0;
  while (start <= tag.size()) {
    size_t end = tag.find('.', start);
    if (end == std::string_view::npos) end = tag.size();
    // Runs of anything outside [a-z0-9_] become one "_", runs of "_" collapse, one "_" is trimmed at each end.
    std::string part;
    for (size_t i = start; i < end; ++i) {
      char c = tag[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      const bool allowed = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
      const char out = allowed ? c : '_';
      if (out == '_' && !part.empty() && part.back() == '_') continue;
      part.push_back(out);
    }
    if (!part.empty() && part.front() == '_') part.erase(0, 1);
    if (!part.empty() && part.back() == '_') part.pop_back();
    if (!part.empty()) {
      if (!path.empty()) path.push_back('.');
      path += part;
    }
    start = end + 1;
  }
  return path.empty() ? "unnamed" : path;
}

void Logger::ensureVexaConfigured() {
  FacadeState& s = state();
  std::call_once(s.configured, [&s] {
    s.consoleHandler = vexa::makeAppConsoleHandler();
    vexa::Logger::configure("app", {s.consoleHandler}, false);
    configureFileSink();
  });
}

vexa::HandlerPtr Logger::consoleHandler() {
  ensureVexaConfigured();
  return state().consoleHandler;
}

void Logger::setAccountIdReader(AccountIdReader reader) {
  auto next = reader ? std::make_shared<const AccountIdReader>(std::move(reader)) : nullptr;
  FacadeState& s = state();
  std::unique_lock lock(s.readerMutex);
  s.accountIdReader = std::move(next);
}

std::optional<vexa::LogContextMap> Logger::logContext() {
  const std::string account = accountId();
  const std::optional<std::string> traceId = sentryTraceId();
  if (account.empty() && !traceId) return std::nullopt;
  vexa::LogContextMap context = vexa::LogContextMap::object();
  if (!account.empty()) context["accountId"] = account;
  if (traceId) context["traceId"] = *traceId;
  return context;
}

void Logger::writeToConsole(Level level, std::string_view message, std::string_view tag, std::exception_ptr error,
                            const std::optional<vexa::StackTrace>& stackTrace) {
  ensureVexaConfigured();
  const vexa::Logger logger = engineLoggerFor(tag);
  std::string text(levelToEmoji(level));
  text.push_back(' ');
  text.append(message);
  // Only errors hand their stack trace to the engine; warnings keep the engine's own short capture.
  std::optional<vexa::StackTrace> trace = level == Level::error ? stackTrace : std::nullopt;
  switch (level) {
    case Level::debug: logger.debug(text, logContext(), std::move(error), std::move(trace)); break;
    case Level::info: logger.info(text, logContext(), std::move(error), std::move(trace)); break;
    case Level::warn: logger.warning(text, logContext(), std::move(error), std::move(trace)); break;
    case Level::error: logger.error(text, logContext(), std::move(error), std::move(trace)); break;
  }
}

void Logger::log(Level level, std::string_view message, std::string_view tag,
                 const std::optional<vexa::StackTrace>& stackTrace, std::exception_ptr error, bool sendToSentry,
                 const std::shared_ptr<cloud::Span>& span) {
  try {
    writeToConsole(level, message, tag, error, stackTrace);
  } catch (...) {
    // The engine contains its own failures; this only guards the facade's promise never to throw.
  }

  if (std::shared_ptr<FirebaseCrashlyticsAPI> crashlytics = foundation::getIt.getSingleton<FirebaseCrashlyticsAPI>()) {
    try {
      if (error) {
        try {
          crashlytics->recordError(error, stackTrace ? std::optional(stackTrace->toString()) : std::nullopt,
                                   std::nullopt, {}, std::nullopt, false);
        } catch (...) {
          crashlytics->log("[ERROR-crashlytics] " + vexa::errorText(std::current_exception()));
        }
      }
      crashlytics->log(crashLogLine(tag, message, error != nullptr, stackTrace));
    } catch (...) {
      // A crash log that cannot be written loses the line; the caller never sees it.
    }
  }

  if (sendToSentry) {
    try {
      const std::string tagText(tag), messageText(message);
      cloud::ErrorReporting::instance().captureException(
          error, stackTrace ? std::optional(stackTrace->toString()) : std::nullopt, [&](cloud::Scope& scope) {
            if (span) scope.setSpan(span);
            scope.setTag("logger_name", tagText);
            scope.setLevel(level == Level::error ? cloud::ReportLevel::error : cloud::ReportLevel::warning);
            if (!messageText.empty()) scope.setContexts("logger_message", messageText);
          });
    } catch (...) {
      try {
        writeToConsole(Level::error, "[ERROR-sentry] " + vexa::errorText(std::current_exception()), tag, nullptr,
                       std::nullopt);
      } catch (...) {
      }
    }
  }
}

}  // namespace direra
