// Screen Time through the host app: authorisation, the picker of allowed apps, focus blocking, blocked-attempt
// counts and the daily sleep-mode window. AppBlockingPlatform turns the host's platform errors into plain
// results so that no caller has to catch them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "lib/channels/host_api_channel.h"
#include "platform/runtime/date_time.h"

namespace direra {

// Wire order (member index under tag 129); never reorder.
enum class AppBlockingAvailability { unavailable, authorizationRequired, authorized };
std::string_view toString(AppBlockingAvailability availability);

// Not on the wire: what starting a blocking session came to.
enum class AppBlockingStartResult { started, unauthorized, tooManyAllowedApps, failed };

struct AppBlockingSessionRequest {
  int64_t startMs = 0;
  int64_t endMs = 0;
  EncodableValue encode() const;
  static AppBlockingSessionRequest decode(const EncodableValue& value);
  bool operator==(const AppBlockingSessionRequest&) const = default;
};

// Minutes of the day (hour × 60 + minute); the window may cross midnight.
struct SleepModeSchedule {
  int64_t startMinuteOfDay = 0;
  int64_t endMinuteOfDay = 0;
  EncodableValue encode() const;
  static SleepModeSchedule decode(const EncodableValue& value);
  bool operator==(const SleepModeSchedule&) const = default;
};

struct AppBlockingCategoryExpansionCounts {
  int64_t apps = 0;
  int64_t categories = 0;
  int64_t webDomains = 0;
  EncodableValue encode() const;
  static AppBlockingCategoryExpansionCounts decode(const EncodableValue& value);
  bool operator==(const AppBlockingCategoryExpansionCounts&) const = default;
};

class AppBlockingApi {
 public:
  explicit AppBlockingApi(std::string suffix = "", std::shared_ptr<host::BinaryMessenger> messenger = nullptr);
  rt::Future<bool> startBlocking(AppBlockingSessionRequest request);
  rt::Future<void> stopBlocking();
  rt::Future<int64_t> getBlockedTodayTotal();
  rt::Future<AppBlockingAvailability> getBlockingAvailability();
  rt::Future<AppBlockingAvailability> requestBlockingAuthorization();
  rt::Future<bool> revokeBlockingAuthorization();
  rt::Future<int64_t> getApplicationSelectionCount();
  rt::Future<bool> presentAppPicker();
  rt::Future<bool> setSleepModeSchedule(SleepModeSchedule schedule);
  rt::Future<void> clearSleepModeSchedule();
  rt::Future<bool> pauseSleepMode(int64_t untilMs);
  rt::Future<void> resumeSleepMode();
  rt::Future<std::optional<AppBlockingCategoryExpansionCounts>> presentCategoryExpansionTest();

 private:
  rt::Future<bool> boolCall(const char* method, std::optional<EncodableList> args = std::nullopt);
  rt::Future<int64_t> intCall(const char* method);
  rt::Future<AppBlockingAvailability> availabilityCall(const char* method);

  HostApiChannel _channel;
};

// Every call completes: a platform error gives the fallback named on each method; other errors pass through.
class AppBlockingPlatform {
 public:
  explicit AppBlockingPlatform(std::shared_ptr<AppBlockingApi> api = std::make_shared<AppBlockingApi>());

  // Error "unauthorized" → unauthorized, "tooManyAllowedApps" → tooManyAllowedApps, other → failed (logged).
  rt::Future<AppBlockingStartResult> startBlocking(rt::DateTime start, rt::DateTime end);
  rt::Future<void> stopBlocking();                                   // ignored
  rt::Future<int64_t> getBlockedTodayTotal();                        // 0
  rt::Future<AppBlockingAvailability> getBlockingAvailability();     // unavailable
  rt::Future<AppBlockingAvailability> requestBlockingAuthorization();  // unavailable
  rt::Future<bool> revokeBlockingAuthorization();                    // false
  rt::Future<int64_t> nativeApplicationSelectionCount();             // 0
  rt::Future<bool> presentNativeAppPicker();                         // false
  // Times of day as (hour, minute).
  rt::Future<bool> setSleepModeSchedule(int startHour, int startMinute, int endHour, int endMinute);  // false
  rt::Future<void> clearSleepModeSchedule();                         // ignored
  rt::Future<bool> pauseSleepMode(rt::DateTime until);               // false
  rt::Future<void> resumeSleepMode();                                // ignored
  rt::Future<std::optional<AppBlockingCategoryExpansionCounts>> presentCategoryExpansionTest();  // none

 private:
  std::shared_ptr<AppBlockingApi> _api;
};

// The process-wide wrapper over the default messenger.
AppBlockingPlatform& appBlockingPlatform();

}  // namespace direra
