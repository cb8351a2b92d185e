// The gate to the app's SQL database: one instance per process, created lazily over a background connection
// to "drift/direra_drift.sqlite" in the documents directory, and handed out only while the session's
// migration is active and SQL has not been switched off. Callers that get none skip their SQL work.
// Gate state is used only on the event loop.
#pragma once

#include <filesystem>
#include <memory>

#include "lib/data/sql/direra_drift_database.h"
#include "lib/data/sql/query_executor.h"
#include "lib/data/sql/sqlite_connection.h"

namespace direra {

inline constexpr const char* kDriftDirectoryName = "drift";
inline constexpr const char* kDriftDatabaseFileName = "direra_drift.sqlite";
inline constexpr const char* kDriftDatabaseName = "direra_drift";
inline constexpr int kDefaultDriftReadPoolSize = 2;
inline constexpr int kMaxDriftReadPoolSize = 4;

// False until the session preparation activates the migration; then false again once SQL is switched off.
bool isDriftMigrationActive();
// The database while the gate is open (created on first use), else none, even when an instance exists.
std::shared_ptr<DireraDriftDatabase> getDireraDriftDatabaseOrNull();
// Sets the pool size, creates the instance if there is none (without asking the gate) and starts "SELECT 1"
// on it, dropping its outcome: the connection opens, sets up and migrates while the launch goes on.
void startDireraDriftDatabaseOpen(int readPoolSize);

// Clamped to 0..4. Read once, when the instance is created; later changes do not affect it.
void setDriftReadPoolSizeForSession(int size);
int driftReadPoolSizeForSession();

void setDriftMigrationActiveForSession(bool active);
bool driftMigrationActiveForSession();
// Switches SQL off until the process ends. Nothing switches it back on.
void disableDriftForSession();
bool driftDisabledForSession();

// The instance whether or not the gate is open (staff tools and tests), or none.
std::shared_ptr<DireraDriftDatabase> existingDireraDriftDatabase();

// A lazily opened executor over the database file: resolves the documents directory, creates "drift" in it
// and opens the background connection; the opening begins at once.
std::shared_ptr<QueryExecutor> openDireraDriftConnection(int readPoolSize);
// The background connection to `file` (set-up: applyDriftPragmas) behind the redaction, the corrupt-store
// watcher and the tracing layer, outermost last. Throws when a worker cannot be started.
std::shared_ptr<QueryExecutor> openDireraDriftExecutor(const std::filesystem::path& file, int readPoolSize);
// Busy time-out, incremental auto-vacuum, write-ahead log, synchronous NORMAL, foreign keys and the journal
// size limit, on a freshly opened connection.
void applyDriftPragmas(SqliteConnection& connection);

// Back to the state at process start: the instance is closed and forgotten, both flags cleared, the pool
// size 2 and the corrupt-store marking not started.
rt::Future<void> resetDriftGateForTesting();

}  // namespace direra
