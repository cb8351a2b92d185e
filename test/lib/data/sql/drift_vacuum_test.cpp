// The freelist drain and the session report, against a real database on fake time.
#include <gtest/gtest.h>

#include "lib/data/sql/drift_vacuum.h"
#include "lib/util/random.h"
#include "test/support/fake_util_sources.h"
#include "test/lib/data/sql/sql_test_env.h"
#include "test/support/fake_build_number.h"
#include "test/support/fake_server_event_log.h"
#include "test/support/fake_staff_status.h"

namespace direra {
namespace {

using testing::DriftTest;

class DriftVacuum : public DriftTest {
 protected:
  // About `pages` free pages: rows of one page each, inserted and deleted.
  void makeFreePages(DireraDriftDatabase& db, int pages) {
    run(db.customStatement("CREATE TABLE IF NOT EXISTS scratch (b BLOB)"));
    BatchedStatements batch;
    for (int i = 0; i < pages; ++i) batch.add("INSERT INTO scratch (b) VALUES (?)", {SqlBlob(3900, 7)});
    run(db.batch(batch));
    run(db.customStatement("DELETE FROM scratch"));
  }
  void setConfig(DriftMigrationConfig config) { run(writeDriftMigrationConfig(std::move(config))); }

  testing::ScopedFakeServerEventLog events;
  testing::ScopedFakeStaffStatus staff;
  testing::ScopedFakeBuildNumber build{"4321"};
};

TEST_F(DriftVacuum, DrainsInChunksAndReportsOnce) {
  auto db = openDatabase(1);
  makeFreePages(*db, 800);
  int64_t before = run(readIntPragma(*db, "freelist_count"));
  ASSERT_GE(before, 800);

  auto result = run(maybeDrainDriftFreelist());
  ASSERT_TRUE(result);
  EXPECT_EQ(result->freelistBefore, before);
  EXPECT_EQ(result->freelistAfter, 0);
  EXPECT_EQ(result->chunks, (before + 255) / 256);
  EXPECT_EQ(result->elapsed, rt::Duration::milliseconds(250 * (result->chunks - 1)));
  EXPECT_EQ(run(readIntPragma(*db, "freelist_count")), 0);

  auto sent = events.log->named("drift_vacuum");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].level, RizizerodadoLogLevel::INFO);
  const auto& p = sent[0].properties;
  std::vector<std::string> keys;
  for (const auto& [k, v] : p.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"freelist_before", "freelist_after", "chunks", "elapsed_ms",
                                            "threshold_pages", "page_count_after", "page_size", "is_debug_build",
                                            "is_employee", "build_number"}));
  EXPECT_EQ(p["threshold_pages"], 512);
  EXPECT_EQ(p["elapsed_ms"], 250 * (result->chunks - 1));
  EXPECT_EQ(p["build_number"], "4321");
  EXPECT_EQ(p["is_debug_build"], false);

  makeFreePages(*db, 800);
  EXPECT_FALSE(run(maybeDrainDriftFreelist())) << "ran twice in one process";
}

// The number of chunks is capped at twice what the starting free pages need.
TEST_F(DriftVacuum, ChunkLimitFollowsTheStartingFreePages) {
  DriftMigrationConfig config;
  config.driftVacuumFreelistThresholdPages = 100;
  setConfig(config);
  auto db = openDatabase(1);
  makeFreePages(*db, 120);
  auto result = run(maybeDrainDriftFreelist());
  ASSERT_TRUE(result);
  EXPECT_EQ(result->chunks, 1);
  EXPECT_EQ(events.log->named("drift_vacuum").at(0).properties["threshold_pages"], 100);
}

TEST_F(DriftVacuum, NoDrainBelowTheThresholdOrWhenDisabled) {
  auto db = openDatabase(1);
  makeFreePages(*db, 300);
  DriftMigrationConfig config;
  config.driftVacuumFreelistThresholdPages = 0;
  setConfig(config);
  EXPECT_FALSE(run(maybeDrainDriftFreelist()));
  config.driftVacuumFreelistThresholdPages = 100;
  setConfig(config);
  EXPECT_FALSE(run(maybeDrainDriftFreelist())) << "a disabled drain still uses up the process's one run";

  resetDriftVacuumJobsForTesting();
  setConfig(DriftMigrationConfig{});
  EXPECT_FALSE(run(maybeDrainDriftFreelist())) << "300 free pages are below the default 512";
  EXPECT_TRUE(events.log->events.empty());
}

TEST_F(DriftVacuum, NoDrainWithoutIncrementalAutoVacuumOrDatabase) {
  EXPECT_FALSE(run(maybeDrainDriftFreelist()));  // gate closed: the job has not run yet
  std::filesystem::create_directories(databaseFile().parent_path());
  {
    // A file made with tables before incremental auto-vacuum could be set keeps auto-vacuum off.
    auto c = testing::rawConnection(databaseFile());
    c->execute("CREATE TABLE early (x INTEGER)");
  }
  auto db = openDatabase(1);
  EXPECT_EQ(run(readIntPragma(*db, "auto_vacuum")), 0);
  makeFreePages(*db, 700);
  EXPECT_FALSE(run(maybeDrainDriftFreelist()));
}

TEST_F(DriftVacuum, SessionReportForStaffWithItsFields) {
  staff.status->employee = true;
  DriftMigrationConfig config;
  config.driftSessionInfoSampleRate = 0.3;
  setConfig(config);
  auto db = openDatabase(3);
  DriftSessionInfoInputs inputs{
      .actualStates = {{"mail", DriftBoxMigrationState::driftRead}, {"gift", DriftBoxMigrationState::off}},
      .buildGatedBoxes = {"quiz"},
      .heldBoxCount = 2,
      .mirroredBoxes = {"mail"},
      .settingsWrittenBeforePrepare = {{"settings", 3}},
      .staleMarks = {{"bullet", "driftStale"}}};
  run(maybeLogDriftSessionInfo(inputs));
  auto sent = events.log->named("drift_session_info");
  ASSERT_EQ(sent.size(), 1u);
  const auto& p = sent[0].properties;
  std::vector<std::string> keys;
  for (const auto& [k, v] : p.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "journal_mode", "synchronous", "foreign_keys", "busy_timeout_ms", "auto_vacuum",
                      "freelist_count", "page_count", "db_size_bytes", "schema_version", "journal_size_limit",
                      "wal_size_bytes", "mirrored_boxes", "actual_states", "is_debug_build", "is_employee",
                      "held_box_count", "build_gated_boxes", "settings_written_before_prepare", "stale_marks",
                      "sample_rate", "build_number", "read_pool_size"}));
  EXPECT_EQ(p["journal_mode"], "wal");
  EXPECT_EQ(p["synchronous"], 1);
  EXPECT_EQ(p["foreign_keys"], true);
  EXPECT_EQ(p["busy_timeout_ms"], 5000);
  EXPECT_EQ(p["auto_vacuum"], 2);
  EXPECT_EQ(p["schema_version"], 18);
  EXPECT_EQ(p["journal_size_limit"], 8388608);
  EXPECT_EQ(p["db_size_bytes"], p["page_count"].get<int64_t>() * 4096);
  EXPECT_GT(p["wal_size_bytes"].get<int64_t>(), 0);
  EXPECT_EQ(p["actual_states"].dump(), R"({"mail":"driftRead"})");
  EXPECT_EQ(p["is_employee"], true);
  EXPECT_EQ(p["sample_rate"], 1.0);
  EXPECT_EQ(p["read_pool_size"], 3);
  EXPECT_EQ(p["build_number"], "4321");

  run(maybeLogDriftSessionInfo(inputs));
  EXPECT_EQ(events.log->named("drift_session_info").size(), 1u);
}

TEST_F(DriftVacuum, SessionReportIsSampled) {
  openDatabase(1);
  struct Case {
    double rate;
    bool staffAccount;
    std::optional<double> draw;  // none: no draw may be made
    bool sent;
  };
  for (auto c : {Case{0, true, std::nullopt, false}, Case{0.5, false, 0.9, false}, Case{0.5, false, 0.1, true},
                 Case{1.0, false, std::nullopt, true}, Case{0.3, true, std::nullopt, true}}) {
    testing::ScopedInstall<InstalledRandomSource, testing::ScriptedRandomSource> random;
    if (c.draw) random->doubles.push_back(*c.draw);
    resetDriftVacuumJobsForTesting();
    events.log->events.clear();
    staff.status->employee = c.staffAccount;
    DriftMigrationConfig config;
    config.driftSessionInfoSampleRate = c.rate;
    setConfig(config);
    run(maybeLogDriftSessionInfo({}));
    EXPECT_EQ(events.log->named("drift_session_info").size(), c.sent ? 1u : 0u) << c.rate << " " << c.staffAccount;
    EXPECT_TRUE(random->doubles.empty());
  }
}

class CannedContext final : public SqlContext {
 public:
  explicit CannedContext(SqlResultSet rs) : _rs(std::move(rs)) {}
  rt::Future<SqlResultSet> customSelect(std::string, SqlArgs) override { return rt::Future<SqlResultSet>::value(_rs); }
  rt::Future<void> customStatement(std::string, SqlArgs) override { return rt::Future<void>::value(); }
  rt::Future<int64_t> customInsert(std::string, SqlArgs) override { return rt::Future<int64_t>::value(0); }
  rt::Future<int64_t> customUpdate(std::string, SqlArgs) override { return rt::Future<int64_t>::value(0); }
  rt::Future<int64_t> customDelete(std::string, SqlArgs) override { return rt::Future<int64_t>::value(0); }
  rt::Future<void> batch(BatchedStatements) override { return rt::Future<void>::value(); }

 private:
  SqlResultSet _rs;
};

TEST_F(DriftTest, PragmaAndLogFileReaders) {
  SqlResultSet noLog;
  noLog.columns = std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"file"});
  noLog.rows = {{(scratch.path / "nothing.sqlite").string()}};
  CannedContext ctx(noLog);
  EXPECT_EQ(run(readWalSizeBytes(ctx)), 0);

  SqlResultSet nullValue;
  nullValue.rows = {{nullptr}};
  CannedContext nulls(nullValue);
  EXPECT_EQ(run(readIntPragma(nulls, "freelist_count")), 0);
  EXPECT_FALSE(shouldSendDriftSessionSample(0));
  EXPECT_FALSE(shouldSendDriftSessionSample(-1));
  EXPECT_TRUE(shouldSendDriftSessionSample(1));
}

}  // namespace
}  // namespace direra
