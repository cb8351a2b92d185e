// A loop that waits on a host's event source (a window): host input, posts from other threads and timers each
// end the wait at once, and an idle loop sleeps in one wait instead of polling.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/runtime/event_loop.h"
#include "platform/runtime/timer.h"
#include "platform/runtime/zone.h"

namespace {

using namespace std::chrono_literals;

// A host event queue like a window's: push from any thread; a wake is remembered until a wait consumes it.
class FakeHostEvents final : public rt::HostEventSource {
 public:
  void push(std::function<void()> event) {
    {
      std::lock_guard lock(_mutex);
      _events.push_back(std::move(event));
    }
    _cv.notify_all();
  }
  void waitForEvents(int64_t timeoutMicros) override {
    std::unique_lock lock(_mutex);
    ++waits;
    timeouts.push_back(timeoutMicros);
    auto ready = [&] { return !_events.empty() || _woken; };
    if (timeoutMicros < 0) _cv.wait(lock, ready);
    else _cv.wait_for(lock, std::chrono::microseconds(timeoutMicros), ready);
    _woken = false;
  }
  void wake() override {
    ++wakes;
    {
      std::lock_guard lock(_mutex);
      _woken = true;
    }
    _cv.notify_all();
  }
  bool dispatchEvents() override {
    bool any = false;
    for (;;) {
      std::function<void()> event;
      {
        std::lock_guard lock(_mutex);
        if (_events.empty()) return any;
        event = std::move(_events.front());
        _events.pop_front();
      }
      any = true;
      event();  // one that throws leaves the rest queued for the next dispatch
    }
  }

  std::atomic<int> waits = 0;
  std::atomic<int> wakes = 0;
  std::vector<int64_t> timeouts;  // loop thread only

 private:
  std::mutex _mutex;
  std::condition_variable _cv;
  std::deque<std::function<void()>> _events;
  bool _woken = false;
};

class HostEventSourceTest : public ::testing::Test {
 protected:
  rt::EventLoop loop{std::make_shared<rt::RealClock>()};
  std::shared_ptr<FakeHostEvents> events = std::make_shared<FakeHostEvents>();
  void SetUp() override { loop.setHostEventSource(events); }
};

TEST_F(HostEventSourceTest, HostInputWakesAnIdleLoopWhichSleepsMeanwhile) {
  bool handled = false;
  std::thread input([&] {
    std::this_thread::sleep_for(30ms);
    events->push([&] {
      handled = true;
      loop.stop();
    });
  });
  loop.run();  // idle with a source: waits instead of returning
  input.join();
  EXPECT_TRUE(handled);
  EXPECT_LE(events->waits, 2);  // one wait, not a polling loop
  EXPECT_EQ(events->timeouts.front(), -1);
}

TEST_F(HostEventSourceTest, APostFromAnotherThreadWakesTheWait) {
  bool ran = false;
  std::thread other([&] {
    std::this_thread::sleep_for(30ms);
    loop.post([&] {
      ran = true;
      loop.stop();
    });
  });
  auto start = std::chrono::steady_clock::now();
  loop.run();
  other.join();
  EXPECT_TRUE(ran);
  EXPECT_GE(events->wakes, 1);
  EXPECT_LE(events->waits, 2);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST_F(HostEventSourceTest, TheWaitEndsWhenTheNextTimerIsDue) {
  bool fired = false;
  rt::Timer timer(rt::Duration::milliseconds(40), [&] {
    fired = true;
    loop.stop();
  });
  loop.run();
  EXPECT_TRUE(fired);
  ASSERT_FALSE(events->timeouts.empty());
  EXPECT_GT(events->timeouts.front(), 0);
  EXPECT_LE(events->timeouts.front(), 40000);
  EXPECT_LE(events->waits, 3);
}

TEST_F(HostEventSourceTest, AnErrorInAHostEventReachesTheRootHandlerAndTheLoopGoesOn) {
  std::vector<std::string> errors;
  auto previous = rt::setRootErrorHandler([&](std::exception_ptr e) { errors.push_back(rt::describeError(e)); });
  events->push([] { throw std::runtime_error("bad event"); });
  events->push([&] { loop.stop(); });
  loop.run();
  rt::setRootErrorHandler(previous);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("bad event"), std::string::npos);
}

TEST_F(HostEventSourceTest, WithoutASourceAnIdleLoopEndsAndPostsNoLongerWakeTheOldOne) {
  loop.setHostEventSource(nullptr);
  loop.run();  // returns at once: nothing to do and no source to wait on
  loop.post([] {});
  EXPECT_EQ(events->wakes, 0);
  loop.runUntilIdle();
}

}  // namespace
