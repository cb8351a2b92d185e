#include "lib/data/sql/drift_gate.h"

#include <algorithm>

#include "lib/data/sql/background_connection.h"
#include "lib/data/sql/drift_corrupt_store.h"
#include "lib/data/sql/drift_interceptors.h"
#include "lib/data/sql/lazy_executor.h"
#include "lib/data/sql/neighbours/query_tracing.h"
#include "platform/os/path_provider.h"
#include "platform/runtime/isolate.h"

namespace direra {

namespace {

struct GateState {
  std::shared_ptr<DireraDriftDatabase> instance;
  int readPoolSize = kDefaultDriftReadPoolSize;
  bool migrationActive = false;
  bool disabled = false;
};

GateState& gate() {
  static GateState state;
  return state;
}

std::shared_ptr<DireraDriftDatabase> newDireraDriftDatabase() {
  return std::make_shared<DireraDriftDatabase>(openDireraDriftConnection(gate().readPoolSize));
}

rt::Future<std::shared_ptr<QueryExecutor>> openDriftFile(int readPoolSize) {
  // Folder work off the loop: resolving the documents folder and creating "drift" in it both touch the disk.
  auto locate = [provider = os::pathProvider()] {
    std::filesystem::path dir = provider->documentsDirectory() / kDriftDirectoryName;
    std::filesystem::create_directories(dir);
    return dir / kDriftDatabaseFileName;
  };
  std::filesystem::path file = co_await rt::Isolate::run(std::move(locate));
  co_return openDireraDriftExecutor(file, readPoolSize);
}

}  // namespace

bool isDriftMigrationActive() { return gate().migrationActive && !gate().disabled; }

std::shared_ptr<DireraDriftDatabase> getDireraDriftDatabaseOrNull() {
  if (!isDriftMigrationActive()) return nullptr;
  if (!gate().instance) gate().instance = newDireraDriftDatabase();
  return gate().instance;
}

void startDireraDriftDatabaseOpen(int readPoolSize) {
  setDriftReadPoolSizeForSession(readPoolSize);
  if (!gate().instance) gate().instance = newDireraDriftDatabase();
  gate().instance->customSelect("SELECT 1").ignore();
}

void setDriftReadPoolSizeForSession(int size) { gate().readPoolSize = std::clamp(size, 0, kMaxDriftReadPoolSize); }
int driftReadPoolSizeForSession() { return gate().readPoolSize; }

void setDriftMigrationActiveForSession(bool active) { gate().migrationActive = active; }
bool driftMigrationActiveForSession() { return gate().migrationActive; }
void disableDriftForSession() { gate().disabled = true; }
bool driftDisabledForSession() { return gate().disabled; }

std::shared_ptr<DireraDriftDatabase> existingDireraDriftDatabase() { return gate().instance; }

std::shared_ptr<QueryExecutor> openDireraDriftConnection(int readPoolSize) {
  return LazyExecutor::create([readPoolSize] { return openDriftFile(readPoolSize); });
}

std::shared_ptr<QueryExecutor> openDireraDriftExecutor(const std::filesystem::path& file, int readPoolSize) {
  auto connection = BackgroundConnection::start({.file = file, .readPoolSize = readPoolSize, .setup = applyDriftPragmas});
  auto redacted = interceptWith(connection, std::make_shared<DriftErrorRedactionInterceptor>());
  auto watched = interceptWith(redacted, std::make_shared<DriftCorruptStoreInterceptor>());
  return interceptWith(watched, InstalledQueryTracing::get()->tracingInterceptor(kDriftDatabaseName));
}

void applyDriftPragmas(SqliteConnection& c) {
  c.execute("PRAGMA busy_timeout = 5000;");
  auto autoVacuum = c.selectValue("PRAGMA auto_vacuum;");
  if (!(std::holds_alternative<int64_t>(autoVacuum) && std::get<int64_t>(autoVacuum) == 2)) {
    c.execute("PRAGMA auto_vacuum = INCREMENTAL;");
  }
  auto journalMode = c.selectValue("PRAGMA journal_mode;");
  if (!(std::holds_alternative<std::string>(journalMode) && std::get<std::string>(journalMode) == "wal")) {
    c.execute("PRAGMA journal_mode = WAL;");
  }
  c.execute("PRAGMA synchronous = NORMAL;");
  c.execute("PRAGMA foreign_keys = ON;");
  c.execute("PRAGMA journal_size_limit = 8388608;");
}

rt::Future<void> resetDriftGateForTesting() {
  auto instance = std::exchange(gate().instance, nullptr);
  gate() = GateState{};
  resetDriftCorruptStoreMarkForTesting();
  if (!instance) return rt::Future<void>::value();
  return instance->close();
}

}  // namespace direra
