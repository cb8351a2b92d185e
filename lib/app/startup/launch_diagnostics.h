// Launch diagnostics: a stopwatch from the start of the launch, and diagnostic events for the API server's event
// log that carry the launch's common context (time since launch, current step, lifecycle, staff, build).
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/runtime/future.h"

namespace direra {

void markLaunchStarted();
int64_t msSinceLaunch();

// "ms_since_launch", "init_step", "lifecycle_state", "is_debug_build", "is_employee", "platform", "build_number".
rt::Future<nlohmann::ordered_json> launchDiagnosticsContext();

// Sends `name` at level warning with `fields` and the common context; with `callerOutside`, a "caller" field of
// the first six stack frames outside this file and outside the caller's own source. Never throws.
rt::Future<void> logLaunchDiagnostic(std::string name, nlohmann::ordered_json fields, std::string callerOutside = "");

// Puts logLaunchDiagnostic behind InstalledLaunchDiagnostics, where the data layer reaches it.
void installLaunchDiagnostics();

}  // namespace direra
