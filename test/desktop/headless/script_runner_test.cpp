// Scripted runs against a small app: input and device commands reach it, waits draw a frame every 1/60 s,
// screenshots are the same bytes on every run, and a failure names its line and leaves failure.png; the command
// line stops bad arguments and bad scripts before anything runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/headless/headless.h"
#include "desktop/headless/script_runner.h"
#include "platform/host/launch_arguments.h"
#include "platform/ui/widgets/app.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/gesture_detector.h"
#include "platform/ui/widgets/list_view.h"
#include "platform/ui/widgets/navigator.h"
#include "platform/ui/widgets/routes.h"
#include "platform/ui/widgets/text.h"
#include "platform/ui/widgets/ticker_provider.h"
#include "test/support/fake_text_input.h"

namespace desktop::headless {
namespace {

namespace fs = std::filesystem;
using namespace ui;

// Records the elapsed time of every frame it sees for its first 100 ms, then stops asking for frames.
UI_STATEFUL_WIDGET(FrameRecorder, {
  std::shared_ptr<std::vector<int64_t>> frames;
});

class FrameRecorderState : public TickerProviderStateMixin<StateOf<FrameRecorder>> {
 public:
  void initState() override {
    TickerProviderStateMixin<StateOf<FrameRecorder>>::initState();
    _ticker = createTicker([this](rt::Duration elapsed) {
      widget().args.frames->push_back(elapsed.inMicroseconds());
      if (elapsed >= rt::Duration::milliseconds(100)) _ticker->stop();
    });
    rt::unawaited(_ticker->start());
  }
  void dispose() override {
    _ticker->dispose();
    TickerProviderStateMixin<StateOf<FrameRecorder>>::dispose();
  }
  WidgetRef build(BuildContext&) override { return SizedBox({}); }

 private:
  std::unique_ptr<Ticker> _ticker;
};
UI_CREATE_STATE(FrameRecorder)

std::string describe(const MediaQueryData& m) {
  std::ostringstream s;
  s << (m.platformBrightness == Brightness::dark ? "dark" : "light") << " " << m.size.width << "x" << m.size.height
    << " text " << m.textScaleFactor() << (m.disableAnimations && m.reduceMotion ? " reduced" : " full");
  return s.str();
}

WidgetRef openButton() {
  return Builder({.builder = [](BuildContext& context) -> WidgetRef {
    auto open = [&context] {
      rt::unawaited(Navigator::of(context).push(PlatformPageRoute::create(
          {.settings = {.name = "/details"}, .builder = [](BuildContext&) -> WidgetRef { return Center({.child = Text("Details")}); }})));
    };
    return Semantics({.key = ValueKey("open"),
                      .identifier = "home.open",
                      .child = GestureDetector({.onTap = open, .child = SizedBox({.height = 40, .child = Text("Open")})})});
  }});
}

// A home page with the platform data as text, a button that opens a details page, and a list of 40 rows.
WidgetRef testApp(std::shared_ptr<std::vector<int64_t>> frames = std::make_shared<std::vector<int64_t>>()) {
  auto home = Builder({.builder = [frames](BuildContext& context) -> WidgetRef {
    return ColoredBox(
        {.color = Color(0xFFFFFFFF),
         .child = Column({.children = {SizedBox({.height = 40, .child = Text(describe(MediaQuery::of(context)))}),
                                       FrameRecorder({.frames = frames}), openButton(),
                                       Expanded({.child = ListView::builder({.itemCount = 40, .itemBuilder = [](BuildContext&, int i) -> WidgetRef {
                                                   return SizedBox({.height = 50, .child = Text("row " + std::to_string(i))});
                                                 }})})}})});
  }});
  return App({.home = home});
}

class ScriptRunnerTest : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("direra_headless_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  void SetUp() override { fs::remove_all(dir); }
  void TearDown() override { fs::remove_all(dir); }

  RunResult run(const std::string& source, WidgetRef root = testApp(), fs::path out = {}) {
    RunOptions options;
    options.outDir = out.empty() ? dir / "out" : out;
    return runScript(parseScript(source, "t.script"), std::move(root), options);
  }
  static std::string bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(ScriptRunnerTest, TapsKeysAndBackDriveTheApp) {
  const char* script = R"(
expect "Open"
tap "Open"
settle
expect "Details"
expect-none "Open"
key Escape
settle
expect-none "Details"
tap #home.open
settle
back
settle
tap key:open
settle
key Alt+ArrowLeft
settle
tap 187 60
settle
expect "Details"
)";
  RunResult r = run(script);
  EXPECT_EQ(r.exitCode, 0) << r.message;
}

TEST_F(ScriptRunnerTest, ScrollDragAndFlingMoveTheList) {
  // Rows are 50 high from y 80; the list keeps 250 beyond its edges built, so a row gone is one moved further.
  RunResult r = run(R"(
scroll 100 400 600
expect-none "row 0"
scroll 100 400 -600
expect "row 0"
drag 100 600 0 -500
settle
expect-none "row 2"
scroll 100 400 -5000
expect "row 0"
drag 100 600 0 -500 1000ms
settle
expect-none "row 2"
scroll 100 400 -5000
fling 100 700 0 -500
settle
expect-none "row 9"
)");
  EXPECT_EQ(r.exitCode, 0) << r.message;
}

TEST_F(ScriptRunnerTest, DeviceCommandsChangeWhatTheTreeSees) {
  RunResult r = run(R"(
expect "light 375x812 text 1 full"
brightness dark
textscale 1.3
motion reduced
resize 800 600
expect "dark 800x600 text 1.3 reduced"
brightness light
motion full
expect "light 800x600 text 1.3 full"
screenshot wide
)");
  EXPECT_EQ(r.exitCode, 0) << r.message;
  Image shot = Image::load((dir / "out" / "wide.png").string());
  EXPECT_EQ(shot.width(), 2400);
  EXPECT_EQ(shot.height(), 1800);
}

TEST_F(ScriptRunnerTest, WaitDrawsAFrameEverySixtiethOfASecond) {
  auto frames = std::make_shared<std::vector<int64_t>>();
  RunResult r = run("wait 100ms\nwait 50ms\n", testApp(frames));
  EXPECT_EQ(r.exitCode, 0) << r.message;
  EXPECT_EQ(*frames, (std::vector<int64_t>{0, 16666, 33333, 50000, 66666, 83333, 100000}));
}

TEST_F(ScriptRunnerTest, TypeCommitsThroughTheTextInputService) {
  direra::testing::ScopedFakeTextInput input;
  RunResult r = run("type \"héllo\"\ntype \"👍🏽\"\n");
  EXPECT_EQ(r.exitCode, 0) << r.message;
  ASSERT_EQ(input->commits.size(), 2u);
  EXPECT_EQ(input->commits[0], u"héllo");
  EXPECT_EQ(input->commits[1].size(), 4u);
}

TEST_F(ScriptRunnerTest, ScreenshotsAreTheSameBytesOnEveryRun) {
  const char* script = "tap \"Open\"\nwait 150ms\nscreenshot mid\nsettle\nscreenshot details\n";
  ASSERT_EQ(run(script, testApp(), dir / "a").exitCode, 0);
  ASSERT_EQ(run(script, testApp(), dir / "b").exitCode, 0);
  for (const char* name : {"mid.png", "details.png"}) {
    SCOPED_TRACE(name);
    std::string a = bytes(dir / "a" / name);
    EXPECT_GT(a.size(), 1000u);
    EXPECT_EQ(a, bytes(dir / "b" / name));
  }
  // Halfway through the page transition is not the settled page.
  EXPECT_NE(bytes(dir / "a" / "mid.png"), bytes(dir / "a" / "details.png"));
}

TEST_F(ScriptRunnerTest, AFailureNamesItsLineKeepsScreenshotsAndSavesTheFrame) {
  struct Case {
    const char* failing;
    const char* message;
  };
  const Case cases[] = {
      {"expect \"Nowhere\"", "t.script:3: expected \"Nowhere\" on screen; texts on screen: "},
      {"expect-none \"Open\"", "t.script:3: expected no \"Open\" on screen, found 1"},
      {"tap \"Nowhere\"", "t.script:3: Expected exactly one match for text \"Nowhere\", found 0"},
      {"tap #nowhere", "t.script:3: Expected exactly one match"},
      {"longpress key:nowhere", "t.script:3: Expected exactly one match"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failing);
    fs::remove_all(dir);
    RunResult r = run(std::string("screenshot before\n# then\n") + c.failing + "\nscreenshot after\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.message.starts_with(c.message)) << r.message;
    EXPECT_TRUE(fs::exists(dir / "out" / "before.png"));
    EXPECT_TRUE(fs::exists(dir / "out" / "failure.png"));
    EXPECT_FALSE(fs::exists(dir / "out" / "after.png"));
  }
}

TEST_F(ScriptRunnerTest, AnAppErrorFailsTheCommandThatCausedIt) {
  auto root = App({.home = Builder({.builder = [](BuildContext&) -> WidgetRef {
                     return GestureDetector({.onTap = [] { throw std::runtime_error("tap handler broke"); },
                                             .child = SizedBox({.width = 100, .height = 100, .child = Text("Break")})});
                   }})});
  RunResult r = run("settle\ntap \"Break\"\n", root);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.message.starts_with("t.script:2: the app threw: ")) << r.message;
  EXPECT_NE(r.message.find("tap handler broke"), std::string::npos) << r.message;
}

TEST_F(ScriptRunnerTest, SettleGivesUpOnAnEndlessAnimation) {
  auto root = App({.home = Builder({.builder = [](BuildContext&) -> WidgetRef {
                     return FrameRecorder({.frames = std::make_shared<std::vector<int64_t>>()});
                   }})});
  // The recorder asks for frames for 100 ms: longer than this limit.
  RunOptions options;
  options.outDir = dir / "out";
  options.settleLimit = rt::Duration::milliseconds(50);
  RunResult r = runScript(parseScript("settle\n", "t.script"), root, options);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.message.starts_with("t.script:1: still drawing frames after 50 ms")) << r.message;
}

class HeadlessCommandLineTest : public ScriptRunnerTest {
 protected:
  fs::path writeScript(const std::string& source) {
    fs::create_directories(dir);
    fs::path p = dir / "s.script";
    std::ofstream(p) << source;
    return p;
  }
  int runHeadless(std::vector<std::string> args) {
    err.str("");
    return desktop::runHeadless(args, err);
  }
  std::ostringstream err;
};

TEST_F(HeadlessCommandLineTest, StartsTheAppAndShowsItsRoot) {
  fs::create_directories(dir);
  std::ofstream(dir / "direra.env") << "SECURE_SETTINGS_KEY=" << std::string(64, 'a') << "\n";
  host::setLaunchArguments(host::parseLaunchArguments(
      {"direraEnvFile=" + (dir / "direra.env").string(), "direraDataDir=" + (dir / "data").string()}));
  fs::path script = writeScript("settle\nscreenshot home\n");
  EXPECT_EQ(runHeadless({"--headless", "--script", script.string(), "--out", (dir / "out").string(), "--scale", "1",
                         "--size", "320x480", "--start", "2024-03-01T09:30", "direraDataDir=ignored-here"}),
            0)
      << err.str();
  Image shot = Image::load((dir / "out" / "home.png").string());
  EXPECT_EQ(shot.width(), 320);
  EXPECT_EQ(shot.height(), 480);
  // The root's first state: the light theme's plain background, corner to corner.
  for (auto [x, y] : {std::pair{0, 0}, std::pair{160, 240}, std::pair{319, 479}}) {
    EXPECT_EQ(shot.pixelAt(x, y), ThemeData::light().scaffoldBackgroundColor) << x << "," << y;
  }

  // Without its environment file the app does not start, and the run says which file is missing.
  host::setLaunchArguments(host::parseLaunchArguments(
      {"direraEnvFile=" + (dir / "absent.env").string(), "direraDataDir=" + (dir / "data").string()}));
  EXPECT_EQ(runHeadless({"--headless", "--script", script.string(), "--out", (dir / "out2").string()}), 1);
  EXPECT_NE(err.str().find("start-up stopped"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find((dir / "absent.env").string()), std::string::npos) << err.str();
  host::setLaunchArguments({});
}

TEST_F(HeadlessCommandLineTest, ABadScriptStopsBeforeAnythingRuns) {
  fs::path script = writeScript("screenshot first\n\nfrobnicate 3\n");
  EXPECT_EQ(runHeadless({"--headless", "--script", script.string(), "--out", (dir / "out").string()}), 2);
  EXPECT_EQ(err.str(), script.string() + ":3: unknown command \"frobnicate\"\n");
  EXPECT_FALSE(fs::exists(dir / "out"));
}

TEST_F(HeadlessCommandLineTest, BadArgumentsExitWithTwo) {
  fs::path script = writeScript("settle\n");
  std::string out = (dir / "out").string();
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{"--headless"}, "--script and --out are required"},
      {{"--headless", "--script", script.string()}, "--script and --out are required"},
      {{"--headless", "--script", (dir / "missing").string(), "--out", out}, "cannot read"},
      {{"--headless", "--script", script.string(), "--out", out, "--scale", "0"}, "--scale takes"},
      {{"--headless", "--script", script.string(), "--out", out, "--size", "375by812"}, "--size takes"},
      {{"--headless", "--script", script.string(), "--out", out, "--start", "tomorrow"}, "--start takes"},
      {{"--headless", "--script", script.string(), "--out", out, "--verbose", "1"}, "unknown option --verbose"},
      {{"--headless", "--script", script.string(), "--out"}, "--out is not an option that stands alone"},
      {{"--headless", "--script", script.string(), "--out", (script / "sub").string()}, "cannot write to"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(runHeadless(c.args), 2);
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
  }
}

}  // namespace
}  // namespace desktop::headless
