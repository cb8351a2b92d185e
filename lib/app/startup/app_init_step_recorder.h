// The record of one launch's timed steps and the "app_init_incomplete" report sent when the start-up went wrong
// (a step failed or timed out, the whole initialisation timed out, or bring-up failed).
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/app_lifecycle.h"
#include "platform/runtime/duration.h"
#include "platform/runtime/future.h"
#include "platform/runtime/timer.h"

namespace direra {

enum class AppInitStepStatus { pending, success, failure, timedOut };
// "pending", "success", "failure", "timed_out".
std::string_view wireText(AppInitStepStatus status);

struct AppInitStepResult {
  AppInitStepResult(std::string name, bool background);

  std::string name;
  bool background = false;
  rt::Stopwatch stopwatch;
  AppInitStepStatus status = AppInitStepStatus::pending;
  std::optional<int64_t> durationMs;
  std::exception_ptr error;
  std::optional<std::string> stackTrace;

  void settle(AppInitStepStatus status, std::exception_ptr error, std::optional<std::string> stackTrace);
  bool failed() const { return status == AppInitStepStatus::failure || status == AppInitStepStatus::timedOut; }
  nlohmann::ordered_json toWireMap() const;
};

class AppInitStepRecorder : public std::enable_shared_from_this<AppInitStepRecorder> {
 public:
  AppInitStepRecorder() = default;
  ~AppInitStepRecorder();
  AppInitStepRecorder(const AppInitStepRecorder&) = delete;
  AppInitStepRecorder& operator=(const AppInitStepRecorder&) = delete;

  // Takes the process-wide slot, starts the stopwatch and notes the lifecycle state and the first backgrounding.
  void begin();
  void recordStarted(std::string name, bool background);
  // Settles the newest still-pending result of that name; nothing when there is none.
  void recordSettled(const std::string& name, AppInitStepStatus status, std::exception_ptr error = nullptr,
                     std::optional<std::string> stackTrace = std::nullopt);
  void finish();

  bool shouldReport() const;
  nlohmann::ordered_json buildPayload(rt::Duration initDuration) const;
  nlohmann::ordered_json lifecyclePayload() const;

  const std::vector<std::shared_ptr<AppInitStepResult>>& results() const { return _results; }
  const std::optional<std::string>& lastCompletedStep() const { return _lastCompletedStep; }
  const std::optional<std::string>& lastStartedStep() const { return _lastStartedStep; }
  bool finished() const { return _finished; }
  const std::optional<std::string>& lifecycleStateAtInitStart() const { return _lifecycleStateAtInitStart; }
  const std::optional<int64_t>& msToFirstBackground() const { return _msToFirstBackground; }

  // Set by the entry point.
  bool overallTimedOut = false;
  std::exception_ptr initError;

  // The recorder that began last, or null.
  static std::shared_ptr<AppInitStepRecorder> current();
  static void clearCurrentForTesting();

 private:
  void stopListening();

  std::vector<std::shared_ptr<AppInitStepResult>> _results;
  std::optional<std::string> _lastCompletedStep;
  std::optional<std::string> _lastStartedStep;
  bool _finished = false;
  rt::Stopwatch _stopwatch;
  std::optional<foundation::ListenerId> _lifecycleListener;
  std::optional<std::string> _lifecycleStateAtInitStart;
  std::optional<int64_t> _msToFirstBackground;
};

// Sends the report when the launch went wrong and reporting is not switched off; never throws.
rt::Future<void> maybeLogAppInitReport(std::shared_ptr<AppInitStepRecorder> recorder, rt::Duration initDuration);

// Texts longer than 500 UTF-16 units: their first 500 and "…". Traces of more than 15 lines: 15 lines, then "…".
std::string truncateReportText(const std::string& text);
std::string truncateReportStackTrace(const std::string& trace);

// The name of the host's current lifecycle state; none before the host first reported one.
std::optional<std::string> currentLifecycleStateName();

}  // namespace direra
