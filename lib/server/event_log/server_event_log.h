// The API server's event log: one named event with its properties (keys in the order given) and a level.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "lib/util/installed.h"
#include "platform/runtime/future.h"

namespace direra {

// Sent as the severities 100, 200, 300 and 400.
enum class RizizerodadoLogLevel { DEBUG, INFO, WARNING, ERROR };

class ServerEventLog {
 public:
  virtual ~ServerEventLog() = default;
  // Samples with `sampleRate` (below 1: sent only when a uniform draw falls below it), adds the common
  // properties and posts the event. Callers in the SQL layer never wait for it.
  virtual rt::Future<void> logEventToRizizerodado(std::string eventName, nlohmann::ordered_json properties,
                                                  RizizerodadoLogLevel level, double sampleRate) = 0;
};

// No server: events go nowhere.
class NullServerEventLog final : public ServerEventLog {
 public:
  rt::Future<void> logEventToRizizerodado(std::string, nlohmann::ordered_json, RizizerodadoLogLevel, double) override {
    return rt::Future<void>::value();
  }
};

using InstalledServerEventLog = Installed<ServerEventLog, NullServerEventLog>;

inline rt::Future<void> logEventToRizizerodado(std::string eventName, nlohmann::ordered_json properties,
                                               RizizerodadoLogLevel level, double sampleRate = 1) {
  return InstalledServerEventLog::get()->logEventToRizizerodado(std::move(eventName), std::move(properties), level,
                                                               sampleRate);
}

}  // namespace direra
