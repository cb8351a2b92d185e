// Feature flags a test switches at will, installed while the scope lives.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "lib/server/neighbours/feature_flags.h"

namespace direra::testing {

class FakeFeatureFlags final : public FeatureFlags {
 public:
  bool isFeatureFlagOn(std::string_view name) override { return on.count(std::string(name)) > 0; }
  std::set<std::string> on;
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
