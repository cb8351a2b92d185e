// The analytics service for a test: records every user action and event, in order.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lib/server/neighbours/analytics.h"

namespace direra::testing {

struct RecordedAnalyticsEvent {
  std::string name;
  std::string source;  // empty for plain events
  nlohmann::ordered_json properties;
};

class FakeAnalytics final : public Analytics {
 public:
  void logUserAction(std::string event, std::string source, nlohmann::ordered_json props) override {
    actions.push_back({std::move(event), std::move(source), std::move(props)});
  }
  void logEvent(std::string name, nlohmann::ordered_json props) override {
    events.push_back({std::move(name), "", std::move(props)});
  }
  std::vector<std::string> actionNames() const {
    std::vector<std::string> names;
    for (const auto& a : actions) names.push_back(a.name);
    return names;
  }
  std::vector<RecordedAnalyticsEvent> actions;
  std::vector<RecordedAnalyticsEvent> events;
};

class ScopedFakeAnalytics {
 public:
  ScopedFakeAnalytics() : _previous(InstalledAnalytics::set(analytics)) {}
  ~ScopedFakeAnalytics() { InstalledAnalytics::set(_previous); }
  ScopedFakeAnalytics(const ScopedFakeAnalytics&) = delete;
  ScopedFakeAnalytics& operator=(const ScopedFakeAnalytics&) = delete;

  FakeAnalytics* operator->() { return analytics.get(); }
  const std::shared_ptr<FakeAnalytics> analytics = std::make_shared<FakeAnalytics>();

 private:
  std::shared_ptr<Analytics> _previous;
};

}  // namespace direra::testing
