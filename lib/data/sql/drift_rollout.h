// The rollout of the SQL mirror: the four migration states of a box, the remotely published configuration
// that moves boxes between them for a share of accounts (fetched from the cloud document store, cached in the
// preferences store, read at launch), and the pure function that resolves a box's desired state.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lib/util/random.h"  // stableStringHash
#include "platform/runtime/future.h"

namespace direra {

// Ordered: a later member includes what the earlier ones mean.
enum class DriftBoxMigrationState { off = 0, mirrored = 1, driftRead = 2, driftWritePrimary = 3 };

// The member's name, the only text used for a state anywhere ("off", "mirrored", "driftRead", ...).
std::string_view driftBoxMigrationStateName(DriftBoxMigrationState state);
// The member named exactly `name` (case-sensitive); none for none or an unknown name.
std::optional<DriftBoxMigrationState> maybeDriftBoxMigrationStateFromConfigName(std::optional<std::string_view> name);

// The configuration of one box. State fields keep the configured text; an unknown name is resolved (to no
// answer) by the rollout, not rejected here.
struct DriftMigrationBoxConfig {
  std::optional<std::string> targetState;
  std::optional<std::string> employeeTargetState;
  std::optional<double> rolloutPercent;
  std::optional<bool> employeeOnly;
  std::optional<std::string> nextState;
  std::optional<double> nextRolloutPercent;
  // Lowest build allowed to hold "driftRead" and "driftWritePrimary"; other states are not kept.
  std::optional<std::map<std::string, int64_t>> minBuildByState;

  bool operator==(const DriftMigrationBoxConfig&) const = default;
  nlohmann::ordered_json toJson() const;
};

// The configuration cannot be read: a field outside "boxes" has the wrong type, or it is not an object.
class DriftMigrationConfigFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct DriftMigrationConfig {
  std::optional<double> hiveHydrationSampleRate;
  std::optional<bool> isDriftMigrationEnabled;
  std::optional<double> driftSessionInfoSampleRate;
  std::optional<double> driftHydrationSampleRate;
  std::optional<int64_t> driftVacuumFreelistThresholdPages;
  std::optional<bool> driftLazyDecode;
  std::optional<bool> hiveLazyOpen;
  std::optional<bool> driftFileWriteJournal;
  std::optional<int64_t> driftReadPoolSize;
  std::optional<std::map<std::string, DriftMigrationBoxConfig>> boxes;

  bool operator==(const DriftMigrationConfig&) const = default;
  // Every key, in the order above; absent values as null.
  nlohmann::ordered_json toJson() const;
  // Numbers of either kind are accepted (rates and percents as reals; the threshold, pool size and minimum
  // builds truncated to integers). A wrong type outside "boxes" throws DriftMigrationConfigFormatError;
  // "boxes" that is not an object reads as absent; a box entry that is not an object or has a wrong-typed
  // field is skipped.
  static DriftMigrationConfig fromJson(const nlohmann::json& json);
};

// The rollout's answer for one box: no state means no answer this launch (the box keeps its recorded state).
struct DriftDesiredBoxState {
  std::optional<DriftBoxMigrationState> state;
  bool buildGated = false;
  bool operator==(const DriftDesiredBoxState&) const = default;
};


// The buckets hash with the app's stable string hash (lib/util/random.h), modulo 100.
// 0..99 from "drift_migration:" and the account id: the same for every box.
int driftMigrationRolloutBucket(std::string_view accountId);
// 0..99 from "drift_migration_next:", the box, ":" and the account id: drawn per box.
int driftMigrationNextRolloutBucket(std::string_view accountId, std::string_view boxName);

// The state `boxName` should have this session. `accountId` is empty when unknown, `isEmployee` none when the
// staff check failed, `buildNumber` none when unknown. No side effects.
DriftDesiredBoxState resolveDesiredDriftBoxState(std::string_view accountId, std::string_view boxName,
                                                 std::optional<int64_t> buildNumber,
                                                 const std::optional<DriftMigrationConfig>& config,
                                                 std::optional<bool> isEmployee);

inline constexpr const char* kDriftMigrationConfigDocument = "driftMigrationConfig";
inline constexpr const char* kDriftMigrationConfigLogTag = "Drift Migration Config";

// The configuration in the document "driftMigrationConfig" of the collection "remoteConfig"; none when the
// document does not exist, no server copy arrived in time, or it could not be read.
rt::Future<std::optional<DriftMigrationConfig>> getDriftMigrationConfigFromFirestore();
// Caches the configuration's JSON text in the preferences store.
rt::Future<void> writeDriftMigrationConfig(DriftMigrationConfig config);
// The cached configuration; none when absent or unreadable (the latter is logged).
rt::Future<std::optional<DriftMigrationConfig>> readDriftMigrationConfig();
// Fetches the configuration and caches it when one came back; a failure is logged and keeps the cache.
rt::Future<void> maybeUpdateDriftMigrationConfig();

}  // namespace direra
