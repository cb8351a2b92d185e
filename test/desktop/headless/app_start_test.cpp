// The app started the way the desktop host starts it, on fake time, with a temporary data folder and
// environment file.
#include "desktop/app_start.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <variant>

#include "desktop/lifecycle_ladder.h"
#include "lib/app/direra_main.h"
#include "lib/app/global_navigator_key.h"
#include "lib/app/startup/app_init_step_recorder.h"
#include "lib/app/startup/launch_sequence.h"
#include "lib/app/startup/local_stores_gate.h"
#include "lib/model/settings/direra_settings_manager.h"
#include "platform/host/launch_arguments.h"
#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/routes.h"
#include "platform/ui/widgets/text.h"
#include "test/support/log_capture.h"
#include "test/support/scripted_launch_neighbours.h"

namespace direra {
namespace {

namespace fs = std::filesystem;

class AppStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("direra_app_start_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "direra.env") << "SECURE_SETTINGS_KEY=" << std::string(64, 'c') << "\n";
    useEnvironmentFile(dir / "direra.env");
    resetAppProcessForTesting();
  }
  void TearDown() override {
    resetAppProcessForTesting();
    host::setLaunchArguments({});
    fs::remove_all(dir);
  }
  void useEnvironmentFile(const fs::path& file) {
    host::setLaunchArguments(host::parseLaunchArguments(
        {"direraEnvFile=" + file.string(), "direraDataDir=" + (dir / "data").string()}));
  }
  std::exception_ptr start(ui::testing::WidgetTester& tester) {
    auto error = tester.runAsync(desktop::startApp());
    tester.pump();
    return error;
  }

  fs::path dir;
  testing::ScopedLaunchNeighbours neighbours;
  test_support::LogCapture logs;
};

TEST_F(AppStartTest, EveryStepIsRecordedInOrder) {
  ui::testing::WidgetTester tester;
  ASSERT_EQ(start(tester), nullptr);
  std::vector<std::string> expected = {"registerAllDireraObjects", "prepareDireraAppHive"};
  for (const auto& item : initializeBeforeAppSteps(LocalStoresLaunchPlan{})) {
    if (auto* step = std::get_if<PerfMonitoredStep>(&item)) expected.push_back(step->name());
    else for (const auto& member : std::get<std::vector<PerfMonitoredStep>>(item)) expected.push_back(member.name());
  }
  std::vector<std::string> recorded;
  for (const auto& result : AppInitStepRecorder::current()->results()) recorded.push_back(result->name);
  EXPECT_EQ(recorded, expected);
  EXPECT_EQ(expected.size(), 2u + 58u + 1u + 3u);  // the two parallel groups' extra members
}

TEST_F(AppStartTest, SecureSettingsSurviveARestartAndLogsCarryTheAccountId) {
  {
    ui::testing::WidgetTester tester;
    ASSERT_EQ(start(tester), nullptr);
    tester.runAsync(direraSettingsManager().saveSetting<std::string>(DireraSettingType::accountId, "acct-e2e"));
    tester.pump();
    Logger::i("after the save", "E2E");
    auto records = logs.handler->recordsContaining("after the save");
    ASSERT_EQ(records.size(), 1u);
    ASSERT_TRUE(records[0].context.has_value());
    EXPECT_EQ(records[0].context->at("accountId"), "acct-e2e");
  }
  resetAppProcessForTesting();
  ui::testing::WidgetTester tester;
  ASSERT_EQ(start(tester), nullptr);
  EXPECT_EQ(direraSettingsManager().getSetting<std::string>(DireraSettingType::accountId), "acct-e2e");
  // Encrypted under the file's key: the box file never holds the text as written.
  bool found = false;
  for (const auto& entry : fs::recursive_directory_iterator(dir / "data")) {
    if (entry.path().filename() != "securesettings.hive") continue;
    found = true;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find("acct-e2e"), std::string::npos);
  }
  EXPECT_TRUE(found);
}

TEST_F(AppStartTest, EscapePopsAPushedRouteAndAMinimiseGoesThroughHiddenToPaused) {
  ui::testing::WidgetTester tester;
  ASSERT_EQ(start(tester), nullptr);
  auto* navigator = globalNavigatorKey()->currentState();
  ASSERT_NE(navigator, nullptr);
  rt::unawaited(navigator->push(ui::PlatformPageRoute::create(
      {.builder = [](ui::BuildContext&) -> ui::WidgetRef { return ui::Text("pushed"); }})));
  tester.pumpAndSettle();
  EXPECT_EQ(tester.routeStack().size(), 2u);
  tester.sendKeyEvent("Escape");
  tester.pumpAndSettle();
  EXPECT_EQ(tester.routeStack().size(), 1u);

  desktop::moveAppLifecycleTo(ui::AppLifecycleState::resumed);
  std::vector<ui::AppLifecycleState> seen;
  auto& lifecycle = ui::AppLifecycle::instance();
  auto listener = lifecycle.addListener([&] { seen.push_back(*lifecycle.value()); });
  desktop::moveAppLifecycleTo(ui::AppLifecycleState::paused);
  lifecycle.removeListener(listener);
  EXPECT_EQ(seen, (std::vector<ui::AppLifecycleState>{ui::AppLifecycleState::inactive, ui::AppLifecycleState::hidden,
                                                       ui::AppLifecycleState::paused}));
  desktop::moveAppLifecycleTo(ui::AppLifecycleState::resumed);
}

TEST_F(AppStartTest, AMissingEnvironmentFileStopsStartUpNamingTheFile) {
  useEnvironmentFile(dir / "nowhere.env");
  ui::testing::WidgetTester tester;
  auto error = start(tester);
  ASSERT_NE(error, nullptr);
  EXPECT_NE(rt::describeError(error).find((dir / "nowhere.env").string()), std::string::npos);
  EXPECT_EQ(AppInitStepRecorder::current(), nullptr);
}

}  // namespace
}  // namespace direra
