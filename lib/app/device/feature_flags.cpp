#include "lib/app/device/feature_flags.h"

#include <array>
#include <map>
#include <memory>

#include "lib/server/neighbours/experiment_variants.h"
#include "lib/server/neighbours/feature_flags.h"
#include "lib/util/test_mode/maestro_test_mode.h"

namespace direra {

namespace {

enum class BuiltIn { on, none };

struct FlagRow {
  std::string_view key;
  BuiltIn builtIn;
};

constexpr std::array<FlagRow, kFeatureFlagCount> kFlags{{
#define FEATURE_FLAG(member, value) {#member, BuiltIn::value},
#include "lib/app/device/feature_flag_names.def"
#undef FEATURE_FLAG
}};

const std::map<std::string_view, FeatureFlagName, std::less<>>& byKey() {
  static const auto map = [] {
    std::map<std::string_view, FeatureFlagName, std::less<>> m;
    for (size_t i = 0; i < kFlags.size(); ++i) m.emplace(kFlags[i].key, static_cast<FeatureFlagName>(i));
    return m;
  }();
  return map;
}

class ResolvedFeatureFlags final : public FeatureFlags {
 public:
  std::optional<std::string> getFeatureFlagValue(std::string_view key) override {
    return resolveFeatureFlagValue(key);
  }
};

}  // namespace

std::string_view key(FeatureFlagName name) { return kFlags.at(static_cast<size_t>(name)).key; }

std::optional<std::string> valueWithoutRemoteData(FeatureFlagName name) {
  if (kFlags.at(static_cast<size_t>(name)).builtIn == BuiltIn::on) return "on";
  return std::nullopt;
}

std::string toString(FeatureFlagName name) { return "FeatureFlagName." + std::string(key(name)); }

std::optional<FeatureFlagName> featureFlagNameFromKey(std::string_view key) {
  auto it = byKey().find(key);
  if (it == byKey().end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> resolveFeatureFlagValue(std::string_view key) {
  if (auto overridden = getMaestroExperimentOverride(key)) return overridden;
  auto variants = getGlobalExperimentVariantsData();
  if (variants.empty()) {
    auto name = featureFlagNameFromKey(key);
    return name ? valueWithoutRemoteData(*name) : std::nullopt;
  }
  // Once variants arrived, they alone decide: a built-in "on" they do not name is off.
  auto it = variants.find(std::string(key));
  if (it == variants.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> getFeatureFlagValue(FeatureFlagName name) { return resolveFeatureFlagValue(key(name)); }

bool isFeatureFlagOn(FeatureFlagName name) { return getFeatureFlagValue(name) == "on"; }

void installFeatureFlags() {
  if (std::dynamic_pointer_cast<ResolvedFeatureFlags>(InstalledFeatureFlags::get())) return;
  InstalledFeatureFlags::set(std::make_shared<ResolvedFeatureFlags>());
}

}  // namespace direra
