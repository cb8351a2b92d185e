// The remembered dismissals of the warning shown on a device that is not the backup's primary one: cloud backup
// writes them when the user dismisses the warning; the root and home controllers read them here.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/runtime/date_time.h"
#include "platform/runtime/future.h"

namespace direra {

inline constexpr std::string_view kNonPrimaryDeviceWarningDismissalCountKey =
    "backup_file_non_primary_device_warning_dismissal_count";
inline constexpr std::string_view kNonPrimaryDeviceWarningLastDismissalTimeKey =
    "backup_file_non_primary_device_warning_last_dismissal_time";

// Absent: 0.
rt::Future<int64_t> readNonPrimaryDeviceWarningDismissalCount();
// Absent: never.
rt::Future<std::optional<rt::DateTime>> readNonPrimaryDeviceWarningLastDismissalTime();
// Within the quiet period after the last dismissal: 1 h after the first, 24 h after the second, 7 days after
// the third and later ones.
rt::Future<bool> didUserRecentlySkipNonPrimaryDeviceWarning();

}  // namespace direra
