#include "lib/app/non_primary_device_warning.h"

#include "lib/data/sql/neighbours/preferences_store.h"
#include "lib/util/datetime.h"

namespace direra {

rt::Future<int64_t> readNonPrimaryDeviceWarningDismissalCount() {
  auto preferences = sharedPreferences();
  auto defaults = co_await preferences;
  co_return defaults->getInt(kNonPrimaryDeviceWarningDismissalCountKey).value_or(0);
}

rt::Future<std::optional<rt::DateTime>> readNonPrimaryDeviceWarningLastDismissalTime() {
  auto preferences = sharedPreferences();
  auto defaults = co_await preferences;
  auto ms = defaults->getInt(kNonPrimaryDeviceWarningLastDismissalTimeKey);
  if (!ms) co_return std::nullopt;
  co_return rt::DateTime::fromMillisecondsSinceEpoch(*ms);
}

rt::Future<bool> didUserRecentlySkipNonPrimaryDeviceWarning() {
  auto countRead = readNonPrimaryDeviceWarningDismissalCount();
  int64_t count = co_await countRead;
  auto timeRead = readNonPrimaryDeviceWarningLastDismissalTime();
  auto last = co_await timeRead;
  if (count <= 0 || !last) co_return false;
  rt::Duration quiet = count == 1 ? rt::Duration::hours(1) : count == 2 ? rt::Duration::hours(24) : rt::Duration::days(7);
  co_return getCurrentTime().microsecondsSinceEpoch() < last->microsecondsSinceEpoch() + quiet.inMicroseconds();
}

}  // namespace direra
