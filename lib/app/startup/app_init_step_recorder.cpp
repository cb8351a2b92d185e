#include "lib/app/startup/app_init_step_recorder.h"

#include <mutex>

#include "lib/app/startup/local_stores_gate.h"
#include "lib/logging/core/error_text.h"
#include "lib/logging/log.h"
#include "lib/server/event_log/server_event_log.h"
#include "lib/server/neighbours/feature_flags.h"
#include "platform/foundation/utf16.h"

namespace direra {

namespace {

constexpr int kMaxTextUnits = 500;
constexpr size_t kMaxTraceLines = 15;

std::mutex& slotMutex() {
  static std::mutex m;
  return m;
}
std::shared_ptr<AppInitStepRecorder>& slot() {
  static std::shared_ptr<AppInitStepRecorder> s;
  return s;
}

nlohmann::ordered_json textOrNull(const std::optional<std::string>& text) {
  return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}

nlohmann::ordered_json errorOrNull(const std::exception_ptr& error) {
  return error ? nlohmann::ordered_json(truncateReportText(vexa::errorText(error))) : nlohmann::ordered_json(nullptr);
}

bool isReportingDisabled() {
  try {
    return isFeatureFlagOn("disable_app_init_failure_logging");
  } catch (...) {
    return false;
  }
}

}  // namespace

std::string_view wireText(AppInitStepStatus status) {
  switch (status) {
    case AppInitStepStatus::pending: return "pending";
    case AppInitStepStatus::success: return "success";
    case AppInitStepStatus::failure: return "failure";
    case AppInitStepStatus::timedOut: return "timed_out";
  }
  return "pending";
}

std::string truncateReportText(const std::string& text) {
  if (foundation::utf16Length(text) <= kMaxTextUnits) return text;
  return foundation::utf16Substring(text, 0, kMaxTextUnits) + "…";
}

std::string truncateReportStackTrace(const std::string& trace) {
  size_t lines = 0;
  size_t pos = 0;
  while (pos != std::string::npos) {
    ++lines;
    size_t next = trace.find('\n', pos);
    if (lines == kMaxTraceLines && next != std::string::npos) return trace.substr(0, next) + "\n…";
    pos = next == std::string::npos ? next : next + 1;
  }
  return trace;
}

std::optional<std::string> currentLifecycleStateName() {
  // "AppLifecycleState.resumed" names the member "resumed"; before the host first reports there is no state.
  auto state = foundation::AppLifecycle::instance().value();
  if (!state) return std::nullopt;
  std::string_view name = foundation::appLifecycleStateName(*state);
  name = name.substr(name.rfind('.') + 1);
  for (std::string_view known : {"resumed", "inactive", "hidden", "paused", "detached"}) {
    if (name == known) return std::string(name);
  }
  return std::nullopt;
}

AppInitStepResult::AppInitStepResult(std::string name, bool background) : name(std::move(name)), background(background) {
  stopwatch.start();
}

void AppInitStepResult::settle(AppInitStepStatus newStatus, std::exception_ptr newError,
                               std::optional<std::string> newStackTrace) {
  stopwatch.stop();
  status = newStatus;
  durationMs = stopwatch.elapsed().inMilliseconds();
  error = std::move(newError);
  stackTrace = std::move(newStackTrace);
}

nlohmann::ordered_json AppInitStepResult::toWireMap() const {
  nlohmann::ordered_json map;
  map["name"] = name;
  map["status"] = wireText(status);
  map["duration_ms"] = durationMs ? nlohmann::ordered_json(*durationMs) : nlohmann::ordered_json(nullptr);
  map["error"] = errorOrNull(error);
  map["stack_trace"] =
      stackTrace ? nlohmann::ordered_json(truncateReportStackTrace(*stackTrace)) : nlohmann::ordered_json(nullptr);
  return map;
}

AppInitStepRecorder::~AppInitStepRecorder() { stopListening(); }

void AppInitStepRecorder::begin() {
  {
    std::lock_guard lock(slotMutex());
    slot() = shared_from_this();
  }
  _stopwatch.start();
  _lifecycleStateAtInitStart = currentLifecycleStateName();
  std::weak_ptr<AppInitStepRecorder> weak = weak_from_this();
  _lifecycleListener = foundation::AppLifecycle::instance().addListener([weak] {
    auto self = weak.lock();
    if (!self || self->_msToFirstBackground) return;
    auto state = foundation::AppLifecycle::instance().value();
    if (state == foundation::AppLifecycleState::hidden || state == foundation::AppLifecycleState::paused) {
      self->_msToFirstBackground = self->_stopwatch.elapsed().inMilliseconds();
    }
  });
}

void AppInitStepRecorder::recordStarted(std::string name, bool background) {
  if (!background) _lastStartedStep = name;
  _results.push_back(std::make_shared<AppInitStepResult>(std::move(name), background));
}

void AppInitStepRecorder::recordSettled(const std::string& name, AppInitStepStatus status, std::exception_ptr error,
                                        std::optional<std::string> stackTrace) {
  for (auto it = _results.rbegin(); it != _results.rend(); ++it) {
    auto& result = **it;
    if (result.name != name || result.status != AppInitStepStatus::pending) continue;
    result.settle(status, std::move(error), std::move(stackTrace));
    if (status == AppInitStepStatus::success && !result.background) _lastCompletedStep = name;
    return;
  }
}

void AppInitStepRecorder::finish() {
  _finished = true;
  stopListening();
}

void AppInitStepRecorder::stopListening() {
  if (!_lifecycleListener) return;
  foundation::AppLifecycle::instance().removeListener(*_lifecycleListener);
  _lifecycleListener.reset();
}

bool AppInitStepRecorder::shouldReport() const {
  if (overallTimedOut || initError) return true;
  for (auto& result : _results) {
    if (!result->background && result->failed()) return true;
  }
  return false;
}

nlohmann::ordered_json AppInitStepRecorder::buildPayload(rt::Duration initDuration) const {
  nlohmann::ordered_json failedSteps = nlohmann::ordered_json::array();
  for (auto& result : _results) {
    if (result->failed()) failedSteps.push_back(result->toWireMap());
  }
  nlohmann::ordered_json payload;
  payload["overall_timed_out"] = overallTimedOut;
  payload["init_error"] = errorOrNull(initError);
  payload["last_completed_step"] = textOrNull(_lastCompletedStep);
  payload["last_started_step"] = textOrNull(_lastStartedStep);
  payload["step_count"] = _results.size();
  payload["failed_step_count"] = failedSteps.size();
  payload["init_duration_ms"] = initDuration.inMilliseconds();
  payload["failed_steps"] = std::move(failedSteps);
  return payload;
}

nlohmann::ordered_json AppInitStepRecorder::lifecyclePayload() const {
  nlohmann::ordered_json payload;
  payload["lifecycle_state_at_init_start"] = textOrNull(_lifecycleStateAtInitStart);
  payload["backgrounded_during_init"] = _msToFirstBackground.has_value();
  payload["ms_to_first_background"] =
      _msToFirstBackground ? nlohmann::ordered_json(*_msToFirstBackground) : nlohmann::ordered_json(nullptr);
  return payload;
}

std::shared_ptr<AppInitStepRecorder> AppInitStepRecorder::current() {
  std::lock_guard lock(slotMutex());
  return slot();
}

void AppInitStepRecorder::clearCurrentForTesting() {
  std::lock_guard lock(slotMutex());
  slot().reset();
}

rt::Future<void> maybeLogAppInitReport(std::shared_ptr<AppInitStepRecorder> recorder, rt::Duration initDuration) {
  try {
    if (!recorder->shouldReport() || isReportingDisabled()) co_return;
    auto payload = recorder->buildPayload(initDuration);
    for (auto& part : {localStoresLaunchReport(), recorder->lifecyclePayload()}) {
      for (auto& [key, value] : part.items()) payload[key] = value;
    }
    auto sent = logEventToRizizerodado("app_init_incomplete", std::move(payload), RizizerodadoLogLevel::ERROR);
    co_await sent;
  } catch (...) {
    Logger::e(std::current_exception(), "Failed to log app init report", "AppInitReport");
  }
}

}  // namespace direra
