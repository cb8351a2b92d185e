#include "lib/util/todays_date_listenable.h"

#include <gtest/gtest.h>

#include <memory>

#include "lib/util/datetime.h"
#include "platform/foundation/app_lifecycle.h"
#include "test/support/fake_async.h"
#include "test/support/fake_time_offset_source.h"
#include "test/support/fake_util_sources.h"

namespace direra {
namespace {

class TodaysDateNotifierTest : public ::testing::Test {
 protected:
  rt::ScopedTimeZone _zone{"Europe/Berlin"};
  // 2024-01-15 12:00 UTC, 13:00 in Berlin; the next app day starts at 04:00 local, 15 hours later.
  rt::testing::FakeAsync _fa;
  testing::ScopedFakeTimeOffset _offset;
  testing::ScopedWakeUpTime _wakeUp;
};

TEST_F(TodaysDateNotifierTest, NotifiesAtTheNextStartOfDay) {
  TodaysDateNotifier notifier;
  int calls = 0;
  notifier.addListener([&] { ++calls; });
  EXPECT_EQ(notifier.value(), rt::DateTime(2024, 1, 15, 1));

  _fa.elapse(rt::Duration::hours(15) - rt::Duration::seconds(1));
  EXPECT_EQ(calls, 0);
  _fa.elapse(rt::Duration::seconds(1));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(notifier.value(), rt::DateTime(2024, 1, 16, 1));

  // And again a day later: the timer re-arms itself.
  _fa.elapse(rt::Duration::hours(24));
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(notifier.value(), rt::DateTime(2024, 1, 17, 1));
}

TEST_F(TodaysDateNotifierTest, RecheckOnReturningToTheForegroundSeesOffsetAndWakeUpChanges) {
  TodaysDateNotifier notifier;
  int calls = 0;
  notifier.addListener([&] { ++calls; });
  notifier.recheck();
  EXPECT_EQ(calls, 0);  // same day: nothing to tell

  _offset.setOffset(rt::Duration::days(2));
  notifier.recheck();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(notifier.value(), rt::DateTime(2024, 1, 17, 1));

  // The timer follows the new clock: the next start is still 04:00 local, 15 hours on.
  _fa.elapse(rt::Duration::hours(15));
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(notifier.value(), rt::DateTime(2024, 1, 18, 1));
}

TEST_F(TodaysDateNotifierTest, ReturningToTheForegroundRechecks) {
  TodaysDateNotifier notifier;
  int calls = 0;
  notifier.addListener([&] { ++calls; });
  auto& lifecycle = foundation::AppLifecycle::instance();
  lifecycle.handleAppLifecycleStateChanged(foundation::AppLifecycleState::paused);
  _offset.setOffset(rt::Duration::days(1));  // as if the device slept past the start of day
  EXPECT_EQ(calls, 0);
  lifecycle.handleAppLifecycleStateChanged(foundation::AppLifecycleState::resumed);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(notifier.value(), rt::DateTime(2024, 1, 16, 1));
}

TEST_F(TodaysDateNotifierTest, RemovedListenersAndDeadNotifiersHearNothing) {
  int kept = 0, removed = 0;
  auto notifier = std::make_unique<TodaysDateNotifier>();
  notifier->addListener([&] { ++kept; });
  const foundation::ListenerId handle = notifier->addListener([&] { ++removed; });
  notifier->removeListener(handle);
  _fa.elapse(rt::Duration::hours(15));
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(removed, 0);

  // A listener that removes another while being told: the other is not called.
  foundation::ListenerId second = 0;
  int secondCalls = 0;
  notifier->addListener([&] { notifier->removeListener(second); });
  second = notifier->addListener([&] { ++secondCalls; });
  _fa.elapse(rt::Duration::hours(24));
  EXPECT_EQ(secondCalls, 0);

  notifier.reset();  // its armed timer must not reach it
  _fa.elapse(rt::Duration::hours(48));
  EXPECT_EQ(kept, 2);
}

TEST_F(TodaysDateNotifierTest, AppWideInstanceIsOne) {
  EXPECT_EQ(&todaysDateListenable(), &todaysDateListenable());
}

}  // namespace
}  // namespace direra
