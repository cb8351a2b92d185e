// Feature flags (owned by app start-up): whether a named flag is on.
#pragma once

#include <memory>
#include <string_view>

#include "lib/util/installed.h"

namespace direra {

class FeatureFlags {
 public:
  virtual ~FeatureFlags() = default;
  virtual bool isFeatureFlagOn(std::string_view name) = 0;
};

// No flags known: all off.
class NullFeatureFlags final : public FeatureFlags {
 public:
  bool isFeatureFlagOn(std::string_view) override { return false; }
};

using InstalledFeatureFlags = Installed<FeatureFlags, NullFeatureFlags>;

inline bool isFeatureFlagOn(std::string_view name) { return InstalledFeatureFlags::get()->isFeatureFlagOn(name); }

}  // namespace direra
