// The app's database file: what a first open leaves on disk, the pragma sequence, upgrades of older files,
// a failed migration, and the tables the database owns.
#include <cstdio>

#include <gtest/gtest.h>

#include "lib/data/sql/direra_drift_database.h"
#include "lib/data/sql/drift_gate.h"
#include "lib/data/sql/drift_schema.h"
#include "test/lib/data/sql/sql_test_env.h"

namespace direra {
namespace {

using testing::columnNames;
using testing::DriftTest;
using testing::rawConnection;
using testing::schemaNames;

std::set<std::string> declaredNames(bool tables) {
  std::set<std::string> names;
  for (const auto& e : allSchemaEntities()) {
    if (tables && e.table) names.insert(e.table->name);
    if (!tables && e.index) names.insert(e.index->name);
  }
  return names;
}

// Runs the command-line tool on the file; nullopt when the tool is not installed.
std::optional<std::string> sqlite3Cli(const std::filesystem::path& file, const std::string& sql) {
  if (std::system("command -v sqlite3 >/dev/null 2>&1") != 0) return std::nullopt;
  std::string command = "sqlite3 -batch '" + file.string() + "' \"" + sql + "\"";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
  return out;
}

TEST(DriftSchema, SchemaListsFiftyNineTablesThenFourIndexes) {
  const auto& entities = allSchemaEntities();
  ASSERT_EQ(entities.size(), 63u);
  EXPECT_EQ(allTables().size(), 59u);
  for (size_t i = 0; i < entities.size(); ++i) EXPECT_EQ(entities[i].table.has_value(), i < 59) << i;
  EXPECT_EQ(entities.front().getter, "driftMetadataTable");
  EXPECT_EQ(entities[58].table->name, "bullet");
  EXPECT_EQ(entities[59].getter, "idxSleepAccountStart");
  EXPECT_EQ(entities[5].box, "healthSleepSession");
  EXPECT_FALSE(entities[6].box);  // stage segments have no box of their own
  EXPECT_EQ(driftTableSchema("item_provenance").primaryKey, std::vector<std::string>{"document_key"});
  EXPECT_EQ(driftBackfillNonceMetadataKey("bullet"), "backfill_nonce:bullet");
}

TEST_F(DriftTest, FirstOpenOfAFreshFileLeavesTheWholeSchema) {
  auto db = openDatabase();
  run(db->customSelect("SELECT 1"));

  // As another program sees the file.
  if (auto cli = sqlite3Cli(databaseFile(), "PRAGMA user_version; PRAGMA journal_mode; PRAGMA auto_vacuum;")) {
    EXPECT_EQ(*cli, "18\nwal\n2\n");
    auto listed = sqlite3Cli(databaseFile(), "SELECT type || ' ' || name FROM sqlite_master "
                                             "WHERE name NOT LIKE 'sqlite_%' ORDER BY 1;");
    std::string expected;
    std::set<std::string> lines;
    for (const auto& name : declaredNames(false)) lines.insert("index " + name);
    for (const auto& name : declaredNames(true)) lines.insert("table " + name);
    for (const auto& line : lines) expected += line + "\n";
    EXPECT_EQ(*listed, expected);
  } else {
    GTEST_LOG_(INFO) << "sqlite3 tool not installed; checking through a raw connection only";
  }
  auto raw = rawConnection(databaseFile());
  EXPECT_EQ(std::get<int64_t>(raw->selectValue("PRAGMA user_version")), 18);
  EXPECT_EQ(std::get<std::string>(raw->selectValue("PRAGMA journal_mode")), "wal");
  EXPECT_EQ(std::get<int64_t>(raw->selectValue("PRAGMA auto_vacuum")), 2);
  EXPECT_EQ(schemaNames(*raw, "table"), declaredNames(true));
  EXPECT_EQ(schemaNames(*raw, "index"), declaredNames(false));
  EXPECT_EQ(columnNames(*raw, "setting"), (std::set<std::string>{"key", "value_kind", "value"}));

  // Through the app's own connections, readers and writer alike.
  auto pragmas = [&](SqlContext& ctx) {
    auto fk = run(ctx.customSelect("PRAGMA foreign_keys")).row(0).at(0);
    auto busy = run(ctx.customSelect("PRAGMA busy_timeout")).row(0).at(0);
    auto sync = run(ctx.customSelect("PRAGMA synchronous")).row(0).at(0);
    auto limit = run(ctx.customSelect("PRAGMA journal_size_limit")).row(0).at(0);
    EXPECT_EQ(std::get<int64_t>(fk), 1);
    EXPECT_EQ(std::get<int64_t>(busy), 5000);
    EXPECT_EQ(std::get<int64_t>(sync), 1);  // NORMAL
    EXPECT_EQ(std::get<int64_t>(limit), 8388608);
  };
  pragmas(*db);
  run(db->transaction([&](SqlContext& tx) -> rt::Future<void> {
    pragmas(tx);
    return rt::Future<void>::value();
  }));
}

TEST_F(DriftTest, PragmaSequenceSetsOnlyWhatTheFileLacks) {
  std::filesystem::path file = scratch.path / "p.sqlite";
  auto observe = [&](std::vector<std::string>& seen) {
    auto c = SqliteConnection::open(file);
    c->setStatementObserver([&](std::string_view sql) { seen.emplace_back(sql); });
    applyDriftPragmas(*c);
  };
  std::vector<std::string> fresh, again;
  observe(fresh);
  EXPECT_EQ(fresh, (std::vector<std::string>{"PRAGMA busy_timeout = 5000;", "PRAGMA auto_vacuum;",
                                             "PRAGMA auto_vacuum = INCREMENTAL;", "PRAGMA journal_mode;",
                                             "PRAGMA journal_mode = WAL;", "PRAGMA synchronous = NORMAL;",
                                             "PRAGMA foreign_keys = ON;", "PRAGMA journal_size_limit = 8388608;"}));
  observe(again);
  EXPECT_EQ(again, (std::vector<std::string>{"PRAGMA busy_timeout = 5000;", "PRAGMA auto_vacuum;",
                                             "PRAGMA journal_mode;", "PRAGMA synchronous = NORMAL;",
                                             "PRAGMA foreign_keys = ON;", "PRAGMA journal_size_limit = 8388608;"}));
}

// A file at the current version is left alone: only foreign keys are switched on.
TEST_F(DriftTest, CurrentVersionFileRunsNoCreateOrUpgrade) {
  std::filesystem::create_directories(databaseFile().parent_path());
  {
    auto c = rawConnection(databaseFile());
    c->execute("CREATE TABLE drift_metadata (key TEXT NOT NULL PRIMARY KEY, value TEXT NOT NULL)");
    c->execute("PRAGMA user_version = 18");
  }
  auto db = openDatabase();
  auto raw = rawConnection(databaseFile());
  EXPECT_EQ(schemaNames(*raw, "table"), std::set<std::string>{"drift_metadata"});
  EXPECT_EQ(std::get<int64_t>(run(db->customSelect("PRAGMA foreign_keys")).row(0).at(0)), 1);
}

// An older file with rows in the retired pending-write table: missing tables and columns are added, extra
// columns and tables kept, the nonces of boxes with pending writes dropped, the table dropped, version 18.
TEST_F(DriftTest, UpgradeConvergesAnOlderFileAndRetiresPendingWrites) {
  for (int storedVersion : {5, 19}) {
    SCOPED_TRACE(storedVersion);
    loop.runUntil(resetDriftGateForTesting());
    std::filesystem::remove_all(databaseFile().parent_path());
    std::filesystem::create_directories(databaseFile().parent_path());
    {
      auto c = rawConnection(databaseFile());
      c->execute("CREATE TABLE drift_metadata (key TEXT NOT NULL PRIMARY KEY, value TEXT NOT NULL)");
      c->execute("CREATE TABLE bullet (document_key TEXT NOT NULL PRIMARY KEY, legacy TEXT)");
      c->execute("CREATE TABLE old_extra (x INTEGER)");
      c->execute("CREATE TABLE drift_pending_write (id INTEGER PRIMARY KEY, hive_box_name TEXT)");
      for (std::string box : {"bullet", "mail"}) c->execute("INSERT INTO drift_pending_write (hive_box_name) VALUES (?)", {box});
      for (std::string box : {"bullet", "mail", "gift"}) {
        c->execute("INSERT INTO drift_metadata VALUES (?, 'n')", {driftBackfillNonceMetadataKey(box)});
      }
      c->execute("INSERT INTO drift_metadata VALUES ('other', 'kept')");
      c->execute("INSERT INTO bullet VALUES ('b1', 'old value')");
      c->execute("PRAGMA user_version = " + std::to_string(storedVersion));
    }
    auto db = openDatabase();
    auto raw = rawConnection(databaseFile());
    EXPECT_EQ(std::get<int64_t>(raw->selectValue("PRAGMA user_version")), 18);
    auto tables = schemaNames(*raw, "table");
    EXPECT_FALSE(tables.contains("drift_pending_write"));
    EXPECT_TRUE(tables.contains("old_extra"));
    EXPECT_TRUE(tables.contains("mail"));
    EXPECT_EQ(tables.size(), 60u);
    EXPECT_EQ(schemaNames(*raw, "index"), declaredNames(false));
    EXPECT_EQ(columnNames(*raw, "bullet"), (std::set<std::string>{"document_key", "legacy", "dt", "bullet_type"}));
    EXPECT_EQ(std::get<std::string>(raw->selectValue("SELECT legacy FROM bullet")), "old value");
    auto keys = raw->select("SELECT key FROM drift_metadata ORDER BY key");
    std::vector<std::string> left;
    for (const auto& r : keys.asRows()) left.push_back(r.read<std::string>("key"));
    EXPECT_EQ(left, (std::vector<std::string>{"backfill_nonce:gift", "other"}));
  }
}

TEST_F(DriftTest, EmptyRetiredTableIsDroppedWithoutTouchingMetadata) {
  std::filesystem::create_directories(databaseFile().parent_path());
  {
    auto c = rawConnection(databaseFile());
    c->execute("CREATE TABLE drift_metadata (key TEXT NOT NULL PRIMARY KEY, value TEXT NOT NULL)");
    c->execute("CREATE TABLE drift_pending_write (id INTEGER PRIMARY KEY, hive_box_name TEXT)");
    c->execute("INSERT INTO drift_metadata VALUES ('backfill_nonce:bullet', 'n')");
    c->execute("PRAGMA user_version = 17");
  }
  openDatabase();
  auto raw = rawConnection(databaseFile());
  EXPECT_FALSE(schemaNames(*raw, "table").contains("drift_pending_write"));
  EXPECT_EQ(std::get<int64_t>(raw->selectValue("SELECT COUNT(*) FROM drift_metadata")), 1);
}

// A column SQLite refuses to add fails the opening; the error is repeated for the rest of the process and
// the file keeps its version and its retired table for the next launch.
TEST_F(DriftTest, FailedMigrationIsKeptAndLeavesTheFileAsItWas) {
  std::filesystem::create_directories(databaseFile().parent_path());
  {
    auto c = rawConnection(databaseFile());
    c->execute("CREATE TABLE drift_metadata (key TEXT NOT NULL PRIMARY KEY)");
    c->execute("INSERT INTO drift_metadata VALUES ('k')");
    c->execute("CREATE TABLE drift_pending_write (id INTEGER PRIMARY KEY, hive_box_name TEXT)");
    c->execute("PRAGMA user_version = 3");
  }
  setDriftMigrationActiveForSession(true);
  auto db = getDireraDriftDatabaseOrNull();
  auto first = db->customSelect("SELECT 1");
  EXPECT_THROW(run(first), DriftRemoteException);
  auto second = db->customStatement("DELETE FROM drift_metadata");
  EXPECT_THROW(run(second), DriftRemoteException);
  EXPECT_EQ(first.exception(), second.exception());

  auto raw = rawConnection(databaseFile());
  EXPECT_EQ(std::get<int64_t>(raw->selectValue("PRAGMA user_version")), 3);
  auto tables = schemaNames(*raw, "table");
  EXPECT_TRUE(tables.contains("drift_pending_write"));
  EXPECT_FALSE(tables.contains("gift"));
  EXPECT_EQ(std::get<int64_t>(raw->selectValue("SELECT COUNT(*) FROM drift_metadata")), 1);
}

TEST_F(DriftTest, DeletingASleepSessionDeletesItsSegments) {
  auto db = openDatabase();
  run(db->customInsert("INSERT INTO health_sleep_session (document_key) VALUES (?)", {"s1"}));
  run(db->customInsert("INSERT INTO health_sleep_session (document_key) VALUES (?)", {"s2"}));
  for (std::string session : {"s1", "s2"}) {
    for (int64_t ordinal : {0, 1}) {
      run(db->customInsert("INSERT INTO health_sleep_stage_segment (session_key, ordinal) VALUES (?, ?)",
                           {session, ordinal}));
    }
  }
  EXPECT_EQ(run(db->customDelete("DELETE FROM health_sleep_session WHERE document_key = ?", {"s1"})), 1);
  auto rs = run(db->customSelect("SELECT session_key FROM health_sleep_stage_segment"));
  ASSERT_EQ(rs.size(), 2u);
  for (const auto& row : rs.asRows()) EXPECT_EQ(row.read<std::string>("session_key"), "s2");
  // A segment of no session is refused.
  EXPECT_THROW(run(db->customInsert("INSERT INTO health_sleep_stage_segment VALUES (?, ?)", {"none", int64_t{0}})),
               SqliteException);
}

TEST_F(DriftTest, MetadataRowsAreUpsertedAndMustBeComplete) {
  auto db = openDatabase();
  const auto& table = db->driftMetadataTable();
  run(table.insertOnConflictUpdate(*db, DriftMetadataCompanion{"backfill_nonce:mail", "1"}));
  run(table.insertOnConflictUpdate(*db, DriftMetadataCompanion{"backfill_nonce:mail", "2"}));
  EXPECT_EQ(run(table.count(*db)), 1);
  auto row = run(table.getByKey(*db, {"backfill_nonce:mail"}));
  ASSERT_TRUE(row);
  EXPECT_EQ(*row, (DriftMetadataRow{"backfill_nonce:mail", "2"}));

  try {
    run(table.insertOnConflictUpdate(*db, DriftMetadataCompanion{.key = "k"}));
    FAIL() << "a row without its value was accepted";
  } catch (const InvalidDataException& e) {
    EXPECT_NE(std::string(e.what()).find("value"), std::string::npos);
  }
  EXPECT_THROW(run(table.insertOnConflictUpdate(*db, DriftMetadataCompanion{.value = "v"})), InvalidDataException);
  EXPECT_FALSE(run(table.getByKey(*db, {"k"})));

  DriftMetadataRow r{"a", "b"};
  EXPECT_EQ(r.toString(), "DriftMetadataRow(key: a, value: b)");
  EXPECT_EQ(r.toJson().dump(), R"({"key":"a","value":"b"})");
  EXPECT_EQ(DriftMetadataRow::fromJson(r.toJson()), r);
  EXPECT_THROW(DriftMetadataRow::fromJson(nlohmann::json{{"key", "a"}}), InvalidDataException);
}

TEST_F(DriftTest, TransactionCommitsOrRollsBack) {
  auto db = openDatabase();
  const auto& settings = db->settingTable();
  run(db->transaction([&](SqlContext& tx) -> rt::Future<void> {
    return settings.insertOnConflictUpdate(tx, SettingRow{"theme", "string", "dark"});
  }));
  auto failed = db->transaction([&](SqlContext& tx) -> rt::Future<int> {
    SettingRow light{"theme", "string", "light"};
    co_await settings.insertOnConflictUpdate(tx, light);
    throw std::runtime_error("abandoned");
  });
  EXPECT_THROW(run(failed), std::runtime_error);
  EXPECT_EQ(run(settings.getByKey(*db, {"theme"}))->value, "dark");
  EXPECT_EQ(run(db->secureSettingTable().count(*db)), 0);
}

}  // namespace
}  // namespace direra
