// The SQL mirror's own state across launches, kept in the platform's preferences store so that it survives
// the loss of either data store: the state each box reached, which copy of a box is behind, hold-backs,
// pending restore heals and corrupt-store resets, and staff overrides. Stored forms are compact JSON texts
// keyed by box name, booleans and integers; undecodable values read as empty or as the defaults.
//
// Every read-change-write of a stored map runs without yielding to the event loop once the store is
// obtained, so updates issued at the same time apply one after another and none is lost.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lib/data/sql/drift_rollout.h"
#include "platform/runtime/future.h"

namespace direra {

inline constexpr const char* kDriftMigrationConfigKey = "driftMigrationConfig";
inline constexpr const char* kDriftActualStatesKey = "drift_migration_actual_states";
inline constexpr const char* kDriftStaleMarksKey = "drift_migration_stale_marks";
inline constexpr const char* kDriftQuarantineKey = "drift_migration_quarantine";
inline constexpr const char* kDriftBackfillStrikesKey = "drift_migration_backfill_strikes";
inline constexpr const char* kDriftParityMismatchBuildsKey = "drift_migration_parity_mismatch_builds";
inline constexpr const char* kDriftRestoreHealPendingKey = "drift_migration_restore_heal_pending";
inline constexpr const char* kDriftRestoreHealMarkerKey = "drift_migration_restore_heal_marker";
inline constexpr const char* kDriftCorruptStoreResetKey = "drift_migration_corrupt_store_reset";
inline constexpr const char* kDriftCorruptStoreResetBuildKey = "drift_migration_corrupt_store_reset_build";
inline constexpr const char* kDriftDebugOverridesKey = "drift_migration_debug_overrides";
inline constexpr const char* kDriftDebugReadPoolSizeKey = "drift_migration_debug_read_pool_size";
inline constexpr const char* kDriftPreBackupSkipReportsKey = "drift_pre_backup_skip_reports";

// Which copy of a box lacks writes the other holds.
enum class DriftStaleMark {
  driftStale,  // the SQL copy is behind: wipe it and copy the box in again
  hiveStale,   // the key-value box is behind: only SQL holds those writes, so this mark is never overwritten
};
std::string_view driftStaleMarkName(DriftStaleMark mark);
std::optional<DriftStaleMark> driftStaleMarkFromName(std::string_view name);

// Box name to value, in stored order.
template <class V>
using DriftBoxMap = nlohmann::ordered_map<std::string, V>;

struct DriftCorruptStoreResetRecord {
  int64_t markedAtMs = 0;
  std::string operation;
  int64_t resultCode = -1;
  bool operator==(const DriftCorruptStoreResetRecord&) const = default;
};

struct DriftRestoreHealMarker {
  int64_t markedAtMs = 0;
  std::string source;
  bool operator==(const DriftRestoreHealMarker&) const = default;
};

// Stale marks.
rt::Future<DriftBoxMap<DriftStaleMark>> readDriftStaleMarks();
rt::Future<void> writeDriftStaleMark(std::string box, DriftStaleMark mark);
// Removes the box's mark; with `onlyIf`, only when the stored mark is that one.
rt::Future<void> clearDriftStaleMark(std::string box, std::optional<DriftStaleMark> onlyIf = std::nullopt);
rt::Future<void> markDriftStaleUnlessHiveStale(std::string box);
rt::Future<void> clearAllDriftStaleMarks();
// Replaces every mark by driftStale for each box whose actual state is not off.
rt::Future<void> markActiveDriftBoxesDriftStale();

// Actual states ("off" is never stored) and staff overrides ("off" is).
rt::Future<DriftBoxMap<DriftBoxMigrationState>> readDriftActualStates();
rt::Future<void> writeDriftActualStates(DriftBoxMap<DriftBoxMigrationState> states);
rt::Future<DriftBoxMap<DriftBoxMigrationState>> readDriftDebugOverrides();
// Sets the box's override, or removes it when `state` is none.
rt::Future<void> setDriftDebugOverride(std::string box, std::optional<DriftBoxMigrationState> state);
rt::Future<void> clearDriftDebugOverrides();
rt::Future<std::optional<int64_t>> readDriftDebugReadPoolSize();
rt::Future<void> setDriftDebugReadPoolSize(std::optional<int64_t> size);

// Hold-backs. The writers replace the stored map; the updaters read, change and store it in one step.
rt::Future<DriftBoxMap<std::string>> readDriftQuarantine();
rt::Future<void> writeDriftQuarantine(DriftBoxMap<std::string> quarantine);
rt::Future<void> updateDriftQuarantine(std::function<void(DriftBoxMap<std::string>&)> update);
rt::Future<DriftBoxMap<int64_t>> readDriftBackfillStrikes();
rt::Future<void> writeDriftBackfillStrikes(DriftBoxMap<int64_t> strikes);
rt::Future<void> updateDriftBackfillStrikes(std::function<void(DriftBoxMap<int64_t>&)> update);
rt::Future<DriftBoxMap<std::string>> readDriftParityMismatchBuilds();
rt::Future<void> writeDriftParityMismatchBuilds(DriftBoxMap<std::string> builds);
rt::Future<void> updateDriftParityMismatchBuilds(std::function<void(DriftBoxMap<std::string>&)> update);

// Restore heal.
rt::Future<void> markDriftRestoreHealPending(std::string source);
rt::Future<bool> readDriftRestoreHealPending();
rt::Future<std::optional<DriftRestoreHealMarker>> readDriftRestoreHealMarker();
rt::Future<void> clearDriftRestoreHealPending();

// Corrupt-store reset.
rt::Future<void> markDriftCorruptStoreResetPending(std::string operation, int64_t resultCode);
// None when nothing is pending; an undecodable record still reads as pending, with the defaults.
rt::Future<std::optional<DriftCorruptStoreResetRecord>> readDriftCorruptStoreResetPending();
rt::Future<void> clearDriftCorruptStoreResetPending();
rt::Future<std::optional<std::string>> readDriftCorruptStoreResetBuild();
rt::Future<void> writeDriftCorruptStoreResetBuild(std::string build);

// Reports of skipped scheduled backups sent for the current run of skips.
rt::Future<int64_t> readDriftPreBackupSkipReports();
rt::Future<void> writeDriftPreBackupSkipReports(int64_t count);

}  // namespace direra
