// States that await: a state's coroutine keeps the state alive while it runs, whileMounted resumes it with
// nothing once it is disposed (without waiting for the future), and setState after dispose does nothing.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/gesture_detector.h"
#include "platform/ui/widgets/modal_sheet.h"
#include "platform/ui/widgets/navigator.h"
#include "platform/ui/widgets/routes.h"
#include "platform/ui/widgets/text.h"

namespace ui {
namespace {

using testing::WidgetTester;
namespace find = testing::find;

struct PickLog {
  int resumed = 0;
  bool sawUnmounted = false;
  bool destroyed = false;
};

UI_STATEFUL_WIDGET(ColourScreen, {
  std::shared_ptr<PickLog> log;
});

class ColourScreenState : public StateOf<ColourScreen> {
 public:
  ~ColourScreenState() override { _log->destroyed = true; }
  void initState() override { _log = widget().args.log; }
  WidgetRef build(BuildContext&) override {
    return GestureDetector({.onTap = [this] { rt::unawaited(pick()); }, .child = Text("colour: " + _colour)});
  }

 private:
  rt::Future<void> pick() {
    auto sheet = showModalBottomSheet<std::string>(context(), {.builder = [](BuildContext& c) -> WidgetRef {
                                                                 return GestureDetector({.onTap = [&c] { Navigator::of(c).pop("red"); },
                                                                                         .child = Text("red")});
                                                               }},
                                                     UseNavigator::root);
    auto picked = co_await whileMounted(sheet);
    // Reading members here is safe either way: the coroutine holds its state.
    ++_log->resumed;
    _log->sawUnmounted = !mounted();
    if (!picked) co_return;
    setState([&] { _colour = *picked; });
  }

  std::shared_ptr<PickLog> _log;
  std::string _colour = "none";
};

UI_CREATE_STATE(ColourScreen)

// A root navigator (where the sheet goes) whose home is a nested navigator (where the screen goes).
class AwaitingStateTest : public ::testing::Test {
 protected:
  WidgetTester tester;
  GlobalKey<NavigatorState> inner{"inner"};
  std::shared_ptr<PickLog> log = std::make_shared<PickLog>();

  static RouteRef page(const RouteSettings& s, WidgetRef child) {
    return PlatformPageRoute::create({.settings = s, .builder = [child](BuildContext&) { return child; }});
  }
  void SetUp() override {
    tester.pumpWidget(Navigator({.onGenerateRoute = [this](const RouteSettings& s) {
      return page(s, Navigator({.key = inner, .onGenerateRoute = [](const RouteSettings& s) { return page(s, Text("tab")); }}));
    }}));
    rt::unawaited(inner.currentState()->push(page({}, ColourScreen({.log = log}))));
    tester.pumpAndSettle();
    tester.tap(find::text("colour: none"));
    tester.pumpAndSettle();
    ASSERT_TRUE(find::text("red").exists());
  }
};

TEST_F(AwaitingStateTest, TheResultReachesAStateThatIsStillMounted) {
  tester.tap(find::text("red"));
  tester.pumpAndSettle();
  EXPECT_TRUE(find::text("colour: red").exists());
  EXPECT_EQ(log->resumed, 1);
  EXPECT_FALSE(log->sawUnmounted);
}

TEST_F(AwaitingStateTest, AScreenPoppedBeforeTheSheetCompletesResumesUnmountedAndDoesNothing) {
  inner.currentState()->pop();
  tester.pumpAndSettle();
  EXPECT_FALSE(find::text("colour: none", false).exists()) << "the screen is gone";
  EXPECT_TRUE(find::text("red").exists()) << "the sheet is still open";
  EXPECT_EQ(log->resumed, 1) << "resumed at dispose, without waiting for the sheet";
  EXPECT_TRUE(log->sawUnmounted);
  EXPECT_TRUE(log->destroyed) << "released once its coroutine returned";

  tester.tap(find::text("red"));
  tester.pumpAndSettle();
  EXPECT_EQ(log->resumed, 1);
  EXPECT_FALSE(find::text("red").exists());
  EXPECT_TRUE(tester.takeExceptions().empty());
}

// A bare state that awaits a completer's future, to drive whileMounted's outcomes one by one.
class Waiter : public StatefulWidget {
 public:
  std::shared_ptr<State> createState() const override;
};

class WaiterState : public State {
 public:
  WidgetRef build(BuildContext&) override { return SizedBox::shrink(); }
  rt::Future<std::optional<int>> settle(rt::Future<int> f) { co_return co_await whileMounted(f); }
  rt::Future<bool> settleVoid(rt::Future<void> f) { co_return co_await whileMounted(f); }
  // A plain await: nothing checks the state, but the coroutine still holds it.
  rt::Future<bool> mountedAfter(rt::Future<int> f) {
    _last = co_await f;
    co_return mounted();
  }

 private:
  int _last = 0;
};

std::shared_ptr<State> Waiter::createState() const { return std::make_shared<WaiterState>(); }

TEST(WhileMounted, GivesTheOutcomeWhileMountedAndNothingOnceDisposed) {
  struct Case {
    const char* name;
    bool disposeFirst;
    bool fail;
  };
  for (const Case& c : {Case{"value while mounted", false, false}, Case{"error while mounted", false, true},
                        Case{"value after dispose", true, false}, Case{"error after dispose", true, true}}) {
    SCOPED_TRACE(c.name);
    WidgetTester tester;
    std::exception_ptr uncaught;
    rt::runGuarded(
        [&] {
          tester.pumpWidget(Waiter());
          auto& state = tester.state<WaiterState>(find::byType<Waiter>());
          rt::Completer<int> work;
          auto result = state.settle(work.future());
          rt::Completer<void> voidWork;
          auto voidResult = state.settleVoid(voidWork.future());
          // Looked at below, after the microtask in which an unobserved failure would be reported.
          result.ignore();
          voidResult.ignore();
          if (c.disposeFirst) tester.pumpWidget(SizedBox::shrink());
          if (c.fail) {
            work.completeError(std::runtime_error("load failed"));
            voidWork.completeError(std::runtime_error("load failed"));
          } else {
            work.complete(7);
            voidWork.complete();
          }
          tester.pump();
          ASSERT_TRUE(result.isCompleted());
          if (c.fail && !c.disposeFirst) {
            EXPECT_THROW(result.get(), std::runtime_error);
            EXPECT_THROW(voidResult.get(), std::runtime_error);
          } else {
            EXPECT_EQ(result.get(), c.disposeFirst ? std::nullopt : std::optional<int>(7));
            EXPECT_EQ(voidResult.get(), !c.disposeFirst);
          }
        },
        [&](std::exception_ptr e) { uncaught = e; });
    EXPECT_FALSE(uncaught) << "a failure for a disposed state is dropped, not reported";
  }
}

TEST(WhileMounted, AFutureThatNeverCompletesLetsTheDisposedStateGo) {
  WidgetTester tester;
  tester.pumpWidget(Waiter());
  std::weak_ptr<State> weak = tester.state<WaiterState>(find::byType<Waiter>()).weak();
  std::optional<rt::Completer<int>> work(std::in_place);
  auto result = std::static_pointer_cast<WaiterState>(weak.lock())->settle(work->future());
  work.reset();
  tester.pumpWidget(SizedBox::shrink());
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(result.get(), std::nullopt);
}

TEST(StateCoroutine, APlainAwaitKeepsItsStateUntilItReturns) {
  WidgetTester tester;
  tester.pumpWidget(Waiter());
  std::weak_ptr<State> weak = tester.state<WaiterState>(find::byType<Waiter>()).weak();
  rt::Completer<int> work;
  auto result = std::static_pointer_cast<WaiterState>(weak.lock())->mountedAfter(work.future());
  tester.pumpWidget(SizedBox::shrink());
  EXPECT_FALSE(weak.expired()) << "its element is gone, its coroutine is not";
  work.complete(3);
  tester.pump();
  EXPECT_FALSE(result.get());
  EXPECT_TRUE(weak.expired());
}

TEST(SetStateAfterDispose, DoesNothingAndWarnsOnce) {
  WidgetTester tester;
  tester.pumpWidget(Waiter());
  std::shared_ptr<State> state = tester.state<WaiterState>(find::byType<Waiter>()).shared_from_this();
  tester.pumpWidget(SizedBox::shrink());
  int ran = 0;
  ::testing::internal::CaptureStderr();
  state->setState([&] { ++ran; });
  state->setState([&] { ++ran; });
  std::string warned = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(ran, 0);
#ifndef NDEBUG
  auto first = warned.find("setState() called after dispose() on WaiterState");
  EXPECT_NE(first, std::string::npos) << warned;
  EXPECT_EQ(warned.find("setState()", first + 1), std::string::npos) << "once: " << warned;
#endif
}

}  // namespace
}  // namespace ui
