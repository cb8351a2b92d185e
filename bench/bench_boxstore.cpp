// The box store's hot paths against SQLite doing the same work (one table of key and blob, WAL mode,
// synchronous=NORMAL so that neither side syncs on each write: both survive a killed process, and both sync only
// when asked or at a checkpoint). Run in a Release build:
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build build-rel --target bench_boxstore
//   ./build-rel/bench/bench_boxstore
// Records are small registered records (a text, an integer and a double: 30-odd bytes encoded); SQLite stores the
// same encoded bytes as its blobs. Opening reads every record into memory on both sides (the box decodes them into
// records; BM_SqliteOpen only copies the blobs, BM_SqliteOpenDecoded decodes them with the same adapter); the lazy
// read looks every key up and reads its value from the file.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/bench_box_records.h"
#include "platform/boxstore/box_store.h"
#include "platform/runtime/event_loop.h"

namespace {

constexpr int kRecords = 100000;

using bench::BenchRecord;
// Type id 1: the box store's own benchmark registers nothing else.
std::shared_ptr<bench::BenchRecordAdapter> benchRecordAdapter() { return std::make_shared<bench::BenchRecordAdapter>(1); }

std::string keyOf(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "key-%06d", i);
  return buf;
}

std::shared_ptr<BenchRecord> recordOf(int i) {
  return std::make_shared<BenchRecord>(BenchRecord{"goal-" + std::to_string(i), i, i * 0.5});
}

// A scratch directory on the same disk as the build, removed at exit. Never destroyed itself, so the exit handler
// can still read it.
const std::filesystem::path& scratch() {
  static const std::filesystem::path* dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-boxstore-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    auto* path = new std::filesystem::path(pattern);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(*dir, ec);
    });
    return path;
  }();
  return *dir;
}

struct Store {
  explicit Store(const std::filesystem::path& dir) {
    store.init(dir);
    store.registerAdapter(benchRecordAdapter());
  }
  boxstore::BoxStore store;
};

std::vector<uint8_t> encoded(const boxstore::BoxStore& store, int i) {
  std::vector<uint8_t> out;
  boxstore::BinaryWriter w(store.registry(), out);
  w.write(recordOf(i));
  return out;
}

// ---- SQLite side

struct Db {
  explicit Db(const std::filesystem::path& file) {
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) std::abort();
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
    exec("CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL)");
  }
  ~Db() { sqlite3_close(db); }
  void exec(const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
  }
  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) std::abort();
    return s;
  }
  void put(sqlite3_stmt* insert, const std::string& key, const std::vector<uint8_t>& value) {
    sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_blob(insert, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
    sqlite3_reset(insert);
  }
  sqlite3* db = nullptr;
};

const char* kInsert = "INSERT OR REPLACE INTO kv (key, value) VALUES (?, ?)";

// Inputs prepared once, outside the timings: keys, records and their encoded bytes.
struct Inputs {
  Inputs() : store(scratch() / "inputs") {
    for (int i = 0; i < kRecords; ++i) {
      keys.push_back(keyOf(i));
      records.push_back(recordOf(i));
      blobs.push_back(encoded(store.store, i));
    }
  }
  Store store;
  std::vector<std::string> keys;
  std::vector<std::shared_ptr<BenchRecord>> records;
  std::vector<std::vector<uint8_t>> blobs;
};
const Inputs& inputs() {
  static const Inputs in;
  return in;
}

// A box and a database of kRecords records each, written once.
void writeFixtures() {
  static bool done = false;
  if (done) return;
  done = true;
  const auto& in = inputs();
  Store s(scratch() / "fixture");
  auto box = s.store.openBox("records");
  std::vector<std::pair<boxstore::BoxKey, boxstore::Value>> all;
  for (int i = 0; i < kRecords; ++i) all.emplace_back(in.keys[i], in.records[i]);
  box->putAll(std::move(all));
  box->flush();
  box->close();
  Db db(scratch() / "fixture.sqlite");
  db.exec("BEGIN");
  auto insert = db.prepare(kInsert);
  for (int i = 0; i < kRecords; ++i) db.put(insert, in.keys[i], in.blobs[i]);
  sqlite3_finalize(insert);
  db.exec("COMMIT");
  db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

// ---- open 100,000 records

void BM_BoxOpen(benchmark::State& state) {
  writeFixtures();
  Store s(scratch() / "fixture");
  for (auto _ : state) {
    auto box = s.store.openBox("records");
    if (box->length() != kRecords) std::abort();
    box->close();
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_BoxOpen)->Unit(benchmark::kMillisecond);

void BM_SqliteOpen(benchmark::State& state) {
  writeFixtures();
  for (auto _ : state) {
    Db db(scratch() / "fixture.sqlite");
    std::map<std::string, std::vector<uint8_t>> rows;
    auto select = db.prepare("SELECT key, value FROM kv");
    while (sqlite3_step(select) == SQLITE_ROW) {
      auto key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
      auto blob = static_cast<const uint8_t*>(sqlite3_column_blob(select, 1));
      int n = sqlite3_column_bytes(select, 1);
      rows.emplace_hint(rows.end(), key, std::vector<uint8_t>(blob, blob + n));
    }
    sqlite3_finalize(select);
    if (rows.size() != kRecords) std::abort();
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_SqliteOpen)->Unit(benchmark::kMillisecond);

// What opening means for the data layer: records in memory. The same rows, each blob decoded by the same adapter.
void BM_SqliteOpenDecoded(benchmark::State& state) {
  writeFixtures();
  const auto& registry = inputs().store.store.registry();
  for (auto _ : state) {
    Db db(scratch() / "fixture.sqlite");
    std::map<std::string, std::shared_ptr<BenchRecord>> rows;
    auto select = db.prepare("SELECT key, value FROM kv");
    while (sqlite3_step(select) == SQLITE_ROW) {
      auto key = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
      auto blob = static_cast<const uint8_t*>(sqlite3_column_blob(select, 1));
      boxstore::BinaryReader reader(registry, {blob, static_cast<size_t>(sqlite3_column_bytes(select, 1))});
      rows.emplace_hint(rows.end(), key, reader.readValue().object<BenchRecord>());
    }
    sqlite3_finalize(select);
    if (rows.size() != kRecords) std::abort();
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_SqliteOpenDecoded)->Unit(benchmark::kMillisecond);

// ---- 100,000 single puts into a new box / table

void BM_BoxSinglePuts(benchmark::State& state) {
  const auto& in = inputs();
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Store s(scratch() / ("puts-" + std::to_string(round++)));
    auto box = s.store.openBox("records");
    state.ResumeTiming();
    for (int i = 0; i < kRecords; ++i) box->put(in.keys[i], in.records[i]);
    state.PauseTiming();
    s.store.deleteFromDisk();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_BoxSinglePuts)->Unit(benchmark::kMillisecond);

// The database and its write-ahead log files.
void removeSqliteFiles(const std::filesystem::path& file) {
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix);
}

void BM_SqliteSinglePuts(benchmark::State& state) {
  const auto& in = inputs();
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto file = scratch() / ("puts-" + std::to_string(round++) + ".sqlite");
    {
      Db db(file);
      auto begin = db.prepare("BEGIN");
      auto commit = db.prepare("COMMIT");
      auto insert = db.prepare(kInsert);
      state.ResumeTiming();
      for (int i = 0; i < kRecords; ++i) {
        sqlite3_step(begin);
        sqlite3_reset(begin);
        db.put(insert, in.keys[i], in.blobs[i]);
        if (sqlite3_step(commit) != SQLITE_DONE) std::abort();
        sqlite3_reset(commit);
      }
      state.PauseTiming();
      sqlite3_finalize(begin);
      sqlite3_finalize(commit);
      sqlite3_finalize(insert);
    }
    removeSqliteFiles(file);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_SqliteSinglePuts)->Unit(benchmark::kMillisecond);

// ---- 100,000 records in one write / one transaction

void BM_BoxPutAll(benchmark::State& state) {
  const auto& in = inputs();
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Store s(scratch() / ("putall-" + std::to_string(round++)));
    auto box = s.store.openBox("records");
    std::vector<std::pair<boxstore::BoxKey, boxstore::Value>> all;
    all.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i) all.emplace_back(in.keys[i], in.records[i]);
    state.ResumeTiming();
    box->putAll(std::move(all));
    state.PauseTiming();
    s.store.deleteFromDisk();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_BoxPutAll)->Unit(benchmark::kMillisecond);

void BM_SqlitePutAll(benchmark::State& state) {
  const auto& in = inputs();
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto file = scratch() / ("putall-" + std::to_string(round++) + ".sqlite");
    {
      Db db(file);
      auto insert = db.prepare(kInsert);
      state.ResumeTiming();
      db.exec("BEGIN");
      for (int i = 0; i < kRecords; ++i) db.put(insert, in.keys[i], in.blobs[i]);
      db.exec("COMMIT");
      state.PauseTiming();
      sqlite3_finalize(insert);
    }
    removeSqliteFiles(file);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_SqlitePutAll)->Unit(benchmark::kMillisecond);

// ---- read every value of a lazy box / every row by key

void BM_LazyBoxReadAll(benchmark::State& state) {
  writeFixtures();
  rt::EventLoop loop;
  Store s(scratch() / "fixture");
  auto box = s.store.openLazyBox("records");
  const auto& keys = inputs().keys;
  for (auto _ : state) {
    for (const auto& key : keys) {
      auto record = box->get(key).get().object<BenchRecord>();
      benchmark::DoNotOptimize(record);
    }
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_LazyBoxReadAll)->Unit(benchmark::kMillisecond);

void BM_SqliteReadAll(benchmark::State& state) {
  writeFixtures();
  Db db(scratch() / "fixture.sqlite");
  auto select = db.prepare("SELECT value FROM kv WHERE key = ?");
  const auto& keys = inputs().keys;
  for (auto _ : state) {
    for (const auto& key : keys) {
      sqlite3_bind_text(select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      if (sqlite3_step(select) != SQLITE_ROW) std::abort();
      auto blob = static_cast<const uint8_t*>(sqlite3_column_blob(select, 0));
      std::vector<uint8_t> value(blob, blob + sqlite3_column_bytes(select, 0));
      benchmark::DoNotOptimize(value);
      sqlite3_reset(select);
    }
  }
  sqlite3_finalize(select);
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_SqliteReadAll)->Unit(benchmark::kMillisecond);

}  // namespace
