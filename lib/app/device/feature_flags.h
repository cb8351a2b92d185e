// The app's feature flags: one member per flag, its built-in value, and how a flag's value is resolved (the
// end-to-end test's override, then the experiment variants held on the device, then the built-in value).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace direra {

enum class FeatureFlagName {
#define FEATURE_FLAG(member, builtIn) member,
#include "lib/app/device/feature_flag_names.def"
#undef FEATURE_FLAG
};

inline constexpr size_t kFeatureFlagCount = 0
#define FEATURE_FLAG(member, builtIn) +1
#include "lib/app/device/feature_flag_names.def"
#undef FEATURE_FLAG
    ;

// The flag's key: the member's name.
std::string_view key(FeatureFlagName name);
// "on" for the flags that are on before any variants arrive; none for the rest.
std::optional<std::string> valueWithoutRemoteData(FeatureFlagName name);
// "FeatureFlagName." and the member's name.
std::string toString(FeatureFlagName name);
// The member whose key this is; none for a key no member has.
std::optional<FeatureFlagName> featureFlagNameFromKey(std::string_view key);

// Resolves by key, so a key without a member resolves too (it has no built-in value). What the installed
// FeatureFlags neighbour answers once installFeatureFlags ran.
std::optional<std::string> resolveFeatureFlagValue(std::string_view key);
std::optional<std::string> getFeatureFlagValue(FeatureFlagName name);
bool isFeatureFlagOn(FeatureFlagName name);

// Puts this resolution behind the FeatureFlags neighbour every lower layer reads. Start-up calls it once;
// calling it again changes nothing.
void installFeatureFlags();

}  // namespace direra
