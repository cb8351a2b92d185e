#include "lib/app/non_primary_device_warning.h"

#include <gtest/gtest.h>

#include "test/support/fake_async.h"
#include "test/support/fake_preferences_store.h"

namespace direra {
namespace {

TEST(NonPrimaryDeviceWarning, QuietPeriodGrowsWithEachDismissal) {
  struct Case {
    std::optional<int64_t> count;
    std::optional<int64_t> hoursAgo;
    bool recentlySkipped;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, false},
      {0, 0, false},
      {3, std::nullopt, false},
      {1, 0, true},  // 1 h after the first
      {1, 2, false},
      {2, 23, true},  // 24 h after the second
      {2, 25, false},
      {3, 6 * 24, true},  // 7 days after the third and later
      {5, 8 * 24, false},
  };
  for (const auto& c : cases) {
    rt::testing::FakeAsync async;
    testing::ScopedFakePreferences preferences;
    int64_t nowMs = rt::DateTime::now().millisecondsSinceEpoch();
    if (c.count) preferences.defaults->setInt(kNonPrimaryDeviceWarningDismissalCountKey, *c.count);
    if (c.hoursAgo) preferences.defaults->setInt(kNonPrimaryDeviceWarningLastDismissalTimeKey, nowMs - *c.hoursAgo * 3600000 + 1);
    EXPECT_EQ(async.run(didUserRecentlySkipNonPrimaryDeviceWarning()), c.recentlySkipped)
        << "count " << c.count.value_or(-1) << ", " << c.hoursAgo.value_or(-1) << " h ago";
  }
}

}  // namespace
}  // namespace direra
