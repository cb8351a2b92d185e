// The settings store's hot paths: 100,000 cached reads (a screen build reads many settings) and 10,000 saves of
// a whole number into a real box file, each driven until its write has finished. Run in a Release build:
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build build-rel --target bench_settings
//   ./build-rel/bench/bench_settings
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <filesystem>

#include "lib/model/settings/direra_settings_manager.h"
#include "platform/boxstore/box_store.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/event_loop.h"

namespace {

using direra::DireraSettingType;

struct Env {
  Env() {
    dir = std::filesystem::temp_directory_path() / ("direra_bench_settings_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    store.init(dir);
    std::array<uint8_t, 32> key{};
    for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(i + 1);  // the benchmark's own key
    direra::openSettingsBoxes(store, key);
    direra::InstalledSettingsBoxSource::set(std::make_shared<direra::BoxStoreSettingsBoxes>(store));
  }
  ~Env() {
    direra::InstalledSettingsBoxSource::set(nullptr);
    store.closeAll();
    std::filesystem::remove_all(dir);
  }
  rt::EventLoop loop;
  boxstore::BoxStore store;
  std::filesystem::path dir;
};

void BM_GetSetting100k(benchmark::State& state) {
  Env env;
  auto& m = direra::direraSettingsManager();
  env.loop.runUntil(m.saveSetting<int64_t>(DireraSettingType::streakGoal, 7));
  for (auto _ : state) {
    int64_t sum = 0;
    for (int i = 0; i < 100000; ++i) sum += m.getSetting<int64_t>(DireraSettingType::streakGoal);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_GetSetting100k)->Unit(benchmark::kMillisecond);

void BM_SaveSetting10k(benchmark::State& state) {
  Env env;
  auto& m = direra::direraSettingsManager();
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) env.loop.runUntil(m.saveSetting<int64_t>(DireraSettingType::streakGoal, i));
  }
}
BENCHMARK(BM_SaveSetting10k)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
