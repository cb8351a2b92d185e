// A test fixture for code that reads the app clock: a fake runtime clock, no debug offset, the default wake-up time.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/runtime/clock.h"
#include "platform/runtime/date_time.h"
#include "test/support/fake_time_offset_source.h"
#include "test/support/fake_util_sources.h"

namespace direra::testing {

class AppClockTest : public ::testing::Test {
 protected:
  void SetUp() override { _previousClock = rt::setClock(_clock); }
  void TearDown() override { rt::setClock(_previousClock); }
  void setNowUtc(int y, int mo, int d, int h, int mi = 0) {
    _clock->setNowMicros(rt::DateTime::utc(y, mo, d, h, mi).microsecondsSinceEpoch());
  }
  // Local wall-clock time in the current zone (a repeated hour takes its first instant).
  void setNowLocal(int y, int mo, int d, int h, int mi = 0) {
    _clock->setNowMicros(rt::DateTime(y, mo, d, h, mi).microsecondsSinceEpoch());
  }

  std::shared_ptr<rt::FakeClock> _clock = std::make_shared<rt::FakeClock>();
  std::shared_ptr<rt::Clock> _previousClock;
  ScopedFakeTimeOffset _offset;
  ScopedWakeUpTime _wakeUp;
};

// The same in Europe/Berlin, a zone with daylight saving.
class BerlinAppClockTest : public AppClockTest {
 protected:
  rt::ScopedTimeZone _zone{"Europe/Berlin"};
};

}  // namespace direra::testing
