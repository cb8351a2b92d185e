// Start-up, headless: from the library's entry point to the first frame of the root, with an empty data folder
// and with a data folder of 100 boxes holding 500,000 small records; beside it, the box initializer's open pass
// alone on the same folder. Targets: under 300 ms empty; with data, no more than 1.3 times the open pass. Run in
// a Release build:
//   ./dev bench startup
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_box_records.h"
#include "lib/app/direra_main.h"
#include "lib/app/startup/launch_neighbours.h"
#include "lib/config/app_config.h"
#include "lib/data/hive/hive_initializer.h"
#include "lib/data/hive/secure_settings_key.h"
#include "lib/data/marlune/marlune_data_storage_registry.h"
#include "lib/logging/handler/handler.h"
#include "lib/logging/log.h"
#include "lib/logging/logger/logger.h"
#include "platform/os/path_provider.h"
#include "platform/runtime/event_loop.h"
#include "platform/ui/testing/widget_tester.h"

namespace {

namespace fs = std::filesystem;

using bench::BenchRecordAdapter;
using bench::benchBoxName;
constexpr int kBoxes = bench::kLaunchBoxes;
const std::string kSecureKey(64, 'b');

// Start-up logs at info; the console would be most of what is measured.
class DiscardingHandler final : public direra::vexa::Handler {
 public:
  void log(const direra::vexa::LogEntry&) override {}
  void flush() override {}
  void dispose() override {}
  std::string_view typeName() const override { return "DiscardingHandler"; }
  std::string_view sinkTypeName() const override { return "None"; }
};

fs::path makeTempDir(const char* name) {
  std::string pattern = (fs::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

struct Workspace {
  fs::path root = makeTempDir("direra-bench-startup");
  fs::path envFile = root / "direra.env";
  fs::path withData = root / "with-data";
  Workspace() {
    std::ofstream(envFile) << direra::kSecureSettingsKeyName << "=" << kSecureKey << "\n";
    direra::Logger::ensureVexaConfigured();
    direra::vexa::Logger::configure("app", {std::make_shared<DiscardingHandler>()});
    // The 500,000 records, written once, in the documents folder the path provider gives.
    bench::writeLaunchBoxes(os::DirectoryPathProvider(withData).documentsDirectory());
  }
  ~Workspace() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

Workspace& workspace() {
  static Workspace w;
  return w;
}

void registerBenchBoxes() {
  auto initializer = direra::HiveInitializer::instance();
  for (int b = 0; b < kBoxes; ++b) initializer->registerHiveBox(benchBoxName(b));
}

// The bench boxes join the app's registered boxes after the store is prepared and before the open pass, where
// the app's own record types' boxes join: the device-screen step runs between the two.
class BenchBoxesJoin final : public direra::DeviceScreen {
 public:
  rt::Future<void> initializeDeviceScreen() override {
    registerBenchBoxes();
    return rt::Future<void>::value();
  }
};

// A new process whose box store reads the bench records.
void freshProcess(bool withBenchBoxes) {
  direra::resetAppProcessForTesting();
  direra::InstalledDeviceScreen::set(withBenchBoxes ? std::make_shared<BenchBoxesJoin>() : nullptr);
  if (withBenchBoxes) direra::hiveBoxStore()->registerAdapter(std::make_shared<BenchRecordAdapter>());
}

void startUp(benchmark::State& state, bool withData) {
  auto& w = workspace();
  size_t opened = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::path data = withData ? w.withData : makeTempDir("direra-bench-empty");
    freshProcess(withData);
    auto tester = std::make_unique<ui::testing::WidgetTester>();
    state.ResumeTiming();
    auto error = tester->runAsync(direra::direraMain({.environmentFile = w.envFile, .dataDirectory = data}));
    tester->pump();  // the root's first frame
    state.PauseTiming();
    if (error || !tester->binding().firstFrameDrawn()) state.SkipWithError("start-up did not reach the root");
    opened = direra::HiveInitializer::instance()->getAllOpenHiveBoxes().size();
    tester.reset();
    direra::hiveBoxStore()->closeAll();
    if (!withData) fs::remove_all(data);
    state.ResumeTiming();
  }
  direra::resetAppProcessForTesting();
  direra::InstalledDeviceScreen::set(nullptr);
  state.counters["boxes_open"] = static_cast<double>(opened);
}

// The peer: preparing the box store and opening every box of the same folder, nothing else.
void openPassAlone(benchmark::State& state) {
  auto& w = workspace();
  rt::EventLoop loop;
  size_t opened = 0;
  for (auto _ : state) {
    state.PauseTiming();
    freshProcess(true);
    os::setPathProvider(std::make_shared<os::DirectoryPathProvider>(w.withData));
    direra::InstalledAppConfig::set(std::make_shared<direra::EnvironmentConfig>(
        std::map<std::string, std::string, std::less<>>{{std::string(direra::kSecureSettingsKeyName), kSecureKey}}));
    direra::MarluneDataStorageRegistry::resetRegistry();
    state.ResumeTiming();
    loop.runUntil(direra::prepareDireraAppHive());
    registerBenchBoxes();
    loop.runUntil(direra::openDireraAppHiveBoxes({}));
    state.PauseTiming();
    opened = direra::HiveInitializer::instance()->getAllOpenHiveBoxes().size();
    direra::hiveBoxStore()->closeAll();
    state.ResumeTiming();
  }
  direra::resetAppProcessForTesting();
  state.counters["boxes_open"] = static_cast<double>(opened);
}

void BM_StartupEmptyDataFolder(benchmark::State& state) { startUp(state, false); }
void BM_StartupWithData(benchmark::State& state) { startUp(state, true); }
void BM_HiveOpenPassSameFolder(benchmark::State& state) { openPassAlone(state); }

BENCHMARK(BM_StartupEmptyDataFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupWithData)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HiveOpenPassSameFolder)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
