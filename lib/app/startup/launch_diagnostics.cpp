#include "lib/app/startup/launch_diagnostics.h"

#include <mutex>

#include "lib/app/startup/app_init_step_recorder.h"
#include "lib/app/startup/launch_neighbours.h"
#include "lib/data/marlune/neighbours/launch_diagnostics.h"
#include "lib/logging/core/error_text.h"
#include "lib/logging/log.h"
#include "lib/logging/stack_trace/stack_trace.h"
#include "lib/server/event_log/server_event_log.h"
#include "lib/server/neighbours/build_number.h"
#include "platform/runtime/timer.h"

namespace direra {

namespace {

constexpr size_t kCallerFrames = 6;

std::mutex& launchMutex() {
  static std::mutex m;
  return m;
}
rt::Stopwatch& launchStopwatch() {
  static rt::Stopwatch s;
  return s;
}

// The frames of the current stack outside this file and outside the caller's own source, numbers removed.
std::string callerFrames(const std::string& callerOutside) {
  auto trace = vexa::StackTrace::current();
  std::string caller;
  size_t kept = 0;
  for (size_t i = 0; i < trace.lineCount() && kept < kCallerFrames; ++i) {
    auto line = trace.line(i);
    if (line.empty() || line[0] != '#') continue;
    if (line.find("LaunchDiagnostic") != std::string::npos || line.find("launchDiagnostic") != std::string::npos ||
        line.find("callerFrames") != std::string::npos || line.find(callerOutside) != std::string::npos) {
      continue;
    }
    size_t start = 1;
    while (start < line.size() && std::isdigit(static_cast<unsigned char>(line[start]))) ++start;
    while (start < line.size() && line[start] == ' ') ++start;
    if (kept++ > 0) caller += " | ";
    caller += line.substr(start);
  }
  return caller;
}

class AppLaunchDiagnostics final : public LaunchDiagnostics {
 public:
  void logLaunchDiagnostic(std::string name, nlohmann::ordered_json fields, std::string callerOutside) override {
    rt::unawaited(direra::logLaunchDiagnostic(std::move(name), std::move(fields), std::move(callerOutside)));
  }
};

}  // namespace

void markLaunchStarted() {
  std::lock_guard lock(launchMutex());
  launchStopwatch().reset();
  launchStopwatch().start();
}

int64_t msSinceLaunch() {
  std::lock_guard lock(launchMutex());
  return launchStopwatch().elapsedMilliseconds();
}

rt::Future<nlohmann::ordered_json> launchDiagnosticsContext() {
  nlohmann::ordered_json context;
  context["ms_since_launch"] = msSinceLaunch();
  auto recorder = AppInitStepRecorder::current();
  if (!recorder) {
    context["init_step"] = nullptr;
  } else if (recorder->finished()) {
    context["init_step"] = "done";
  } else {
    auto step = recorder->lastStartedStep();
    context["init_step"] = step ? nlohmann::ordered_json(*step) : nlohmann::ordered_json(nullptr);
  }
  auto lifecycle = currentLifecycleStateName();
  context["lifecycle_state"] = lifecycle ? nlohmann::ordered_json(*lifecycle) : nlohmann::ordered_json(nullptr);
  context["is_debug_build"] = false;
  auto employee = InstalledAccountService::get()->isEmployeeAccountSafely();
  context["is_employee"] = co_await employee;
  context["platform"] = "iOS";
  context["build_number"] = getCachedCurrentBuildNumber();
  co_return context;
}

rt::Future<void> logLaunchDiagnostic(std::string name, nlohmann::ordered_json fields, std::string callerOutside) {
  try {
    // Taken before the first wait, while the caller's frames are still on the stack.
    std::optional<std::string> caller;
    if (!callerOutside.empty()) caller = callerFrames(callerOutside);
    auto contextFuture = launchDiagnosticsContext();
    auto context = co_await contextFuture;
    for (auto& [key, value] : context.items()) fields[key] = value;
    if (caller) fields["caller"] = *caller;
    auto sent = logEventToRizizerodado(name, std::move(fields), RizizerodadoLogLevel::WARNING);
    co_await sent;
  } catch (...) {
    auto error = std::current_exception();
    Logger::w("Failed to report " + name + ": " + vexa::errorText(error), "LaunchDiagnostics",
              vexa::StackTrace::current(), {.error = error});
  }
}

void installLaunchDiagnostics() { InstalledLaunchDiagnostics::set(std::make_shared<AppLaunchDiagnostics>()); }

}  // namespace direra
