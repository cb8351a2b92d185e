// The cloud document store under load: 10,000 document writes with 10 realtime query listeners attached, in
// memory and on SQLite. Each listener follows one owner's documents; the writes go round the owners, so
// every write reaches one listener's snapshot and is checked by all ten.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/cloud/document_store.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/event_loop.h"

namespace {

constexpr int kWrites = 10000;
constexpr int kListeners = 10;

enum class Home { memory, sqlite };
enum class Follow { oneOwnerEach, wholeCollection };

void runWrites(benchmark::State& state, Home home, Follow follow) {
  auto dir = std::filesystem::temp_directory_path() / ("bench_cloud_" + std::to_string(::getpid()));
  int64_t delivered = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(dir);
    rt::EventLoop loop(std::make_shared<rt::FakeClock>(1705320000000000LL));
    auto store = home == Home::memory ? cloud::DocumentStore::inMemory()
                                      : cloud::DocumentStore::openSqlite(dir / "documents.sqlite");
    std::vector<rt::StreamSubscription<cloud::QuerySnapshot>> subs;
    for (int i = 0; i < kListeners; ++i) {
      auto query = cloud::Query("posts");
      if (follow == Follow::oneOwnerEach) query = query.where(cloud::Filter::equal("_ownerId", "owner" + std::to_string(i)));
      subs.push_back(store->snapshots(query).listen([&delivered](const cloud::QuerySnapshot& s) { delivered += static_cast<int64_t>(s.changes().size()); }));
    }
    loop.runUntilIdle();
    state.ResumeTiming();

    for (int w = 0; w < kWrites; ++w) {
      cloud::Json doc = cloud::Json::object();
      doc["_ownerId"] = "owner" + std::to_string(w % kListeners);
      doc["_data"] = {{"n", w}, {"text", "a small record of a few fields"}};
      doc["_updatedAt"] = cloud::FieldValue::serverTimestamp();
      store->set({"posts", "d" + std::to_string(w % 2000)}, std::move(doc)).get();
      if (w % 100 == 99) loop.runUntilIdle();  // deliver snapshots as the app's loop would between writes
    }
    loop.runUntilIdle();

    state.PauseTiming();
    for (auto& s : subs) s.cancel();
    subs.clear();
    store.reset();
    loop.runUntilIdle();
    state.ResumeTiming();
  }
  std::filesystem::remove_all(dir);
  state.SetItemsProcessed(state.iterations() * kWrites);
  state.counters["changes_delivered_per_run"] = static_cast<double>(delivered) / static_cast<double>(state.iterations());
}

void BM_Writes10kWith10Listeners_Memory(benchmark::State& s) { runWrites(s, Home::memory, Follow::oneOwnerEach); }
void BM_Writes10kWith10Listeners_Sqlite(benchmark::State& s) { runWrites(s, Home::sqlite, Follow::oneOwnerEach); }
// Every listener follows the whole collection: each write changes every snapshot.
void BM_Writes10kWith10WholeCollectionListeners_Memory(benchmark::State& s) {
  runWrites(s, Home::memory, Follow::wholeCollection);
}

BENCHMARK(BM_Writes10kWith10Listeners_Memory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Writes10kWith10Listeners_Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Writes10kWith10WholeCollectionListeners_Memory)->Unit(benchmark::kMillisecond);

}  // namespace
