// Cost of one facade call, end to end through the engine, to a handler that drops the record.
#include <benchmark/benchmark.h>

#include "lib/logging/firebase_crashlytics_api.h"
#include "lib/logging/log.h"
#include "lib/logging/logger/logger.h"
#include "platform/cloud/crash_reporter.h"
#include "platform/foundation/get_it.h"

namespace {

using namespace direra;

class DroppingHandler final : public vexa::Handler {
 public:
  void log(const vexa::LogEntry& entry) override { benchmark::DoNotOptimize(entry.message.data()); }
  std::string_view typeName() const override { return "DroppingHandler"; }
  std::string_view sinkTypeName() const override { return "NullSink"; }
};

void routeAppToDroppingHandler() {
  static const bool once = [] {
    Logger::ensureVexaConfigured();
    vexa::Logger::configure("app", {std::make_shared<DroppingHandler>()}, false);
    return true;
  }();
  benchmark::DoNotOptimize(once);
}

void BM_LoggerInfo(benchmark::State& state) {
  routeAppToDroppingHandler();
  for (auto _ : state) Logger::i("Saved the goal", "Save Bullet");
}
BENCHMARK(BM_LoggerInfo)->ThreadRange(1, 8)->UseRealTime();

// The same call with crash reporting registered: the crash-log line is built and kept as well.
void BM_LoggerInfoWithCrashLog(benchmark::State& state) {
  routeAppToDroppingHandler();
  foundation::getIt.unregister<FirebaseCrashlyticsAPI>();
  foundation::getIt.registerSingleton(FirebaseCrashlyticsAPI::boundTo(cloud::CrashReporter::instance()));
  for (auto _ : state) Logger::i("Saved the goal", "Save Bullet");
  foundation::getIt.unregister<FirebaseCrashlyticsAPI>();
  cloud::CrashReporter::instance().clear();
}
BENCHMARK(BM_LoggerInfoWithCrashLog);

// A warning captures and parses the stack to keep two frames.
void BM_LoggerWarning(benchmark::State& state) {
  routeAppToDroppingHandler();
  for (auto _ : state) Logger::w("Slow save", "Save Bullet");
}
BENCHMARK(BM_LoggerWarning);

// Below the logger's level (the engine accepts debug and above): dropped after the configuration look-up.
void BM_EngineCallBelowThreshold(benchmark::State& state) {
  routeAppToDroppingHandler();
  const vexa::Logger logger = vexa::Logger::get("app.legacy.save_bullet");
  for (auto _ : state) logger.log(vexa::LogLevel::trace, "Saved the goal");
}
BENCHMARK(BM_EngineCallBelowThreshold)->ThreadRange(1, 8)->UseRealTime();

}  // namespace
