// The window's behaviour fed through its event path without a display: host keys, screenshots, resizing,
// lifecycle, keys and input-method text.
#include "desktop/window/window_host.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "desktop/desktop_host.h"
#include "lib/channels/host_api_types.h"
#include "platform/host/binary_messenger.h"
#include "platform/host/message_codec.h"
#include "platform/ui/widgets/app.h"
#include "platform/ui/widgets/offscreen_view.h"
#include "platform/ui/widgets/text.h"
#include "test/desktop/window/window_fixtures.h"
#include "test/support/fake_async.h"
#include "test/support/fake_text_input.h"

namespace desktop {
namespace {

using namespace desktop::testing;
using ui::AppLifecycleState;

class WindowHostTest : public ::testing::Test {
 protected:
  void SetUp() override { ui::AppLifecycle::instance().handleAppLifecycleStateChanged(AppLifecycleState::resumed); }
  void TearDown() override { std::filesystem::remove_all(shots); }

  void show(ui::WidgetRef app) {
    binding.runApp(std::move(app));
    frame();
  }
  void frame() {
    binding.scheduler().handleFrame();
    fa.flushMicrotasks();
  }
  void send(const SDL_Event& e) {
    host->handleEvent(e);
    fa.runUntilIdle();
    if (binding.scheduler().hasScheduledFrame() && binding.scheduler().framesEnabled()) frame();
  }
  void press(SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod = KMOD_NONE) {
    send(keyEvent(SDL_KEYDOWN, sym, scancode, mod));
    send(keyEvent(SDL_KEYUP, sym, scancode, mod));
  }

  rt::testing::FakeAsync fa;
  ui::WidgetsBinding binding{ui::WidgetsBinding::Options{.automaticFrames = false}};
  std::filesystem::path shots = std::filesystem::temp_directory_path() / ("direra_shots_" + std::to_string(::getpid()));
  std::unique_ptr<WindowHost> host =
      std::make_unique<WindowHost>(binding, WindowHost::Options{.scale = 2, .screenshotDir = shots});
  std::shared_ptr<ui::MediaQueryData> seen = std::make_shared<ui::MediaQueryData>();
};

TEST_F(WindowHostTest, TheWindowGivesThePhonesScreenAtItsScale) {
  show(mediaRecorder(seen));
  EXPECT_EQ(seen->size, ui::Size(375, 812));
  EXPECT_EQ(seen->devicePixelRatio, 2);
  EXPECT_EQ(seen->viewPadding, ui::EdgeInsets::fromLTRB(0, 44, 0, 34));
  EXPECT_EQ(seen->padding, seen->viewPadding);
  EXPECT_EQ(host->frame().width(), 750);
  EXPECT_EQ(host->frame().height(), 1624);
}

TEST_F(WindowHostTest, HostKeysChangeWhatMediaQueryReports) {
  struct Case {
    const char* what;
    std::vector<SDL_Keycode> keys;
    std::function<bool(const ui::MediaQueryData&)> holds;
  };
  const Case cases[] = {
      {"F2 turns dark", {SDLK_F2}, [](auto& d) { return d.platformBrightness == ui::Brightness::dark; }},
      {"F2 twice is light again", {SDLK_F2, SDLK_F2}, [](auto& d) { return d.platformBrightness == ui::Brightness::light; }},
      {"F4 twice is 1.2", {SDLK_F4, SDLK_F4}, [](auto& d) { return d.textScaleFactor() == 1.2; }},
      {"F3 is 0.9", {SDLK_F3}, [](auto& d) { return d.textScaleFactor() == 0.9; }},
      {"F3 stops at 0.8", {SDLK_F3, SDLK_F3, SDLK_F3, SDLK_F3}, [](auto& d) { return d.textScaleFactor() == 0.8; }},
      {"F4 stops at 2.0",
       {SDLK_F4, SDLK_F4, SDLK_F4, SDLK_F4, SDLK_F4, SDLK_F4, SDLK_F4, SDLK_F4, SDLK_F4, SDLK_F4},
       [](auto& d) { return d.textScaleFactor() == 2.0; }},
      {"F5 is back to 1.0", {SDLK_F4, SDLK_F4, SDLK_F5}, [](auto& d) { return d.textScaleFactor() == 1.0; }},
      {"F6 reduces motion", {SDLK_F6}, [](auto& d) { return d.disableAnimations && d.reduceMotion; }},
      {"F6 twice restores it", {SDLK_F6, SDLK_F6}, [](auto& d) { return !d.disableAnimations && !d.reduceMotion; }},
  };
  show(mediaRecorder(seen));
  ui::MediaQueryData start = *seen;
  for (const auto& c : cases) {
    binding.setPlatformData(start);
    frame();
    for (SDL_Keycode key : c.keys) press(key, SDL_GetScancodeFromKey(key));
    EXPECT_TRUE(c.holds(*seen)) << c.what;
    EXPECT_EQ(seen->size, start.size) << c.what;
  }
}

TEST_F(WindowHostTest, HostKeysNeverReachTheAppAndOtherKeysDo) {
  show(mediaRecorder(seen));
  std::vector<std::string> keys;
  binding.keyboard().addHandler([&](const ui::KeyEvent& e) {
    keys.push_back(e.logicalKey);
    return true;
  });
  press(SDLK_a, SDL_SCANCODE_A);
  press(SDLK_F2, SDL_SCANCODE_F2);
  // With a modifier it is not the host's.
  press(SDLK_F2, SDL_SCANCODE_F2, KMOD_LCTRL);
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "a", "F2", "F2"}));
  EXPECT_EQ(seen->platformBrightness, ui::Brightness::dark);
}

TEST_F(WindowHostTest, TheScreenshotKeyWritesThePngOfTheFrameAtDevicePixels) {
  using namespace ui;
  auto tree = [] {
    return App({.home = Container({.color = Color(0xFF2E7D32),
                                   .child = Center({.child = Text("Shot", {.style = {.fontSize = 30}})})})});
  };
  show(tree());
  std::vector<std::string> printed;
  host->print = [&](const std::string& line) { printed.push_back(line); };
  press(SDLK_F7, SDL_SCANCODE_F7);
  ASSERT_EQ(printed.size(), 1u);
  std::string path = printed[0].substr(printed[0].find(": ") + 2);
  EXPECT_EQ(std::filesystem::path(path).parent_path(), shots);
  EXPECT_EQ(std::filesystem::path(path).extension(), ".png");
  Image shot = Image::load(path);
  EXPECT_EQ(shot.width(), 750);
  EXPECT_EQ(maxChannelDifference(shot, host->frame().toImage()), 0);

  OffscreenView offscreen(tree(), {.logicalSize = Size(375, 812), .devicePixelRatio = 2,
                                   .media = windowMediaData({}, Size(375, 812), 2, WindowOptions{}.viewPadding)});
  offscreen.drawFrame();
  EXPECT_LE(maxChannelDifference(shot, offscreen.toImage()), 2);
  // A second one in the same millisecond does not overwrite the first.
  press(SDLK_F7, SDL_SCANCODE_F7);
  press(SDLK_F7, SDL_SCANCODE_F7);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shots), std::filesystem::directory_iterator()), 3);
}

TEST_F(WindowHostTest, ResizingChangesTheSizeAndTellsTheShortestSideOncePerChange) {
  auto messenger = std::make_shared<host::LocalMessenger>();
  host::DesktopHost desktopHost(messenger);
  std::vector<double> told;
  messenger->setMessageHandler(
      host::hostApiChannelName(direra::host_api::kDeviceScreenEvents, "onDeviceShortestSideChanged"),
      [&](const std::optional<host::Bytes>& message, host::BinaryReply reply) {
        auto args = host::decodeMessage(*message);
        told.push_back(*(*args.getIf<host::EncodableList>())[0].getIf<double>());
        reply(host::encodeMessage(host::EncodableList{}));
      });
  host = std::make_unique<WindowHost>(binding, WindowHost::Options{.scale = 2, .desktopHost = &desktopHost});
  show(mediaRecorder(seen));

  send(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 2000, 1624));
  EXPECT_EQ(seen->size, ui::Size(1000, 812));
  EXPECT_EQ(seen->devicePixelRatio, 2);
  EXPECT_EQ(told, std::vector<double>{812});
  EXPECT_EQ(host->frame().width(), 2000);
  // Wider still: the shortest side stays.
  send(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 2200, 1624));
  EXPECT_EQ(seen->size, ui::Size(1100, 812));
  EXPECT_EQ(told, std::vector<double>{812});
  send(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 750, 1624));
  EXPECT_EQ(told, (std::vector<double>{812, 375}));
  send(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 2000, 1700));
  // The host's answer follows the window.
  auto reply = fa.run(messenger->send(host::hostApiChannelName(direra::host_api::kDeviceScreen, "getDeviceShortestSide"), std::nullopt));
  ASSERT_TRUE(reply);
  EXPECT_EQ(host::decodeMessage(*reply), host::EncodableValue(host::EncodableList{850.0}));
}

TEST_F(WindowHostTest, FocusMinimisingAndClosingAreLifecycleStates) {
  std::vector<AppLifecycleState> states;
  auto& lifecycle = ui::AppLifecycle::instance();
  auto id = lifecycle.addListener([&] { states.push_back(lifecycle.value()); });
  int closes = 0;
  host->onClose = [&] { ++closes; };
  show(mediaRecorder(seen));
  using S = AppLifecycleState;

  send(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_EQ(states, (std::vector<S>{S::inactive}));
  states.clear();
  send(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
  EXPECT_EQ(states, (std::vector<S>{S::hidden, S::paused}));
  EXPECT_FALSE(binding.scheduler().framesEnabled());
  states.clear();
  send(windowEvent(SDL_WINDOWEVENT_RESTORED));
  EXPECT_EQ(states, (std::vector<S>{S::hidden, S::inactive, S::resumed}));
  EXPECT_TRUE(binding.scheduler().framesEnabled());
  states.clear();
  send(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_TRUE(states.empty());
  send(windowEvent(SDL_WINDOWEVENT_CLOSE));
  EXPECT_EQ(states, (std::vector<S>{S::inactive, S::hidden, S::paused, S::detached}));
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(host->closed());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  send(quit);
  EXPECT_EQ(closes, 1);
  lifecycle.removeListener(id);
}

TEST_F(WindowHostTest, InputMethodTextReachesTheServiceInUtf16AndTextInputFollowsTheClient) {
  direra::testing::ScopedFakeTextInput input;
  std::vector<bool> active;
  std::vector<SDL_Rect> rects;
  host->onTextInputActive = [&](bool on) { active.push_back(on); };
  host->onTextInputRect = [&](SDL_Rect r) { rects.push_back(r); };
  show(mediaRecorder(seen));
  EXPECT_TRUE(active.empty());

  input->clientAttached = true;
  input->caret = ui::Rect::fromLTWH(10, 20, 2, 18);
  frame();
  EXPECT_EQ(active, std::vector<bool>{true});
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].x, 20);
  EXPECT_EQ(rects[0].y, 40);
  EXPECT_EQ(rects[0].h, 36);

  SDL_Event commit{};
  commit.type = SDL_TEXTINPUT;
  std::strcpy(commit.text.text, "👍🏽");
  send(commit);
  ASSERT_EQ(input->commits.size(), 1u);
  EXPECT_EQ(input->commits[0].size(), 4u);

  SDL_Event edit{};
  edit.type = SDL_TEXTEDITING;
  std::strcpy(edit.edit.text, "a👍🏽b");
  edit.edit.start = 3;
  edit.edit.length = 1;
  send(edit);
  ASSERT_EQ(input->compositions.size(), 1u);
  EXPECT_EQ(input->compositions[0], (ui::TextComposition{u"a👍🏽b", 5, 1}));

  input->clientAttached = false;
  send(keyEvent(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A));
  EXPECT_EQ(active, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace desktop
