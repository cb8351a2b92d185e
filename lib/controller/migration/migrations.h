// The app's one-off data migrations: one fixed, ordered list, each entry run once per installation. The
// runner walks the list at every launch, records each success at once and stops at the first failure, so
// the rest runs at the next launch.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/util/marlune_date.h"
#include "platform/runtime/future.h"

namespace direra {

using MigrationRun = std::function<rt::Future<void>()>;

struct Migration {
  MarluneDate date;  // the day it was written; part of its id
  std::string name;  // snake_case; part of its id
  // Empty while its body is not part of this build: it stays pending (and holds back the run-through marker)
  // until a build that has it.
  MigrationRun run;
  std::function<bool()> shouldRun;  // asked just before running; empty: always

  // "yyyy_MM_dd_<name>". Stored and looked up by other features: a shipped id never changes.
  std::string id() const;
};

// The user-defaults key of the last entry's id, written once a run reached the end of the list.
inline constexpr std::string_view kNewestMigrationRunThroughKey = "newest_migration_run_through";

// The 23 entries in their fixed order, built on first use.
const std::vector<Migration>& allMigrations();

// The launch step: runMigrations(allMigrations()).
rt::Future<void> runPendingMigrations();
// Runs the pending entries of `migrations` in order; a failing entry halts the run but never makes this throw.
rt::Future<void> runMigrations(std::vector<Migration> migrations);
// The id under "newest_migration_run_through"; none when never written.
rt::Future<std::optional<std::string>> readNewestMigrationRunThrough();

// True unless the flag direra_day_backfill_enabled is "off".
bool shouldRunDireraDayBackfill();

// Forgets which unavailable entries were already logged in this process (tests).
void resetMigrationLoggingForTesting();

}  // namespace direra
