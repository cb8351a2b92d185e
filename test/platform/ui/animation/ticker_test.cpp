// Tickers on the frame loop: elapsed time from the first frame, stopping and cancelling, muting with ticker
// mode (clock still running), time dilation with a rebase, and the single-ticker provider's guard.
#include <gtest/gtest.h>

#include "platform/ui/animation/animation_controller.h"
#include "platform/ui/scheduler/ticker.h"
#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/ticker_provider.h"

namespace ui {
namespace {

using testing::WidgetTester;
namespace find = testing::find;

rt::Duration millis(int64_t v) { return rt::Duration::milliseconds(v); }

TEST(Ticker, CountsFromItsFirstFrameAndStopsOrCancels) {
  WidgetTester tester;
  std::vector<int64_t> ticks;
  Ticker ticker([&](rt::Duration e) { ticks.push_back(e.inMilliseconds()); });
  auto done = ticker.start();
  EXPECT_THROW(ticker.start(), std::logic_error);
  EXPECT_TRUE(tester.binding().scheduler().hasScheduledFrame());
  tester.pump(millis(40));
  tester.pump(millis(100));
  tester.pump(millis(16));
  EXPECT_EQ(ticks, (std::vector<int64_t>{0, 100, 116}));
  ticker.stop();
  EXPECT_TRUE(done.isCompleted());
  EXPECT_EQ(tester.binding().scheduler().transientCallbackCount(), 0) << "a stopped ticker asks for no frames";

  auto again = ticker.start();
  tester.pump();
  ticker.stop(true);
  EXPECT_FALSE(again.isCompleted()) << "a cancelled run's future stays pending";
  tester.pump(millis(100));
  EXPECT_EQ(ticks.size(), 4u);
}

TEST(Ticker, MutedKeepsTimeButAsksForNoFrames) {
  WidgetTester tester;
  std::vector<int64_t> ticks;
  Ticker ticker([&](rt::Duration e) { ticks.push_back(e.inMilliseconds()); });
  ticker.start();
  tester.pump();
  ticker.setMuted(true);
  EXPECT_TRUE(ticker.isActive());
  EXPECT_FALSE(ticker.isTicking());
  EXPECT_EQ(tester.binding().scheduler().transientCallbackCount(), 0);
  tester.pump(millis(200));
  ticker.setMuted(false);
  tester.pump(millis(50));
  EXPECT_EQ(ticks, (std::vector<int64_t>{0, 250}));
}

TEST(Ticker, DeletedInsideItsOwnCallbackIsSafe) {
  WidgetTester tester;
  int calls = 0;
  std::unique_ptr<Ticker> ticker;
  ticker = std::make_unique<Ticker>([&](rt::Duration) {
    ++calls;
    ticker.reset();
  });
  ticker->start();
  tester.pump();
  tester.pump(millis(16));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ticker, nullptr);
}

TEST(TimeDilation, ScalesElapsedTimeAndRebasesWhenChanged) {
  WidgetTester tester;
  std::vector<int64_t> ticks;
  Ticker ticker([&](rt::Duration e) { ticks.push_back(e.inMilliseconds()); });
  {
    ScopedTimeDilation fast(0.02);
    ticker.start();
    tester.pump();
    tester.pump(millis(10));  // 10 ms at 50 times the speed
    EXPECT_EQ(ticks.back(), 500);
  }
  EXPECT_EQ(timeDilation(), 1.0);
  tester.pump(millis(10));  // rebased at the last frame: the time since counts at the new factor
  tester.pump(millis(10));
  EXPECT_EQ(ticks, (std::vector<int64_t>{0, 500, 510, 520}));
  EXPECT_THROW(setTimeDilation(0), std::invalid_argument);
}

// A widget whose state owns one controller, started in initState.
class Spinner : public StatefulWidget {
 public:
  struct Args {
    Key key;
    std::shared_ptr<AnimationController>* out = nullptr;
    bool secondController = false;
  };
  explicit Spinner(Args a) : StatefulWidget(a.key), args(a) {}
  Args args;
  std::shared_ptr<State> createState() const override;
};

class SpinnerState : public SingleTickerProviderStateMixin<StateOf<Spinner>> {
 public:
  void initState() override {
    controller = AnimationController::create(*this, {.duration = millis(1000)});
    if (widget().args.out) *widget().args.out = controller;
    controller->repeat();
    if (widget().args.secondController) {
      try {
        AnimationController::create(*this, {.duration = millis(10)});
      } catch (const std::logic_error&) {
        secondRefused = true;
      }
    }
  }
  void dispose() override {
    controller->dispose();
    TickerProviderBase::dispose();
  }
  WidgetRef build(BuildContext&) override { return SizedBox({.width = 10, .height = 10}); }
  std::shared_ptr<AnimationController> controller;
  bool secondRefused = false;
};

std::shared_ptr<State> Spinner::createState() const { return std::make_shared<SpinnerState>(); }

TEST(TickerMode, MutesTheTickersOfItsSubtreeWithoutRebuilding) {
  WidgetTester tester;
  std::shared_ptr<AnimationController> c;
  auto tree = [&](bool outer, bool inner) {
    return TickerMode({.enabled = outer, .child = TickerMode({.enabled = inner, .child = Spinner({.out = &c})})});
  };
  tester.pumpWidget(tree(true, true));  // this frame is the controller's start
  ASSERT_TRUE(c);
  auto* first = c.get();
  tester.pump(millis(100));
  EXPECT_NEAR(c->value(), 0.1, 1e-9);

  tester.pumpWidget(tree(false, true));
  EXPECT_EQ(c.get(), first) << "the state is kept";
  EXPECT_EQ(tester.binding().scheduler().transientCallbackCount(), 0) << "an enabled mode inside a disabled one is off";
  tester.pump(millis(250));
  EXPECT_NEAR(c->value(), 0.1, 1e-9);

  tester.pumpWidget(tree(true, true));
  EXPECT_EQ(tester.binding().scheduler().transientCallbackCount(), 1);
  tester.pump(millis(50));
  // The clock ran while muted: 100 + 250 + 50 ms into a one-second loop.
  EXPECT_NEAR(c->value(), 0.4, 1e-9);

  tester.pumpWidget(tree(true, false));
  EXPECT_EQ(tester.binding().scheduler().transientCallbackCount(), 0);
  EXPECT_TRUE(tester.takeExceptions().empty());
}

TEST(TickerProvider, SingleProviderRefusesASecondTickerAndADisposedStateStopsTicking) {
  WidgetTester tester;
  tester.pumpWidget(Spinner({.secondController = true}));
  EXPECT_TRUE(tester.state<SpinnerState>(find::byType<Spinner>()).secondRefused);

  std::shared_ptr<AnimationController> c;
  tester.pumpWidget(Spinner({.key = ValueKey("fresh"), .out = &c}));
  int notifications = 0;
  c->addListener([&] { ++notifications; });
  tester.pump(millis(100));
  EXPECT_GT(notifications, 0);
  tester.pumpWidget(SizedBox({}));
  EXPECT_TRUE(c->isDisposed());
  int seen = notifications;
  EXPECT_EQ(tester.binding().scheduler().transientCallbackCount(), 0);
  tester.pump(millis(100));
  EXPECT_EQ(notifications, seen);
  EXPECT_FALSE(tester.binding().scheduler().hasScheduledFrame());
}

}  // namespace
}  // namespace ui
