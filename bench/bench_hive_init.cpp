// The launch's box open pass: preparation and the opening of 100 boxes holding 500,000 small records in all,
// every box fully loaded (regular) or every box opened lazily (keys and offsets only). Run in a Release build:
//   ./dev bench hive     (or: cmake --build <release dir> --target bench_hive_init && <release
//   dir>/bench/bench_hive_init)
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lib/config/app_config.h"
#include "lib/data/hive/hive_initializer.h"
#include "lib/data/hive/secure_settings_key.h"
#include "lib/data/marlune/marlune_data_storage_registry.h"
#include "platform/boxstore/binary_io.h"
#include "platform/os/path_provider.h"
#include "platform/runtime/event_loop.h"

namespace {

constexpr int kBoxes = 100;
constexpr int kRecordsPerBox = 5000;

struct BenchRecord {
  std::string id;
  int64_t count = 0;
  double score = 0;
};

class BenchRecordAdapter final : public boxstore::TypeAdapter<BenchRecord> {
 public:
  BenchRecordAdapter() : TypeAdapter(210) {}
  std::shared_ptr<BenchRecord> read(boxstore::BinaryReader& r) const override {
    auto f = r.readFields();
    return std::make_shared<BenchRecord>(BenchRecord{f.get<std::string>(0), f.get<int64_t>(1), f.get<double>(2)});
  }
  void write(boxstore::BinaryWriter& w, const BenchRecord& b) const override {
    w.writeFieldCount(3);
    w.writeField(0, b.id);
    w.writeField(1, b.count);
    w.writeField(2, b.score);
  }
};

std::string boxName(int i) { return "bench" + std::to_string(i); }

// One container for the whole run, written once.
const std::filesystem::path& container() {
  static const std::filesystem::path root = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "direra-bench-hive-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    std::filesystem::path dir(pattern);
    auto provider = std::make_shared<os::DirectoryPathProvider>(dir);
    os::setPathProvider(provider);
    boxstore::BoxStore store;
    store.init(provider->documentsDirectory());
    store.registerAdapter(std::make_shared<BenchRecordAdapter>());
    for (int b = 0; b < kBoxes; ++b) {
      auto box = store.openBox(boxName(b));
      std::vector<std::pair<boxstore::BoxKey, boxstore::Value>> rows;
      rows.reserve(kRecordsPerBox);
      for (int i = 0; i < kRecordsPerBox; ++i) {
        auto id = "record-" + std::to_string(b) + "-" + std::to_string(i);
        rows.emplace_back(id, boxstore::Value(std::make_shared<BenchRecord>(BenchRecord{id, i, i * 0.5})));
      }
      box->putAll(std::move(rows));
      box->close();
    }
    direra::InstalledAppConfig::set(
        std::make_shared<direra::EnvironmentConfig>(std::map<std::string, std::string, std::less<>>{
            {std::string(direra::kSecureSettingsKeyName), std::string(64, 'b')}}));
    return dir;
  }();
  // The 500,000 records go when the program ends.
  static const struct Cleanup {
    std::filesystem::path dir;
    ~Cleanup() {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    }
  } cleanup{root};
  return root;
}

void openPass(benchmark::State& state, bool lazy) {
  (void)container();
  rt::EventLoop loop;
  direra::MarluneDataStorageRegistry::resetRegistry();
  std::set<std::string> lazyNames;
  if (lazy) {
    for (int b = 0; b < kBoxes; ++b) lazyNames.insert(boxName(b));
  }
  size_t opened = 0;
  for (auto _ : state) {
    state.PauseTiming();
    direra::hiveBoxStore()->closeAll();
    direra::hiveBoxStore()->registerAdapter(std::make_shared<BenchRecordAdapter>());
    state.ResumeTiming();
    loop.runUntil(direra::prepareDireraAppHive());
    auto initializer = direra::HiveInitializer::instance();
    for (int b = 0; b < kBoxes; ++b) initializer->registerHiveBox(boxName(b));
    loop.runUntil(direra::openDireraAppHiveBoxes(lazyNames));
    opened = initializer->getAllOpenHiveBoxes().size();
  }
  direra::hiveBoxStore()->closeAll();
  state.counters["boxes_open"] = static_cast<double>(opened);
  state.SetItemsProcessed(state.iterations() * kBoxes * kRecordsPerBox);
}

void BM_HiveOpenPassRegular(benchmark::State& state) { openPass(state, false); }
void BM_HiveOpenPassLazy(benchmark::State& state) { openPass(state, true); }

BENCHMARK(BM_HiveOpenPassRegular)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HiveOpenPassLazy)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
