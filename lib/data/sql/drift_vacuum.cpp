#include "lib/data/sql/drift_vacuum.h"

#include <filesystem>

#include "lib/data/sql/drift_gate.h"
#include "lib/data/sql/neighbours/staff_status.h"
#include "lib/logging/log.h"
#include "lib/server/event_log/server_event_log.h"
#include "lib/server/neighbours/build_number.h"
#include "lib/util/random.h"
#include "platform/runtime/timer.h"

namespace direra {

namespace {

bool sessionInfoRan = false;
bool freelistDrainRan = false;

nlohmann::json valueAsJson(const SqlValue& v) {
  if (auto* i = std::get_if<int64_t>(&v)) return *i;
  if (auto* d = std::get_if<double>(&v)) return *d;
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  return nullptr;
}

void sendWithoutWaiting(std::string event, nlohmann::ordered_json payload, const char* tag) {
  logEventToRizizerodado(std::move(event), std::move(payload), RizizerodadoLogLevel::INFO, 1)
      .catchError([tag](std::exception_ptr error) {
        Logger::e(error, "Sending the event failed: " + rt::describeError(error), tag);
      })
      .ignore();
}

rt::Future<DriftDatabaseHealth> readHealth(std::shared_ptr<DireraDriftDatabase> db) {
  DriftDatabaseHealth h;
  h.pageCount = co_await readIntPragma(*db, "page_count");
  h.pageSize = co_await readIntPragma(*db, "page_size");
  h.journalMode = valueAsJson(co_await readPragma(*db, "journal_mode"));
  h.synchronous = co_await readIntPragma(*db, "synchronous");
  h.foreignKeys = co_await readIntPragma(*db, "foreign_keys");
  h.busyTimeoutMs = co_await readIntPragma(*db, "busy_timeout");
  h.autoVacuum = co_await readIntPragma(*db, "auto_vacuum");
  h.freelistCount = co_await readIntPragma(*db, "freelist_count");
  h.userVersion = co_await readIntPragma(*db, "user_version");
  h.journalSizeLimit = co_await readIntPragma(*db, "journal_size_limit");
  h.walSizeBytes = co_await readWalSizeBytes(*db);
  co_return h;
}

}  // namespace

bool shouldSendDriftSessionSample(double rate) {
  if (rate <= 0) return false;
  if (rate >= 1) return true;
  return randomSource()->nextDouble() < rate;
}

rt::Future<SqlValue> readPragma(SqlContext& db, std::string name) {
  return db.customSelect("PRAGMA " + name + ";").then([](const SqlResultSet& rs) -> SqlValue {
    if (rs.empty() || rs.rows[0].empty()) return nullptr;
    return rs.rows[0][0];
  });
}

rt::Future<int64_t> readIntPragma(SqlContext& db, std::string name) {
  return readPragma(db, std::move(name)).then([](const SqlValue& v) -> int64_t {
    if (auto* i = std::get_if<int64_t>(&v)) return *i;
    if (auto* d = std::get_if<double>(&v)) return static_cast<int64_t>(*d);
    if (auto* s = std::get_if<std::string>(&v)) return std::stoll(*s);
    return 0;
  });
}

rt::Future<int64_t> readWalSizeBytes(SqlContext& db) {
  return db.customSelect("SELECT file FROM pragma_database_list WHERE name = 'main';")
      .then([](const SqlResultSet& rs) -> int64_t {
        if (rs.empty()) return 0;
        auto file = rs.row(0).readNullable<std::string>("file");
        if (!file || file->empty()) return 0;
        std::error_code ec;
        auto size = std::filesystem::file_size(*file + "-wal", ec);
        return ec ? 0 : static_cast<int64_t>(size);
      });
}

nlohmann::ordered_json buildDriftSessionInfoPayload(const DriftDatabaseHealth& h, const DriftSessionInfoInputs& in,
                                                    bool isEmployee, double sampleRate,
                                                    const std::string& buildNumber, int readPoolSize) {
  nlohmann::ordered_json actual = nlohmann::ordered_json::object();
  for (const auto& [box, state] : in.actualStates) {
    if (state != DriftBoxMigrationState::off) actual[box] = std::string(driftBoxMigrationStateName(state));
  }
  nlohmann::ordered_json settingsBefore = nlohmann::ordered_json::object();
  for (const auto& [box, count] : in.settingsWrittenBeforePrepare) settingsBefore[box] = count;
  nlohmann::ordered_json stale = nlohmann::ordered_json::object();
  for (const auto& [box, mark] : in.staleMarks) stale[box] = mark;

  nlohmann::ordered_json p = nlohmann::ordered_json::object();
  p["journal_mode"] = h.journalMode;
  p["synchronous"] = h.synchronous;
  p["foreign_keys"] = h.foreignKeys == 1;
  p["busy_timeout_ms"] = h.busyTimeoutMs;
  p["auto_vacuum"] = h.autoVacuum;
  p["freelist_count"] = h.freelistCount;
  p["page_count"] = h.pageCount;
  p["db_size_bytes"] = h.pageCount * h.pageSize;
  p["schema_version"] = h.userVersion;
  p["journal_size_limit"] = h.journalSizeLimit;
  p["wal_size_bytes"] = h.walSizeBytes;
  p["mirrored_boxes"] = in.mirroredBoxes;
  p["actual_states"] = std::move(actual);
  p["is_debug_build"] = false;
  p["is_employee"] = isEmployee;
  p["held_box_count"] = in.heldBoxCount;
  p["build_gated_boxes"] = in.buildGatedBoxes;
  p["settings_written_before_prepare"] = std::move(settingsBefore);
  p["stale_marks"] = std::move(stale);
  p["sample_rate"] = sampleRate;
  p["build_number"] = buildNumber;
  p["read_pool_size"] = readPoolSize;
  return p;
}

nlohmann::ordered_json buildDriftVacuumPayload(const DriftVacuumResult& r, int64_t thresholdPages,
                                               int64_t pageCountAfter, int64_t pageSize, bool isEmployee,
                                               const std::string& buildNumber) {
  nlohmann::ordered_json p = nlohmann::ordered_json::object();
  p["freelist_before"] = r.freelistBefore;
  p["freelist_after"] = r.freelistAfter;
  p["chunks"] = r.chunks;
  p["elapsed_ms"] = r.elapsed.inMilliseconds();
  p["threshold_pages"] = thresholdPages;
  p["page_count_after"] = pageCountAfter;
  p["page_size"] = pageSize;
  p["is_debug_build"] = false;
  p["is_employee"] = isEmployee;
  p["build_number"] = buildNumber;
  return p;
}

rt::Future<void> maybeLogDriftSessionInfo(DriftSessionInfoInputs inputs) {
  if (sessionInfoRan) co_return;
  auto db = getDireraDriftDatabaseOrNull();
  if (!db) co_return;
  sessionInfoRan = true;
  try {
    auto config = co_await readDriftMigrationConfig();
    double rate = config ? config->driftSessionInfoSampleRate.value_or(kDefaultDriftSessionInfoSampleRate)
                         : kDefaultDriftSessionInfoSampleRate;
    bool employee = co_await isEmployeeAccountSafely();
    if (rate <= 0) {
      rate = 0;
    } else if (employee) {
      rate = 1;
    }
    if (!shouldSendDriftSessionSample(rate)) co_return;
    DriftDatabaseHealth health = co_await readHealth(db);
    sendWithoutWaiting("drift_session_info",
                       buildDriftSessionInfoPayload(health, inputs, employee, rate, getCachedCurrentBuildNumber(),
                                                    driftReadPoolSizeForSession()),
                       kDriftSessionInfoLogTag);
  } catch (...) {
    Logger::e(std::current_exception(), "Failed to log drift session info", kDriftSessionInfoLogTag);
  }
}

rt::Future<std::optional<DriftVacuumResult>> maybeDrainDriftFreelist() {
  if (freelistDrainRan) co_return std::nullopt;
  auto db = getDireraDriftDatabaseOrNull();
  if (!db) co_return std::nullopt;
  freelistDrainRan = true;
  try {
    auto config = co_await readDriftMigrationConfig();
    int64_t threshold = config ? config->driftVacuumFreelistThresholdPages.value_or(
                                     kDefaultDriftVacuumFreelistThresholdPages)
                               : kDefaultDriftVacuumFreelistThresholdPages;
    if (threshold < 1) co_return std::nullopt;
    if (co_await readIntPragma(*db, "auto_vacuum") != 2) co_return std::nullopt;
    int64_t before = co_await readIntPragma(*db, "freelist_count");
    if (before < threshold) co_return std::nullopt;
    // At most twice the chunks the starting free pages need.
    int64_t maxChunks = (2 * before + kDriftVacuumChunkPages - 1) / kDriftVacuumChunkPages;

    rt::Stopwatch stopwatch;
    stopwatch.start();
    int64_t chunks = 0;
    int64_t freePages = before;
    while (freePages > 0 && chunks < maxChunks) {
      if (chunks > 0) co_await rt::delayed(rt::Duration::milliseconds(250));
      co_await db->customStatement("PRAGMA incremental_vacuum(" + std::to_string(kDriftVacuumChunkPages) + ");");
      ++chunks;
      freePages = co_await readIntPragma(*db, "freelist_count");
    }
    stopwatch.stop();
    DriftVacuumResult result{before, freePages, chunks, stopwatch.elapsed()};

    int64_t pageCount = co_await readIntPragma(*db, "page_count");
    int64_t pageSize = co_await readIntPragma(*db, "page_size");
    bool employee = co_await isEmployeeAccountSafely();
    sendWithoutWaiting("drift_vacuum",
                       buildDriftVacuumPayload(result, threshold, pageCount, pageSize, employee,
                                               getCachedCurrentBuildNumber()),
                       kDriftVacuumLogTag);
    co_return result;
  } catch (...) {
    auto error = std::current_exception();
    Logger::e(error, "Freelist drain failed: " + rt::describeError(error), kDriftVacuumLogTag);
  }
  co_return std::nullopt;
}

void resetDriftVacuumJobsForTesting() {
  sessionInfoRan = false;
  freelistDrainRan = false;
}

}  // namespace direra
