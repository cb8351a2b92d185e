// The record store's hot paths: 100,000 saves of a small record through saveMarluneObject (cache, box write,
// broadcast to one subscriber, each driven until it has finished) and 100,000 cached reads, beside the same
// workloads straight on a box. Log records are discarded so the figures show the store, not the console.
// Run in a Release build:
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build build-rel --target bench_marlune_store
//   ./build-rel/bench/bench_marlune_store
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lib/data/marlune/marlune_object_store.h"
#include "lib/logging/log.h"
#include "lib/logging/logger/logger.h"
#include "platform/boxstore/binary_io.h"
#include "platform/boxstore/box_store.h"
#include "platform/runtime/event_loop.h"

namespace {

constexpr int kRecords = 100000;

struct Item {
  std::string id;
  int64_t count = 0;
};

class ItemAdapter final : public boxstore::TypeAdapter<Item> {
 public:
  ItemAdapter() : TypeAdapter(202) {}
  std::shared_ptr<Item> read(boxstore::BinaryReader& r) const override {
    auto f = r.readFields();
    return std::make_shared<Item>(Item{f.get<std::string>(0), f.get<int64_t>(1)});
  }
  void write(boxstore::BinaryWriter& w, const Item& v) const override {
    w.writeFieldCount(2);
    w.writeField(0, v.id);
    w.writeField(1, v.count);
  }
};

class DiscardingHandler final : public direra::vexa::Handler {
 public:
  void log(const direra::vexa::LogEntry&) override {}
  std::string_view typeName() const override { return "DiscardingHandler"; }
  std::string_view sinkTypeName() const override { return "None"; }
};

struct Env {
  Env() {
    direra::Logger::ensureVexaConfigured();
    direra::vexa::Logger::configure("app.legacy", {std::make_shared<DiscardingHandler>()});
    dir = std::filesystem::temp_directory_path() / ("direra_bench_marlune_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    store = std::make_shared<boxstore::BoxStore>();
    store->init(dir);
    store->registerAdapter(std::make_shared<ItemAdapter>());
    direra::InstalledHiveBoxAccess::set(std::make_shared<direra::BoxStoreHiveBoxAccess>(store));
    direra::MarluneDataStorageRegistry::resetRegistry();
    direra::MarluneDataStorageRegistry::registerMarluneObject<Item>({
        .hiveBoxName = "items",
        .getKey = [](const Item& i) { return i.id; },
    });
    box = store->openBox("items");
    for (int i = 0; i < kRecords; ++i) {
      keys.push_back("item-" + std::to_string(i));
      items.push_back(std::make_shared<Item>(Item{keys.back(), i}));
    }
  }
  ~Env() {
    direra::MarluneDataStorageRegistry::resetRegistry();
    direra::InstalledHiveBoxAccess::set(nullptr);
    store->closeAll();
    std::filesystem::remove_all(dir);
  }
  rt::EventLoop loop;
  std::shared_ptr<boxstore::BoxStore> store;
  std::shared_ptr<boxstore::Box> box;
  std::filesystem::path dir;
  std::vector<std::string> keys;
  std::vector<std::shared_ptr<Item>> items;
};

void BM_SaveMarluneObject100k(benchmark::State& state) {
  Env env;
  int64_t events = 0;
  auto sub = direra::getMarluneValueStream<Item>().listen([&](const auto&) { ++events; });
  for (auto _ : state) {
    for (int i = 0; i < kRecords; ++i) env.loop.runUntil(direra::saveMarluneObject(env.items[i]));
    state.PauseTiming();
    env.loop.runUntil(direra::clearHiveBox<Item>());
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(events);
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_SaveMarluneObject100k)->Unit(benchmark::kMillisecond);

void BM_RawBoxPut100k(benchmark::State& state) {
  Env env;
  for (auto _ : state) {
    for (int i = 0; i < kRecords; ++i) env.box->put(env.keys[i], env.items[i]);
    state.PauseTiming();
    env.box->clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_RawBoxPut100k)->Unit(benchmark::kMillisecond);

void BM_LoadMarluneObject100k(benchmark::State& state) {
  Env env;
  env.loop.runUntil(direra::saveMarluneObjects<Item>(env.items));
  for (auto _ : state) {
    int64_t sum = 0;
    for (int i = 0; i < kRecords; ++i) sum += direra::loadMarluneObject<Item>(env.keys[i])->count;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_LoadMarluneObject100k)->Unit(benchmark::kMillisecond);

void BM_RawBoxGet100k(benchmark::State& state) {
  Env env;
  std::vector<std::pair<boxstore::BoxKey, boxstore::Value>> entries;
  for (int i = 0; i < kRecords; ++i) entries.emplace_back(env.keys[i], env.items[i]);
  env.box->putAll(std::move(entries));
  for (auto _ : state) {
    int64_t sum = 0;
    for (int i = 0; i < kRecords; ++i) sum += env.box->find(env.keys[i])->object<Item>()->count;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_RawBoxGet100k)->Unit(benchmark::kMillisecond);

}  // namespace
