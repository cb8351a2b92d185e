// Feature flags (owned by app start-up): a named flag's value, and whether it is on.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "lib/util/installed.h"

namespace direra {

class FeatureFlags {
 public:
  virtual ~FeatureFlags() = default;
  // The flag's value text; none when the flag has no value.
  virtual std::optional<std::string> getFeatureFlagValue(std::string_view name) = 0;
  bool isFeatureFlagOn(std::string_view name) { return getFeatureFlagValue(name) == "on"; }
};

// No flags known: none has a value, all are off.
class NullFeatureFlags final : public FeatureFlags {
 public:
  std::optional<std::string> getFeatureFlagValue(std::string_view) override { return std::nullopt; }
};

using InstalledFeatureFlags = Installed<FeatureFlags, NullFeatureFlags>;

inline std::optional<std::string> getFeatureFlagValue(std::string_view name) {
  return InstalledFeatureFlags::get()->getFeatureFlagValue(name);
}
inline bool isFeatureFlagOn(std::string_view name) { return InstalledFeatureFlags::get()->isFeatureFlagOn(name); }

}  // namespace direra
