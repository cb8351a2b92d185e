#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/future.h"
#include "platform/runtime/isolate.h"
#include "platform/runtime/timer.h"
#include "test/support/fake_async.h"

using rt::Duration;
using rt::Future;
using rt::testing::FakeAsync;

namespace {

Future<int> addOneLater(Future<int> f) {
  int v = co_await f;
  co_return v + 1;
}

Future<int> slowAnswer(Duration d, bool* finished) {
  co_await rt::delayed(d);
  *finished = true;
  co_return 42;
}

Future<void> throwsAfterAwait() {
  co_await rt::delayed(Duration::milliseconds(1));
  throw std::runtime_error("boom");
}

}  // namespace

TEST(Future, CoroutineRunsEagerlyAndAwaitResumesInAMicrotask) {
  FakeAsync fa;
  std::vector<std::string> log;
  rt::Completer<int> c;
  // The closure must outlive the coroutine: its captures live in the closure object, not in the frame.
  auto body = [&]() -> Future<int> {
    log.push_back("start");
    int v = co_await c.future();
    log.push_back("resumed " + std::to_string(v));
    co_return v * 2;
  };
  auto f = body();
  EXPECT_EQ(log, std::vector<std::string>{"start"});
  c.complete(21);
  EXPECT_EQ(log.size(), 1u) << "completion must not resume awaiters synchronously";
  EXPECT_EQ(fa.run(f), 42);
  EXPECT_EQ(log.back(), "resumed 21");
}

TEST(Future, AwaitedManyTimesAndChained) {
  FakeAsync fa;
  auto shared = Future<int>::value(1);
  auto a = addOneLater(shared);
  auto b = addOneLater(shared);
  auto c = shared.then([](int v) { return std::to_string(v); }).then([](const std::string& s) {
    return Future<std::string>::value(s + "!");
  });
  EXPECT_EQ(fa.run(a), 2);
  EXPECT_EQ(fa.run(b), 2);
  EXPECT_EQ(fa.run(c), "1!");
}

TEST(Future, ErrorsPropagateAndCanBeCaught) {
  FakeAsync fa;
  auto failing = throwsAfterAwait();
  auto recovered = failing.then([] { return 1; }).catchError([](std::exception_ptr) { return 7; });
  EXPECT_EQ(fa.run(recovered), 7);
  auto typed = Future<int>::error(std::out_of_range("x")).onError<std::out_of_range>([](const std::out_of_range&) {
    return 3;
  });
  EXPECT_EQ(fa.run(typed), 3);
  auto other = Future<int>::error(std::runtime_error("y")).onError<std::out_of_range>([](const auto&) { return 3; });
  EXPECT_THROW(fa.run(other), std::runtime_error);
}

TEST(Future, WhenCompleteKeepsTheOutcome) {
  FakeAsync fa;
  int calls = 0;
  auto ok = Future<int>::value(5).whenComplete([&] { ++calls; });
  auto bad = Future<int>::error(std::runtime_error("e")).whenComplete([&] { ++calls; });
  EXPECT_EQ(fa.run(ok), 5);
  EXPECT_THROW(fa.run(bad), std::runtime_error);
  EXPECT_EQ(calls, 2);
}

TEST(Future, OnSettledSeesTheOutcomeInALaterMicrotaskAndHandlesTheError) {
  FakeAsync fa;
  int rootErrors = 0;
  auto previous = rt::setRootErrorHandler([&](std::exception_ptr) { ++rootErrors; });
  rt::Completer<int> c;
  auto pending = c.future();
  EXPECT_FALSE(pending.isCompleted());
  std::vector<std::string> seen;
  pending.onSettled([&](const Future<int>& settled) {
    seen.push_back(settled.sameAs(pending) ? "same " + std::to_string(settled.get()) : "other");
  });
  c.complete(3);
  EXPECT_TRUE(pending.isCompleted());
  EXPECT_TRUE(seen.empty());
  fa.flushMicrotasks();
  EXPECT_EQ(seen, std::vector<std::string>{"same 3"});

  auto failed = Future<int>::error(std::runtime_error("e"));
  failed.onSettled([&](const Future<int>& settled) { seen.push_back(settled.hasError() ? "error" : "value"); });
  EXPECT_EQ(seen.size(), 1u);
  fa.flushMicrotasks();
  EXPECT_EQ(seen.back(), "error");
  EXPECT_EQ(rootErrors, 0);
  rt::setRootErrorHandler(previous);
}

TEST(Future, OnSettledDoesNotKeepTheFuturesOwnerAlive) {
  FakeAsync fa;
  struct Owner : std::enable_shared_from_this<Owner> {
    Future<void> pending;
    bool settled = false;
    void watch(Future<void> f) {
      pending = f;
      std::weak_ptr<Owner> weak = weak_from_this();
      pending.onSettled([weak](const Future<void>&) {
        if (auto self = weak.lock()) self->settled = true;
      });
    }
  };
  rt::Completer<void> c;
  auto owner = std::make_shared<Owner>();
  std::weak_ptr<Owner> watched = owner;
  owner->watch(c.future());
  owner.reset();
  EXPECT_TRUE(watched.expired());
  c.complete();
  fa.flushMicrotasks();

  auto kept = std::make_shared<Owner>();
  kept->watch(c.future());
  fa.flushMicrotasks();
  EXPECT_TRUE(kept->settled);
}

TEST(Future, TimeoutFailsTheWaiterButTheWorkGoesOn) {
  FakeAsync fa;
  bool finished = false;
  auto work = slowAnswer(Duration::seconds(45), &finished);
  auto waited = work.timeout(Duration::seconds(30));
  fa.elapse(Duration::seconds(29));
  EXPECT_FALSE(waited.isCompleted());
  fa.elapse(Duration::seconds(1));
  ASSERT_TRUE(waited.isCompleted());
  EXPECT_THROW(waited.get(), rt::TimeoutException);
  EXPECT_FALSE(finished);
  fa.elapse(Duration::seconds(15));
  EXPECT_TRUE(finished);
  EXPECT_EQ(work.get(), 42);

  auto fallback = Future<int>(rt::Completer<int>().future()).timeout(Duration::seconds(1), [] { return -1; });
  EXPECT_EQ(fa.run(fallback), -1);
  auto inTime = rt::delayed(Duration::seconds(1), [] { return 9; }).timeout(Duration::seconds(2));
  EXPECT_EQ(fa.run(inTime), 9);
  EXPECT_EQ(fa.loop.activeTimerCount(), 0u) << "the time-out timer is cancelled when the work finishes first";
}

TEST(Future, WaitCollectsValuesInOrderOrTheFirstError) {
  FakeAsync fa;
  std::vector<Future<int>> fs{rt::delayed(Duration::seconds(3), [] { return 3; }),
                              rt::delayed(Duration::seconds(1), [] { return 1; }), Future<int>::value(2)};
  EXPECT_EQ(fa.run(rt::wait(fs)), (std::vector<int>{3, 1, 2}));

  int unhandled = 0;
  rt::runGuarded(
      [&] {
        std::vector<Future<void>> vs{rt::delayed(Duration::seconds(2), [] { throw std::runtime_error("second"); }),
                                     rt::delayed(Duration::seconds(1), [] { throw std::logic_error("first"); })};
        auto all = rt::wait(vs);
        EXPECT_THROW(fa.run(all), std::logic_error);
      },
      [&](std::exception_ptr) { ++unhandled; });
  fa.runUntilIdle();
  EXPECT_EQ(unhandled, 0) << "errors gathered by wait count as handled";
  EXPECT_EQ(fa.run(rt::wait(std::vector<Future<int>>{})), std::vector<int>{});
}

TEST(Future, CompleterCompletesOnceAndRunUntilDetectsDeadlock) {
  FakeAsync fa;
  rt::Completer<void> c;
  c.complete();
  EXPECT_THROW(c.complete(), rt::StateError);
  fa.run(c.future());
  rt::Completer<int> never;
  EXPECT_THROW(fa.run(never.future()), std::logic_error);
}

TEST(Zones, UnawaitedCoroutineErrorReachesItsGuardedZoneOnce) {
  FakeAsync fa;
  std::vector<std::string> errors;
  int rootErrors = 0;
  auto previous = rt::setRootErrorHandler([&](std::exception_ptr) { ++rootErrors; });
  rt::runGuarded([] { rt::unawaited(throwsAfterAwait()); },
                 [&](std::exception_ptr e) { errors.push_back(rt::describeError(e)); });
  fa.elapse(Duration::seconds(1));
  EXPECT_EQ(errors, std::vector<std::string>{"boom"});
  EXPECT_EQ(rootErrors, 0);
  rt::setRootErrorHandler(previous);
}

TEST(Zones, SyncErrorsTimersAndHandlerFailuresGoUpTheZones) {
  FakeAsync fa;
  std::vector<std::string> outer, inner;
  rt::runGuarded(
      [&] {
        rt::runGuarded(
            [&] {
              rt::Timer(Duration::seconds(1), [] { throw std::runtime_error("from timer"); });
              rt::scheduleMicrotask([] { throw std::runtime_error("from microtask"); });
              throw std::runtime_error("sync");
            },
            [&](std::exception_ptr e) {
              inner.push_back(rt::describeError(e));
              if (rt::describeError(e) == "from timer") throw std::runtime_error("handler failed");
            });
      },
      [&](std::exception_ptr e) { outer.push_back(rt::describeError(e)); });
  fa.elapse(Duration::seconds(1));
  EXPECT_EQ(inner, (std::vector<std::string>{"sync", "from microtask", "from timer"}));
  EXPECT_EQ(outer, std::vector<std::string>{"handler failed"});
}

TEST(EventLoop, MicrotaskFromATimerRunsBeforeTheNextTimerDueAtTheSameTime) {
  FakeAsync fa;
  std::vector<std::string> log;
  rt::Timer(Duration::seconds(1), [&] {
    log.push_back("timer 1");
    rt::scheduleMicrotask([&] { log.push_back("microtask"); });
  });
  rt::Timer(Duration::seconds(1), [&] { log.push_back("timer 2"); });
  rt::Timer(Duration::milliseconds(500), [&] { log.push_back("earlier"); });
  fa.elapse(Duration::seconds(1));
  EXPECT_EQ(log, (std::vector<std::string>{"earlier", "timer 1", "microtask", "timer 2"}));
}

TEST(EventLoop, TimerSeesItsDueTimeOnTheFakeClock) {
  FakeAsync fa;
  int64_t start = fa.nowMicros();
  int64_t seen = 0;
  rt::Timer(Duration::milliseconds(1500), [&] { seen = rt::clock().nowMicros(); });
  fa.elapse(Duration::seconds(10));
  EXPECT_EQ(seen - start, 1500000);
  EXPECT_EQ(fa.nowMicros() - start, 10000000);
}

TEST(Timer, PeriodicFiresTenTimesInTenSecondsAndCancels) {
  FakeAsync fa;
  int fired = 0;
  auto t = rt::Timer::periodic(Duration::seconds(1), [&](rt::Timer&) { ++fired; });
  fa.elapse(Duration::seconds(10));
  EXPECT_EQ(fired, 10);
  EXPECT_EQ(t.tick(), 10);
  EXPECT_TRUE(t.isActive());
  t.cancel();
  EXPECT_FALSE(t.isActive());
  fa.elapse(Duration::seconds(5));
  EXPECT_EQ(fired, 10);

  int selfCancelled = 0;
  rt::Timer::periodic(Duration::seconds(1), [&](rt::Timer& self) {
    if (++selfCancelled == 3) self.cancel();
  });
  fa.elapse(Duration::seconds(10));
  EXPECT_EQ(selfCancelled, 3);

  auto once = rt::Timer(Duration::seconds(1), [] {});
  EXPECT_TRUE(once.isActive());
  fa.elapse(Duration::seconds(1));
  EXPECT_FALSE(once.isActive());
}

TEST(Timer, StopwatchReadsTheRuntimeClock) {
  FakeAsync fa;
  rt::Stopwatch sw;
  sw.start();
  fa.elapse(Duration::milliseconds(250));
  sw.stop();
  fa.elapse(Duration::seconds(1));
  EXPECT_EQ(sw.elapsedMilliseconds(), 250);
}

TEST(Isolate, ResultAndErrorComeBackOnTheLoopThread) {
  FakeAsync fa;
  auto loopThread = std::this_thread::get_id();
  std::thread::id workerThread;
  auto sum = rt::Isolate::run([&] {
    workerThread = std::this_thread::get_id();
    long s = 0;
    for (int i = 1; i <= 1000; ++i) s += i;
    return s;
  });
  std::thread::id seenOn;
  auto checked = sum.then([&](long v) {
    seenOn = std::this_thread::get_id();
    return v;
  });
  EXPECT_EQ(fa.run(checked), 500500);
  EXPECT_NE(workerThread, loopThread);
  EXPECT_EQ(seenOn, loopThread);

  auto failing = rt::compute([]() -> int { throw std::invalid_argument("bad input"); });
  std::thread::id errorOn;
  auto caught = failing.catchError([&](std::exception_ptr) {
    errorOn = std::this_thread::get_id();
    return -1;
  });
  EXPECT_EQ(fa.run(caught), -1);
  EXPECT_EQ(errorOn, loopThread);
}

TEST(EventLoop, PostFromAnotherThreadRunsOnTheLoop) {
  rt::EventLoop loop(std::make_shared<rt::RealClock>());
  int value = 0;
  std::thread t([&] { loop.post([&] { value = 5; loop.stop(); }); });
  loop.retainExternal();
  loop.run();
  loop.releaseExternal();
  t.join();
  EXPECT_EQ(value, 5);
}
