// Launch diagnostics: events for the API server's event log that carry the launch context. Until the start-up
// report installs the full version, the basic one sends the fields as given, at level warning.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "lib/server/event_log/server_event_log.h"
#include "lib/util/installed.h"

namespace direra {

class LaunchDiagnostics {
 public:
  virtual ~LaunchDiagnostics() = default;
  // `callerOutside`: a fragment of the caller's source path whose frames the "caller" field leaves out.
  virtual void logLaunchDiagnostic(std::string name, nlohmann::ordered_json fields, std::string callerOutside) = 0;
};

class BasicLaunchDiagnostics final : public LaunchDiagnostics {
 public:
  void logLaunchDiagnostic(std::string name, nlohmann::ordered_json fields, std::string) override {
    rt::unawaited(logEventToRizizerodado(std::move(name), std::move(fields), RizizerodadoLogLevel::WARNING));
  }
};

using InstalledLaunchDiagnostics = Installed<LaunchDiagnostics, BasicLaunchDiagnostics>;

}  // namespace direra
