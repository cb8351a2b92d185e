#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "lib/logging/firebase_crashlytics_api.h"
#include "lib/logging/log.h"
#include "platform/cloud/crash_reporter.h"
#include "platform/foundation/get_it.h"
#include "test/support/log_capture.h"

namespace direra {
namespace {

// Counts records by their message "t<thread> <n>" without keeping them.
class CountingHandler : public vexa::Handler {
 public:
  static constexpr int kThreads = 8;
  static constexpr int kPerThread = 10'000;

  CountingHandler() : _seen(kThreads * kPerThread) {}

  void log(const vexa::LogEntry& entry) override {
    const size_t t = entry.message.find('t');
    const size_t space = entry.message.find(' ', t);
    if (t == std::string::npos || space == std::string::npos) {
      ++_foreign;
      return;
    }
    const int thread = std::stoi(entry.message.substr(t + 1, space - t - 1));
    const int n = std::stoi(entry.message.substr(space + 1));
    _seen[thread * kPerThread + n].fetch_add(1, std::memory_order_relaxed);
    if (entry.level == vexa::LogLevel::warning) _warnings.fetch_add(1);
    // Warnings capture the stack on the logging thread; whatever frames they keep are never the engine's.
    if (entry.stackFrames) {
      for (const auto& frame : *entry.stackFrames) {
        if (frame.filePath.starts_with("package:vexa/")) _engineFrames.fetch_add(1);
      }
    }
  }
  std::string_view typeName() const override { return "CountingHandler"; }
  std::string_view sinkTypeName() const override { return "CounterSink"; }

  int timesSeen(int index) const { return _seen[index].load(); }
  int warnings() const { return _warnings.load(); }
  int engineFrames() const { return _engineFrames.load(); }
  int foreign() const { return _foreign.load(); }

 private:
  std::vector<std::atomic<int>> _seen;
  std::atomic<int> _warnings{0};
  std::atomic<int> _engineFrames{0};
  std::atomic<int> _foreign{0};
};

TEST(LoggerConcurrency, EightThreadsLoggingReachTheHandlerExactlyOnceEach) {
  Logger::ensureVexaConfigured();
  const auto previous = vexa::LoggerCache::configOf("app")->handlers.value();
  auto counter = std::make_shared<CountingHandler>();
  vexa::Logger::configure("app", {counter});
  cloud::CrashReporter::instance().clear();
  foundation::getIt.unregister<FirebaseCrashlyticsAPI>();
  foundation::getIt.registerSingleton(FirebaseCrashlyticsAPI::boundTo(cloud::CrashReporter::instance()));

  std::atomic<bool> go{false};
  std::atomic<bool> done{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < CountingHandler::kThreads; ++t) {
    threads.emplace_back([t, &go] {
      while (!go.load()) std::this_thread::yield();
      const std::string tag = "Worker " + std::to_string(t % 3);
      for (int n = 0; n < CountingHandler::kPerThread; ++n) {
        const std::string message = "t" + std::to_string(t) + " " + std::to_string(n);
        if (n % 1000 == 0) {
          Logger::w(message, tag);
        } else {
          Logger::i(message, tag);
        }
      }
    });
  }
  // Configuration changes elsewhere in the tree while the workers log.
  std::thread configurer([&go, &done] {
    while (!go.load()) std::this_thread::yield();
    auto spare = std::make_shared<test_support::RecordingHandler>();
    for (int i = 0; !done.load(); ++i) {
      vexa::Logger::configure("concurrency_side", {spare}, i % 2 == 0);
      vexa::Logger::get("concurrency_side.n" + std::to_string(i % 50));
    }
  });
  go = true;
  for (auto& thread : threads) thread.join();
  done = true;
  configurer.join();

  int missing = 0, duplicated = 0;
  for (int i = 0; i < CountingHandler::kThreads * CountingHandler::kPerThread; ++i) {
    const int seen = counter->timesSeen(i);
    missing += seen == 0;
    duplicated += seen > 1;
  }
  EXPECT_EQ(missing, 0);
  EXPECT_EQ(duplicated, 0);
  EXPECT_EQ(counter->foreign(), 0);
  EXPECT_EQ(counter->warnings(), CountingHandler::kThreads * CountingHandler::kPerThread / 1000);
  EXPECT_EQ(counter->engineFrames(), 0);
  // The crash log keeps its most recent lines only.
  EXPECT_FALSE(cloud::CrashReporter::instance().logLines().empty());

  foundation::getIt.unregister<FirebaseCrashlyticsAPI>();
  cloud::CrashReporter::instance().clear();
  vexa::Logger::configure("app", previous);
}

}  // namespace
}  // namespace direra
