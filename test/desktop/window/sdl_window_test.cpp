// The real window under a private Xvfb: what it shows is the off-screen rendering of the same tree, and
// events pushed into SDL's queue reach the app; the event loop sleeps in SDL's wait and wakes for posts.
#include "desktop/window/sdl_window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/runtime/timer.h"
#include "platform/ui/widgets/app.h"
#include "platform/ui/widgets/gesture_detector.h"
#include "platform/ui/widgets/list_view.h"
#include "platform/ui/widgets/offscreen_view.h"
#include "platform/ui/widgets/provider.h"
#include "platform/ui/widgets/scroll_controller.h"
#include "platform/ui/widgets/text.h"
#include "test/desktop/window/window_fixtures.h"
#include "test/desktop/window/xvfb_display.h"

namespace desktop {
namespace {

using namespace desktop::testing;
using namespace ui;

// A fixed screen: a coloured header with a button at a known place, and a list below it.
struct TestTree {
  std::shared_ptr<int> taps = std::make_shared<int>(0);
  std::shared_ptr<ScrollController> list = ScrollController::create();
  // The button's label, in its own repaint boundary in a fixed box (as a text that changes often is), so a new
  // label re-records and relays out that box alone.
  std::shared_ptr<ValueNotifier<std::string>> label = std::make_shared<ValueNotifier<std::string>>("Tap");
  static constexpr Rect kButton = Rect::fromLTWH(100, 150, 120, 60);
  static constexpr Rect kList = Rect::fromLTWH(0, 300, 375, 512);

  WidgetRef build() const {
    auto taps = this->taps;
    auto label = this->label;
    return App({.home = Stack({.children = {
                                   Positioned({.height = 300, .left = 0, .top = 0, .right = 0,
                                               .child = ColoredBox({.color = Color(0xFF1565C0)})}),
                                   Positioned({.width = kButton.width(), .height = kButton.height(), .left = kButton.left,
                                               .top = kButton.top,
                                               .child = GestureDetector({.onTap = [taps] { ++*taps; },
                                                                         .child = ColoredBox({.color = Color(0xFFFFB300),
                                                                                              .child = Center({.child = SizedBox({.width = 80, .height = 24, .child = RepaintBoundary({.child = Center({.child = ValueListenableBuilder<std::string>(
                                                                             {.valueListenable = label,
                                                                              .builder = [](BuildContext&, const std::string& text, const WidgetRef&) -> WidgetRef {
                                                                                return Text(text);
                                                                              }})})})})})})})}),
                                   Positioned({.width = kList.width(), .height = kList.height(), .left = kList.left,
                                               .top = kList.top,
                                               .child = ListView({.itemExtent = 100,
                                                                  .controller = list,
                                                                  .itemCount = 40,
                                                                  .itemBuilder = [](BuildContext&, int i) -> WidgetRef {
                                                                    return ColoredBox({.color = i % 2 ? Color(0xFFEEEEEE) : Color(0xFFB0BEC5),
                                                                                       .child = Text("Row " + std::to_string(i))});
                                                                  }})}),
                               }})});
  }
};

class SdlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_XVFB();
    window = std::make_unique<SdlWindow>(binding, WindowOptions{.scale = 1, .vsync = false});
    binding.runApp(tree.build());
    pumpFor(std::chrono::milliseconds(100));
  }
  void TearDown() override { window.reset(); }

  void pumpFor(std::chrono::milliseconds d) { loop.runUntil(rt::delayed(rt::Duration::microseconds(d.count() * 1000))); }
  void push(SDL_Event e) {
    e.window.windowID = SDL_GetWindowID(window->window());  // the same offset in every record kind
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  SDL_Event mouse(Uint32 type, Offset at) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = int(at.dx);
      e.motion.y = int(at.dy);
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = int(at.dx);
      e.button.y = int(at.dy);
    }
    return e;
  }

  rt::EventLoop loop{std::make_shared<rt::RealClock>()};
  WidgetsBinding binding;
  TestTree tree;
  std::unique_ptr<SdlWindow> window;
};

TEST_F(SdlWindowTest, ItShowsTheOffscreenRenderingOfTheSameTree) {
  ASSERT_GT(window->presentCount(), 0);
  Image shown = window->readPixels();
  ASSERT_EQ(shown.width(), 375);
  ASSERT_EQ(shown.height(), 812);
  OffscreenView offscreen(tree.build(), {.logicalSize = Size(375, 812), .devicePixelRatio = 1,
                                         .media = windowMediaData({}, Size(375, 812), 1, WindowOptions{}.viewPadding)});
  offscreen.drawFrame();
  EXPECT_LE(maxChannelDifference(shown, offscreen.toImage()), 2);
}

TEST_F(SdlWindowTest, AFrameWithOneTextChangedUploadsOnlyItsDamageAndShowsTheFullRendering) {
  int presents = window->presentCount();
  int64_t before = window->uploadedPixels();
  tree.label->setValue("Tapped");
  pumpFor(std::chrono::milliseconds(100));
  ASSERT_EQ(window->presentCount(), presents + 1);
  // At most the label's box (80 × 24 at scale 1), and something.
  int64_t uploaded = window->uploadedPixels() - before;
  EXPECT_GT(uploaded, 0);
  EXPECT_LE(uploaded, 80 * 24);

  OffscreenView offscreen(tree.build(), {.logicalSize = Size(375, 812), .devicePixelRatio = 1,
                                         .media = windowMediaData({}, Size(375, 812), 1, WindowOptions{}.viewPadding)});
  offscreen.drawFrame();
  EXPECT_LE(maxChannelDifference(window->readPixels(), offscreen.toImage()), 2);
}

TEST_F(SdlWindowTest, AnIdleWindowDrawsNothing) {
  int presents = window->presentCount();
  pumpFor(std::chrono::milliseconds(150));
  EXPECT_EQ(window->presentCount(), presents);
}

TEST_F(SdlWindowTest, AClickAtTheButtonsCentreTapsItOnce) {
  Offset centre = TestTree::kButton.center();
  push(mouse(SDL_MOUSEMOTION, centre));
  push(mouse(SDL_MOUSEBUTTONDOWN, centre));
  push(mouse(SDL_MOUSEBUTTONUP, centre));
  pumpFor(std::chrono::milliseconds(100));
  EXPECT_EQ(*tree.taps, 1);
}

TEST_F(SdlWindowTest, AWheelNotchScrollsTheListUnderThePointer) {
  push(mouse(SDL_MOUSEMOTION, TestTree::kList.center()));
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = -2;
  wheel.wheel.preciseY = -2;
  push(wheel);
  pumpFor(std::chrono::milliseconds(100));
  EXPECT_EQ(tree.list->offset(), 2 * kWheelNotchPoints);
}

TEST_F(SdlWindowTest, APostFromAnotherThreadWakesTheSleepingLoop) {
  rt::Completer<void> done;
  auto start = std::chrono::steady_clock::now();
  // Fails the test instead of hanging it when the wake is lost.
  rt::Timer guard(rt::Duration::seconds(5), [&] { done.completeError(std::make_exception_ptr(std::runtime_error("never woken"))); });
  std::thread other([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    loop.post([&] { done.complete(); });
  });
  loop.runUntil(done.future());
  guard.cancel();
  other.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

}  // namespace
}  // namespace desktop
