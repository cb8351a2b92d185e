// The gate to the app's database, the read pool, the error redaction and the corrupt-store watcher.
#include <fstream>

#include <gtest/gtest.h>

#include "lib/data/sql/drift_actual_state_store.h"
#include "lib/data/sql/drift_corrupt_store.h"
#include "lib/data/sql/drift_gate.h"
#include "lib/data/sql/drift_interceptors.h"
#include "test/lib/data/sql/sql_test_env.h"
#include "test/support/fake_query_tracing.h"
#include "test/support/log_capture.h"

namespace direra {
namespace {

using testing::DriftTest;

// Threads of this process whose name starts with `prefix`.
int threadsNamed(const std::string& prefix) {
  int n = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name.rfind(prefix, 0) == 0) ++n;
  }
  return n;
}

template <class E>
std::optional<E> caught(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const E& e) {
    return e;
  } catch (...) {
    return std::nullopt;
  }
}

struct PoolCase {
  int requested;
  int stored;
};

class DriftReadPool : public DriftTest, public ::testing::WithParamInterface<PoolCase> {};

TEST_P(DriftReadPool, SizeIsClampedAndStartsThatManyReaders) {
  auto [requested, stored] = GetParam();
  startDireraDriftDatabaseOpen(requested);
  EXPECT_EQ(driftReadPoolSizeForSession(), stored);
  auto db = existingDireraDriftDatabase();
  ASSERT_TRUE(db);
  run(db->customSelect("SELECT 1"));
  EXPECT_EQ(threadsNamed("sql-writer"), 1);
  EXPECT_EQ(threadsNamed("sql-reader"), stored);
  // A size set once the instance exists changes nothing for it.
  setDriftReadPoolSizeForSession(stored == 4 ? 0 : 4);
  startDireraDriftDatabaseOpen(stored == 4 ? 0 : 4);
  EXPECT_EQ(existingDireraDriftDatabase(), db);
  run(db->customSelect("SELECT 1"));
  EXPECT_EQ(threadsNamed("sql-reader"), stored);
}

INSTANTIATE_TEST_SUITE_P(Sizes, DriftReadPool,
                         ::testing::Values(PoolCase{-3, 0}, PoolCase{0, 0}, PoolCase{1, 1}, PoolCase{2, 2},
                                           PoolCase{4, 4}, PoolCase{9, 4}));

TEST_F(DriftTest, GateHandsTheDatabaseOutOnlyWhileActiveAndNotDisabled) {
  EXPECT_EQ(driftReadPoolSizeForSession(), 2);
  EXPECT_FALSE(isDriftMigrationActive());
  startDireraDriftDatabaseOpen(1);
  auto instance = existingDireraDriftDatabase();
  ASSERT_TRUE(instance);
  EXPECT_FALSE(getDireraDriftDatabaseOrNull()) << "handed out before the session preparation";

  setDriftMigrationActiveForSession(true);
  EXPECT_TRUE(isDriftMigrationActive());
  EXPECT_EQ(getDireraDriftDatabaseOrNull(), instance);

  disableDriftForSession();
  EXPECT_FALSE(isDriftMigrationActive());
  EXPECT_FALSE(getDireraDriftDatabaseOrNull());
  setDriftMigrationActiveForSession(true);
  EXPECT_FALSE(getDireraDriftDatabaseOrNull()) << "nothing switches SQL back on in the same process";
  EXPECT_EQ(existingDireraDriftDatabase(), instance);
}

TEST_F(DriftTest, OpenerFailureFailsEveryStatementOfTheInstance) {
  os::setPathProvider(std::make_shared<os::NullPathProvider>());
  setDriftMigrationActiveForSession(true);
  auto db = getDireraDriftDatabaseOrNull();
  EXPECT_THROW(run(db->customSelect("SELECT 1")), os::NoAppDirectoryError);
  os::setPathProvider(std::make_shared<os::DirectoryPathProvider>(scratch.path));
  EXPECT_THROW(run(db->customSelect("SELECT 1")), os::NoAppDirectoryError);
  EXPECT_EQ(getDireraDriftDatabaseOrNull(), db);
}

// A failing statement with a secret bound reaches the caller with its code and statement, and the secret
// appears nowhere: not in the error, nor in what the tracing layer (outermost) saw.
TEST_F(DriftTest, FailingStatementsReachTheCallerWithoutBoundValues) {
  testing::ScopedRecordingQueryTracing tracing;
  auto db = openDatabase();
  const std::string secret = "hunter2-secret-token";
  const std::string sql = "INSERT INTO drift_metadata (key, value) VALUES (?, ?)";
  run(db->customInsert(sql, {"k", secret}));
  auto failed = db->customInsert(sql, {"k", secret});
  EXPECT_THROW(run(failed), SqliteException);
  auto error = caught<SqliteException>(failed.exception());
  ASSERT_TRUE(error);
  EXPECT_EQ(error->extendedResultCode(), 1555);  // SQLITE_CONSTRAINT_PRIMARYKEY
  EXPECT_EQ(error->causingStatement(), sql);
  EXPECT_FALSE(error->parametersToStatement());
  EXPECT_EQ(std::string(error->what()).find(secret), std::string::npos);
  EXPECT_NE(std::string(error->what()).find("UNIQUE constraint failed"), std::string::npos);

  ASSERT_FALSE(tracing.tracing->records->empty());
  const auto& traced = tracing.tracing->records->back();
  EXPECT_EQ(traced.database, "direra_drift");
  EXPECT_TRUE(traced.failed);
  EXPECT_EQ(traced.errorText.find(secret), std::string::npos);

  // Without values there is nothing to redact: the worker's error arrives as it was raised.
  auto syntax = db->customSelect("SELEC 1");
  EXPECT_THROW(run(syntax), DriftRemoteException);
  EXPECT_EQ(caught<SqliteException>(caught<DriftRemoteException>(syntax.exception())->cause())->resultCode(), 1);
  // An error that is not SQLite's passes unchanged.
  BatchedStatements bad;
  bad.arguments.push_back({7, {}});
  auto batch = db->batch(bad);
  EXPECT_THROW(run(batch), DriftRemoteException);
  EXPECT_TRUE(caught<std::out_of_range>(caught<DriftRemoteException>(batch.exception())->cause()));
  EXPECT_FALSE(driftDisabledForSession());
}

TEST(DriftCorruption, OnlyCorruptOrNotADatabaseCodesCount) {
  auto sqliteError = [](int code) {
    return std::make_exception_ptr(SqliteException({.extendedResultCode = code, .message = "m"}));
  };
  auto wrapped = [](std::exception_ptr e) { return std::make_exception_ptr(DriftRemoteException(e)); };
  struct Case {
    const char* name;
    std::exception_ptr error;
    bool corruption;
  };
  std::vector<Case> cases = {
      {"corrupt", sqliteError(11), true},
      {"corrupt, extended", sqliteError(267), true},
      {"not a database", sqliteError(26), true},
      {"I/O error", sqliteError(522), false},
      {"constraint", sqliteError(19), false},
      {"wrapped once", wrapped(sqliteError(11)), true},
      {"wrapped twice", wrapped(wrapped(sqliteError(11))), false},
      {"not SQLite", std::make_exception_ptr(std::runtime_error("code 11")), false},
  };
  for (const auto& c : cases) EXPECT_EQ(driftStoreCorruption(c.error).has_value(), c.corruption) << c.name;
  EXPECT_EQ(driftStoreCorruption(sqliteError(267))->extendedResultCode(), 267);
}

// A file that is not a database: the first statement fails at opening, SQL goes off for the process, and
// the reset is marked once, on a later turn of the loop.
TEST_F(DriftTest, CorruptionClosesTheGateAndMarksTheResetOnce) {
  std::filesystem::create_directories(databaseFile().parent_path());
  {
    std::ofstream garbage(databaseFile(), std::ios::binary);
    garbage << std::string(8192, 'x');
  }
  setDriftMigrationActiveForSession(true);
  auto db = getDireraDriftDatabaseOrNull();
  auto first = db->customSelect("SELECT 1");
  EXPECT_THROW(run(first), DriftRemoteException);
  EXPECT_TRUE(driftDisabledForSession());
  EXPECT_FALSE(getDireraDriftDatabaseOrNull());
  loop.runUntilIdle();
  auto record = run(readDriftCorruptStoreResetPending());
  ASSERT_TRUE(record);
  EXPECT_EQ(record->operation, "open");
  EXPECT_EQ(record->resultCode, 26);

  prefs.defaults->remove(kDriftCorruptStoreResetKey);
  EXPECT_THROW(run(db->customSelect("SELECT 1")), DriftRemoteException);
  loop.runUntilIdle();
  EXPECT_FALSE(prefs.defaults->contains(kDriftCorruptStoreResetKey)) << "marked a second time";
}

TEST_F(DriftTest, MarkingRunsOnALaterTurnWithTheExtendedCode) {
  onDriftStoreCorruption(SqliteException({.extendedResultCode = 267, .message = "corrupt vtab"}), "select");
  EXPECT_TRUE(driftDisabledForSession());
  EXPECT_FALSE(prefs.defaults->contains(kDriftCorruptStoreResetKey));
  loop.runUntilIdle();
  auto record = run(readDriftCorruptStoreResetPending());
  ASSERT_TRUE(record);
  EXPECT_EQ(*record, (DriftCorruptStoreResetRecord{record->markedAtMs, "select", 267}));
  EXPECT_GT(record->markedAtMs, 0);
}

TEST_F(DriftTest, FailedMarkingIsLogged) {
  test_support::LogCapture logs;
  prefs.store->failWith(std::make_exception_ptr(std::runtime_error("preferences unavailable")));
  onDriftStoreCorruption(SqliteException({.extendedResultCode = 11, .message = "malformed"}), "select");
  EXPECT_TRUE(driftDisabledForSession());
  EXPECT_TRUE(driftCorruptStoreMarkStarted());
  loop.runUntilIdle();
  auto logged = logs.handler->recordsContaining("Marking the corrupt store for reset failed: ");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].message.find("preferences unavailable"), std::string::npos);
  EXPECT_NE(logged[0].loggerName.find("driftcorruptstore"), std::string::npos);
}

}  // namespace
}  // namespace direra
