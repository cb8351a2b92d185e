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

#include "bench/bench_box_records.h"
#include "lib/config/app_config.h"
#include "lib/data/hive/hive_initializer.h"
#include "lib/data/hive/secure_settings_key.h"
#include "lib/data/marlune/marlune_data_storage_registry.h"
#include "platform/boxstore/binary_io.h"
#include "platform/os/path_provider.h"
#include "platform/runtime/event_loop.h"

namespace {

using bench::BenchRecordAdapter;
using bench::benchBoxName;
constexpr int kBoxes = bench::kLaunchBoxes;
constexpr int kRecordsPerBox = bench::kLaunchRecordsPerBox;

// One container for the whole run, written once.
const std::filesystem::path& container() {
  static const std::filesystem::path root = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "direra-bench-hive-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    std::filesystem::path dir(pattern);
    auto provider = std::make_shared<os::DirectoryPathProvider>(dir);
    os::setPathProvider(provider);
    bench::writeLaunchBoxes(provider->documentsDirectory());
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
    for (int b = 0; b < kBoxes; ++b) lazyNames.insert(benchBoxName(b));
  }
  size_t opened = 0;
  for (auto _ : state) {
    state.PauseTiming();
    direra::hiveBoxStore()->closeAll();
    direra::hiveBoxStore()->registerAdapter(std::make_shared<BenchRecordAdapter>());
    state.ResumeTiming();
    loop.runUntil(direra::prepareDireraAppHive());
    auto initializer = direra::HiveInitializer::instance();
    for (int b = 0; b < kBoxes; ++b) initializer->registerHiveBox(benchBoxName(b));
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
