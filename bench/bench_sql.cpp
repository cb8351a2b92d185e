// The app's SQL layer on its hot paths: 100,000 single-row upserts in one transaction and 100,000 keyed reads
// through the typed tables, over the full stack (interceptors, writer thread, reader pool, results back on the
// event loop), beside the same work on one raw connection without threads. Run in a Release build:
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build build-rel --target bench_sql
//   ./build-rel/bench/bench_sql
// Rows are settings rows (a key of ~10 characters, a kind and a ~20-character value). Times are wall-clock:
// most of the work runs on the database threads, not on the thread that is timed.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "lib/data/sql/direra_drift_database.h"
#include "lib/data/sql/drift_gate.h"
#include "lib/data/sql/sqlite_connection.h"
#include "platform/runtime/event_loop.h"

namespace {

using namespace direra;

constexpr int kRows = 100000;

std::string keyOf(int i) { return "setting" + std::to_string(i); }
SettingRow rowOf(int i, int round) { return {keyOf(i), "string", "value-" + std::to_string(i * 31 + round)}; }

// A fresh database file in a scratch folder, opened through the app's stack.
struct Fixture {
  explicit Fixture(int readers) {
    dir = std::filesystem::temp_directory_path() / ("direra-bench-sql-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(dir);
    db = std::make_shared<DireraDriftDatabase>(openDireraDriftExecutor(dir / "bench.sqlite", readers));
    loop.runUntil(db->ensureOpen());
  }
  ~Fixture() {
    loop.runUntil(db->close());
    std::filesystem::remove_all(dir);
  }
  void fill() {
    BatchedStatements batch;
    for (int i = 0; i < kRows; ++i) db->settingTable().addUpsert(batch, rowOf(i, 0));
    loop.runUntil(db->batch(std::move(batch)));
  }
  rt::EventLoop loop;
  std::filesystem::path dir;
  std::shared_ptr<DireraDriftDatabase> db;
};

rt::Future<void> upsertEach(std::shared_ptr<DireraDriftDatabase> db, int round) {
  auto body = [round, db](SqlContext& tx) -> rt::Future<void> {
    for (int i = 0; i < kRows; ++i) {
      SettingRow row = rowOf(i, round);
      co_await db->settingTable().insertOnConflictUpdate(tx, row);
    }
  };
  auto done = db->transaction(std::move(body));
  co_await done;
}

// Each upsert is its own statement, awaited before the next, inside one transaction.
void BM_SqlUpsertsInOneTransaction(benchmark::State& state) {
  Fixture f(2);
  int round = 0;
  for (auto _ : state) f.loop.runUntil(upsertEach(f.db, ++round));
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SqlUpsertsInOneTransaction)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same rows as one batch: one prepared statement run 100,000 times in one job on the writer.
void BM_SqlUpsertsAsOneBatch(benchmark::State& state) {
  Fixture f(2);
  int round = 0;
  for (auto _ : state) {
    BatchedStatements batch;
    ++round;
    for (int i = 0; i < kRows; ++i) f.db->settingTable().addUpsert(batch, rowOf(i, round));
    f.loop.runUntil(f.db->batch(std::move(batch)));
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SqlUpsertsAsOneBatch)->UseRealTime()->Unit(benchmark::kMillisecond);

rt::Future<void> readEach(std::shared_ptr<DireraDriftDatabase> db, int from, int step, int64_t* found) {
  for (int i = from; i < kRows; i += step) {
    SqlArgs key{keyOf(i)};
    auto row = co_await db->settingTable().getByKey(*db, std::move(key));
    if (row) ++*found;
  }
}

// Keyed reads through the typed table, `inFlight` at a time, on a pool of `readers`.
void BM_SqlKeyedReads(benchmark::State& state) {
  int readers = static_cast<int>(state.range(0));
  int inFlight = static_cast<int>(state.range(1));
  Fixture f(readers);
  f.fill();
  int64_t found = 0;
  for (auto _ : state) {
    std::vector<rt::Future<void>> streams;
    for (int s = 0; s < inFlight; ++s) streams.push_back(readEach(f.db, s, inFlight, &found));
    f.loop.runUntil(rt::wait(streams));
  }
  if (found != state.iterations() * kRows) state.SkipWithError("a row was missing");
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SqlKeyedReads)
    ->ArgNames({"readers", "inFlight"})
    ->Args({2, 1})
    ->Args({0, 1})
    ->Args({2, 2})
    ->Args({4, 8})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The floor: the same statements on one raw connection on this thread, no threads or futures.
void BM_SqlRawUpsertsInOneTransaction(benchmark::State& state) {
  Fixture f(0);
  auto c = SqliteConnection::open(f.dir / "raw.sqlite");
  applyDriftPragmas(*c);
  DriftMigrationStrategy().beforeOpen(*c);
  std::string sql = settingTableSchema().upsertStatement();
  int round = 0;
  for (auto _ : state) {
    ++round;
    c->execute("BEGIN IMMEDIATE");
    for (int i = 0; i < kRows; ++i) c->execute(sql, rowOf(i, round).toSqlArgs());
    c->execute("COMMIT");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SqlRawUpsertsInOneTransaction)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_SqlRawKeyedReads(benchmark::State& state) {
  Fixture f(0);
  f.fill();
  auto c = SqliteConnection::open(f.dir / "bench.sqlite");
  applyDriftPragmas(*c);
  std::string sql = settingTableSchema().selectByKeyStatement();
  int64_t found = 0;
  for (auto _ : state) {
    for (int i = 0; i < kRows; ++i) {
      auto rs = c->select(sql, {keyOf(i)});
      if (!rs.empty()) ++found;
    }
  }
  if (found != state.iterations() * kRows) state.SkipWithError("a row was missing");
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SqlRawKeyedReads)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
