// Two once-per-process jobs after start-up reconciliation: a sampled report of the database's health and the
// session's mirror state, then a bounded drain of the database's free pages (incremental vacuum in chunks of
// 256 pages, 250 ms apart).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/data/sql/drift_actual_state_store.h"
#include "lib/data/sql/sql_context.h"
#include "platform/runtime/duration.h"
#include "platform/runtime/future.h"

namespace direra {

inline constexpr const char* kDriftVacuumLogTag = "DriftVacuum";
inline constexpr const char* kDriftSessionInfoLogTag = "Drift Session Info";
inline constexpr double kDefaultDriftSessionInfoSampleRate = 0.02;
inline constexpr int64_t kDefaultDriftVacuumFreelistThresholdPages = 512;
inline constexpr int kDriftVacuumChunkPages = 256;

struct DriftVacuumResult {
  int64_t freelistBefore = 0;
  int64_t freelistAfter = 0;
  int64_t chunks = 0;
  rt::Duration elapsed;
};

// What the reconciliation knows of this session's mirror.
struct DriftSessionInfoInputs {
  DriftBoxMap<DriftBoxMigrationState> actualStates;  // the new actual state of each box
  std::vector<std::string> buildGatedBoxes;
  int64_t heldBoxCount = 0;
  std::vector<std::string> mirroredBoxes;
  DriftBoxMap<int64_t> settingsWrittenBeforePrepare;
  DriftBoxMap<std::string> staleMarks;  // stale-mark names as read at launch
};

// The pragmas and file sizes the session report reads.
struct DriftDatabaseHealth {
  nlohmann::json journalMode;
  int64_t synchronous = 0;
  int64_t foreignKeys = 0;
  int64_t busyTimeoutMs = 0;
  int64_t autoVacuum = 0;
  int64_t freelistCount = 0;
  int64_t pageCount = 0;
  int64_t pageSize = 0;
  int64_t userVersion = 0;
  int64_t journalSizeLimit = 0;
  int64_t walSizeBytes = 0;
};

// Sends "drift_session_info" for a sampled session (every staff session while the rate is positive). Runs
// once per process once the database is available; never fails outward.
rt::Future<void> maybeLogDriftSessionInfo(DriftSessionInfoInputs inputs);
// Drains free pages when at least the threshold of them has built up and auto-vacuum is incremental. Runs
// once per process once the database is available. None when no drain ran or it failed.
rt::Future<std::optional<DriftVacuumResult>> maybeDrainDriftFreelist();

nlohmann::ordered_json buildDriftSessionInfoPayload(const DriftDatabaseHealth& health,
                                                    const DriftSessionInfoInputs& inputs, bool isEmployee,
                                                    double sampleRate, const std::string& buildNumber,
                                                    int readPoolSize);
nlohmann::ordered_json buildDriftVacuumPayload(const DriftVacuumResult& result, int64_t thresholdPages,
                                               int64_t pageCountAfter, int64_t pageSize, bool isEmployee,
                                               const std::string& buildNumber);

// "PRAGMA <name>;": its single value as it comes, and as an integer (0 for NULL).
rt::Future<SqlValue> readPragma(SqlContext& db, std::string name);
rt::Future<int64_t> readIntPragma(SqlContext& db, std::string name);
// The size of the main database file's write-ahead log, 0 when there is none.
rt::Future<int64_t> readWalSizeBytes(SqlContext& db);

// False for a rate of 0 or less, true for 1 or more, else a fresh uniform draw below the rate.
bool shouldSendDriftSessionSample(double rate);

void resetDriftVacuumJobsForTesting();

}  // namespace direra
