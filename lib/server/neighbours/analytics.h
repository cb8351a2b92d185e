// The analytics service (owned by the analytics subsystem): user actions and plain events. Errors are the
// service's own business: these calls never throw.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "lib/util/installed.h"

namespace direra {

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void logUserAction(std::string event, std::string source, nlohmann::ordered_json eventProperties) = 0;
  virtual void logEvent(std::string name, nlohmann::ordered_json properties) = 0;
};

class NullAnalytics final : public Analytics {
 public:
  void logUserAction(std::string, std::string, nlohmann::ordered_json) override {}
  void logEvent(std::string, nlohmann::ordered_json) override {}
};

using InstalledAnalytics = Installed<Analytics, NullAnalytics>;

inline void logUserAction(std::string event, std::string source,
                          nlohmann::ordered_json eventProperties = nlohmann::ordered_json::object()) {
  InstalledAnalytics::get()->logUserAction(std::move(event), std::move(source), std::move(eventProperties));
}

}  // namespace direra
