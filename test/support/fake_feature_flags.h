// Feature flags a test switches (or gives any value) at will, installed while the scope lives.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "lib/server/neighbours/feature_flags.h"

namespace direra::testing {

class FakeFeatureFlags final : public FeatureFlags {
 public:
  std::optional<std::string> getFeatureFlagValue(std::string_view name) override {
    if (auto it = values.find(std::string(name)); it != values.end()) return it->second;
    if (on.count(std::string(name)) > 0) return "on";
    return std::nullopt;
  }
  std::set<std::string> on;                     // flags whose value is "on"
  std::map<std::string, std::string> values;  // any other value; wins over `on`
};

class ScopedFeatureFlags {
 public:
  ScopedFeatureFlags() : _previous(InstalledFeatureFlags::set(flags)) {}
  ~ScopedFeatureFlags() { InstalledFeatureFlags::set(_previous); }
  ScopedFeatureFlags(const ScopedFeatureFlags&) = delete;
  ScopedFeatureFlags& operator=(const ScopedFeatureFlags&) = delete;

  FakeFeatureFlags* operator->() { return flags.get(); }
  const std::shared_ptr<FakeFeatureFlags> flags = std::make_shared<FakeFeatureFlags>();

 private:
  std::shared_ptr<FeatureFlags> _previous;
};

}  // namespace direra::testing
