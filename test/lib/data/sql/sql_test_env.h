// Shared set-up of the SQL tests: a scratch folder installed as the app's documents folder, preferences in
// it, the gate back at its process-start state, and helpers to look at a database file from outside the app.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "lib/data/sql/drift_gate.h"
#include "lib/data/sql/drift_vacuum.h"
#include "lib/data/sql/sqlite_connection.h"
#include "platform/os/path_provider.h"
#include "platform/runtime/event_loop.h"
#include "test/support/fake_preferences_store.h"

namespace direra::testing {

class ScratchDir {
 public:
  ScratchDir() {
    static int n = 0;
    path = std::filesystem::temp_directory_path() /
           ("direra-sql-" + std::to_string(std::random_device{}()) + "-" + std::to_string(++n));
    std::filesystem::create_directories(path);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

// A test with the app's database in a scratch folder. The loop runs on fake time (waits between vacuum chunks
// take no real time); the database threads are real, and the loop waits for their results.
class DriftTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _previousPaths = os::setPathProvider(std::make_shared<os::DirectoryPathProvider>(scratch.path));
    loop.runUntil(resetDriftGateForTesting());
    resetDriftVacuumJobsForTesting();
  }
  void TearDown() override {
    loop.runUntil(resetDriftGateForTesting());
    resetDriftVacuumJobsForTesting();
    loop.runUntilIdle();
    os::setPathProvider(_previousPaths);
  }

  std::filesystem::path databaseFile() const { return scratch.path / "Documents" / "drift" / "direra_drift.sqlite"; }

  // The gate open, with the instance created at `poolSize` readers.
  std::shared_ptr<DireraDriftDatabase> openDatabase(int poolSize = 2) {
    setDriftReadPoolSizeForSession(poolSize);
    setDriftMigrationActiveForSession(true);
    auto db = getDireraDriftDatabaseOrNull();
    loop.runUntil(db->ensureOpen());
    return db;
  }

  template <class T>
  T run(const rt::Future<T>& f) {
    return loop.runUntil(f);
  }

  std::shared_ptr<rt::FakeClock> clock = std::make_shared<rt::FakeClock>();
  rt::EventLoop loop{clock};
  ScratchDir scratch;
  ScopedFakePreferences prefs;

 private:
  std::shared_ptr<os::PathProvider> _previousPaths;
};

// A second connection to a database file, outside the app (no set-up, no migration).
inline std::unique_ptr<SqliteConnection> rawConnection(const std::filesystem::path& file) {
  return SqliteConnection::open(file);
}

inline std::set<std::string> schemaNames(SqliteConnection& c, const std::string& type) {
  std::set<std::string> names;
  auto rs = c.select("SELECT name FROM sqlite_master WHERE type = ? AND name NOT LIKE 'sqlite_%'", {type});
  for (const auto& row : rs.asRows()) names.insert(row.read<std::string>("name"));
  return names;
}

inline std::set<std::string> columnNames(SqliteConnection& c, const std::string& table) {
  std::set<std::string> names;
  for (const auto& row : c.select("PRAGMA table_info(\"" + table + "\")").asRows()) {
    names.insert(row.read<std::string>("name"));
  }
  return names;
}

}  // namespace direra::testing
