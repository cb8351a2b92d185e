#include "lib/app/direra_main.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "lib/app/app_launch_sequence.h"
#include "lib/app/app_root.h"
#include "lib/app/cloud_setup.h"
#include "lib/config/app_config.h"
#include "lib/data/providers/cloud_document_stores.h"
#include "lib/data/sql/neighbours/preferences_store.h"
#include "lib/util/test_mode/maestro_test_mode.h"
#include "platform/cloud/cloud_apps.h"
#include "platform/cloud/error_reporting.h"
#include "platform/foundation/get_it.h"
#include "platform/host/native_splash.h"
#include "platform/os/path_provider.h"
#include "platform/ui/testing/widget_tester.h"
#include "test/support/log_capture.h"

namespace direra {
namespace {

namespace fs = std::filesystem;

// The launch sequence as a script: each phase succeeds, fails with an error, or never ends.
class ScriptedLaunch final : public AppLaunchSequence {
 public:
  enum class Outcome { succeed, fail, isolationFailure, hang };
  struct Run final : AppLaunchRun {
    explicit Run(ScriptedLaunch& launch) : launch(launch) {}
    static rt::Future<void> play(Outcome outcome) {
      switch (outcome) {
        case Outcome::succeed: return rt::Future<void>::value();
        case Outcome::fail: return rt::Future<void>::error(std::runtime_error("step list failed"));
        case Outcome::isolationFailure: return rt::Future<void>::error(MaestroIsolationException("refusing production"));
        case Outcome::hang: break;
      }
      return rt::Completer<void>().future();
    }
    rt::Future<void> bringUpHiveBeforeApp() override { return play(launch.bringUp); }
    rt::Future<void> initializeBeforeApp() override { return play(launch.initialize); }
    void setInitError(std::exception_ptr error) override { launch.initError = error; }
    void setOverallTimedOut() override { launch.overallTimedOut = true; }
    bool hasInitError() const override { return launch.initError != nullptr; }
    void finish() override { launch.finished = true; }
    rt::Future<void> maybeLogAppInitReport(rt::Duration) override {
      ++launch.reports;
      return rt::Future<void>::value();
    }
    ScriptedLaunch& launch;
  };

  void markLaunchStarted() override { launchMarked = true; }
  std::unique_ptr<AppLaunchRun> beginRun() override { return std::make_unique<Run>(*this); }

  Outcome bringUp = Outcome::succeed;
  Outcome initialize = Outcome::succeed;
  bool launchMarked = false;
  std::exception_ptr initError;
  bool overallTimedOut = false;
  bool finished = false;
  int reports = 0;
};

class EntryPointTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("direra_entry_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    envFile = dir / "direra.env";
    std::ofstream(envFile) << "SECURE_SETTINGS_KEY=" << std::string(64, 'b') << "\nAPI_SERVER_HOST=api.example.test\n";
    previousLaunch = InstalledAppLaunchSequence::set(launch);
    host::NativeSplash::instance().resetForTesting();
    cloud::ErrorReporting::instance().clear();
    clearEndedPerformanceTimersForTesting();
  }
  void TearDown() override {
    InstalledAppLaunchSequence::set(previousLaunch);
    resetAppProcessForTesting();
    fs::remove_all(dir);
  }

  std::exception_ptr start(ui::testing::WidgetTester& tester, fs::path env) {
    auto error = tester.runAsync(direraMain({.environmentFile = std::move(env), .dataDirectory = dir / "data"}));
    tester.pump();
    return error;
  }
  std::vector<std::string> timers() const {
    std::vector<std::string> names;
    for (const auto& t : endedPerformanceTimers()) names.push_back(t.name);
    return names;
  }

  fs::path dir;
  fs::path envFile;
  std::shared_ptr<ScriptedLaunch> launch = std::make_shared<ScriptedLaunch>();
  std::shared_ptr<AppLaunchSequence> previousLaunch;
  test_support::LogCapture logs;
};

TEST_F(EntryPointTest, AHealthyStartShowsTheRootAndRemovesTheSplash) {
  ui::testing::WidgetTester tester;
  EXPECT_EQ(start(tester, envFile), nullptr);
  EXPECT_TRUE(launch->launchMarked);
  EXPECT_TRUE(launch->finished);
  EXPECT_EQ(ui::testing::find::byType<DireraApp>().count(), 1u);
  EXPECT_FALSE(host::NativeSplash::instance().isShown());
  EXPECT_EQ(timers(), (std::vector<std::string>{"app_init", "app_splash_control"}));
  EXPECT_EQ(launch->reports, 1);
  // The environment file is the configuration; the process environment is left alone.
  EXPECT_EQ(appConfigValue("API_SERVER_HOST"), "api.example.test");
  EXPECT_EQ(os::pathProvider()->documentsDirectory(), dir / "data" / "Documents");
}

TEST_F(EntryPointTest, FailedStartUpStillStartsTheAppWithThePlainSplashAndTheReport) {
  launch->bringUp = ScriptedLaunch::Outcome::fail;
  launch->initialize = ScriptedLaunch::Outcome::fail;
  ui::testing::WidgetTester tester;
  EXPECT_EQ(start(tester, envFile), nullptr);
  EXPECT_NE(launch->initError, nullptr);
  EXPECT_EQ(ui::testing::find::byType<DireraApp>().count(), 1u);
  EXPECT_EQ(timers().back(), "app_splash_control");
  EXPECT_EQ(launch->reports, 1);
  std::vector<std::string> appInitErrors;
  for (const auto& record : logs.handler->records()) {
    // The message after the level's emoji.
    if (record.loggerName == "app.legacy.app_init") appInitErrors.push_back(record.message.substr(record.message.find(' ') + 1));
  }
  EXPECT_EQ(appInitErrors, (std::vector<std::string>{"Failed to bring hive up before app", "Failed to initialize"}));
}

TEST_F(EntryPointTest, AnInitialisationThatNeverEndsIsCutOffAfterThirtySeconds) {
  launch->initialize = ScriptedLaunch::Outcome::hang;
  ui::testing::WidgetTester tester;
  auto started = direraMain({.environmentFile = envFile, .dataDirectory = dir / "data"});
  tester.elapse(rt::Duration::seconds(29));
  EXPECT_FALSE(started.isCompleted());
  tester.elapse(rt::Duration::seconds(1));
  ASSERT_TRUE(started.isCompleted());
  tester.pump();
  EXPECT_TRUE(launch->overallTimedOut);
  EXPECT_EQ(launch->initError, nullptr);
  EXPECT_EQ(ui::testing::find::byType<DireraApp>().count(), 1u);
  EXPECT_EQ(logs.handler->recordsContaining("Initialization timed out").size(), 1u);
  EXPECT_EQ(launch->reports, 1);
}

TEST_F(EntryPointTest, OnlyTheTestModesRefusalStopsTheApp) {
  launch->initialize = ScriptedLaunch::Outcome::isolationFailure;
  ui::testing::WidgetTester tester;
  auto error = start(tester, envFile);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(rt::describeError(error), "refusing production");
  EXPECT_EQ(ui::testing::find::byType<DireraApp>().count(), 0u);
  auto unhandled = logs.handler->recordsContaining("refusing production");
  ASSERT_FALSE(unhandled.empty());
  EXPECT_EQ(unhandled.back().loggerName, "app.legacy.unhandled_error");
}

TEST_F(EntryPointTest, AMissingOrEmptyEnvironmentFileEndsTheBodyNamingTheFile) {
  for (bool exists : {false, true}) {
    fs::path file = dir / (exists ? "empty.env" : "absent.env");
    if (exists) std::ofstream(file) << "# only a comment\n";
    ui::testing::WidgetTester tester;
    auto error = start(tester, file);
    ASSERT_NE(error, nullptr);
    std::string text = rt::describeError(error);
    EXPECT_NE(text.find(file.string()), std::string::npos) << text;
    EXPECT_NE(text.find("./dev"), std::string::npos) << text;
    EXPECT_EQ(ui::testing::find::byType<DireraApp>().count(), 0u);
    auto unhandled = logs.handler->recordsContaining(file.string());
    ASSERT_FALSE(unhandled.empty());
    EXPECT_EQ(unhandled.back().loggerName, "app.legacy.unhandled_error");
  }
}

TEST_F(EntryPointTest, ConfigurationValuesNeverReachALogLine) {
  std::ofstream(envFile, std::ios::app) << "SENTRY_DSN=https://secret-dsn-value@example.test/1\nBROKEN LINE secret-line-value\n";
  ui::testing::WidgetTester tester;
  EXPECT_EQ(start(tester, envFile), nullptr);
  for (const auto& record : logs.handler->records()) {
    for (const char* secret : {"secret-dsn-value", "secret-line-value", "bbbbbbbb", "api.example.test"}) {
      EXPECT_EQ(record.message.find(secret), std::string::npos) << record.message;
      EXPECT_EQ(record.errorText.find(secret), std::string::npos) << record.errorText;
    }
  }
}

}  // namespace
}  // namespace direra
