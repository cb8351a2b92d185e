#include "lib/channels/app_blocking_api.h"

#include <array>

#include "lib/channels/host_api_types.h"
#include "lib/channels/host_enum.h"
#include "lib/logging/log.h"

namespace direra {
namespace {

namespace tag = host_tag;

constexpr std::array<std::string_view, 3> kAvailabilityNames = {"unavailable", "authorizationRequired", "authorized"};

}  // namespace

std::string_view toString(AppBlockingAvailability a) { return kAvailabilityNames.at(static_cast<size_t>(a)); }

EncodableValue AppBlockingSessionRequest::encode() const {
  return CustomValue(tag::kAppBlockingSessionRequest, EncodableList{startMs, endMs});
}

AppBlockingSessionRequest AppBlockingSessionRequest::decode(const EncodableValue& v) {
  auto& f = replyRecord(v, tag::kAppBlockingSessionRequest, 2, "blocking session request");
  return {replyInt(f[0], "start"), replyInt(f[1], "end")};
}

EncodableValue SleepModeSchedule::encode() const {
  return CustomValue(tag::kSleepModeSchedule, EncodableList{startMinuteOfDay, endMinuteOfDay});
}

SleepModeSchedule SleepModeSchedule::decode(const EncodableValue& v) {
  auto& f = replyRecord(v, tag::kSleepModeSchedule, 2, "sleep-mode schedule");
  return {replyInt(f[0], "start minute"), replyInt(f[1], "end minute")};
}

EncodableValue AppBlockingCategoryExpansionCounts::encode() const {
  return CustomValue(tag::kAppBlockingCategoryExpansionCounts, EncodableList{apps, categories, webDomains});
}

AppBlockingCategoryExpansionCounts AppBlockingCategoryExpansionCounts::decode(const EncodableValue& v) {
  auto& f = replyRecord(v, tag::kAppBlockingCategoryExpansionCounts, 3, "category expansion counts");
  return {replyInt(f[0], "app count"), replyInt(f[1], "category count"), replyInt(f[2], "web domain count")};
}

AppBlockingApi::AppBlockingApi(std::string suffix, std::shared_ptr<host::BinaryMessenger> messenger)
    : _channel(host_api::kAppBlocking, std::move(suffix), std::move(messenger)) {}

rt::Future<bool> AppBlockingApi::boolCall(const char* method, std::optional<EncodableList> args) {
  return _channel.callNonNull(method, std::move(args)).then([](const EncodableValue& v) { return replyBool(v, "result"); });
}

rt::Future<int64_t> AppBlockingApi::intCall(const char* method) {
  return _channel.callNonNull(method).then([](const EncodableValue& v) { return replyInt(v, "count"); });
}

rt::Future<AppBlockingAvailability> AppBlockingApi::availabilityCall(const char* method) {
  return _channel.callNonNull(method).then([](const EncodableValue& v) {
    auto a = decodeHostEnum<AppBlockingAvailability>(v, tag::kAppBlockingAvailability, kAvailabilityNames.size(),
                                                     "blocking availability");
    if (!a) throw PlatformException("null-error", kNullErrorMessage);
    return *a;
  });
}

rt::Future<bool> AppBlockingApi::startBlocking(AppBlockingSessionRequest request) {
  return boolCall("startBlocking", EncodableList{request.encode()});
}
rt::Future<void> AppBlockingApi::stopBlocking() { return _channel.callVoid("stopBlocking"); }
rt::Future<int64_t> AppBlockingApi::getBlockedTodayTotal() { return intCall("getBlockedTodayTotal"); }
rt::Future<AppBlockingAvailability> AppBlockingApi::getBlockingAvailability() {
  return availabilityCall("getBlockingAvailability");
}
rt::Future<AppBlockingAvailability> AppBlockingApi::requestBlockingAuthorization() {
  return availabilityCall("requestBlockingAuthorization");
}
rt::Future<bool> AppBlockingApi::revokeBlockingAuthorization() { return boolCall("revokeBlockingAuthorization"); }
rt::Future<int64_t> AppBlockingApi::getApplicationSelectionCount() { return intCall("getApplicationSelectionCount"); }
rt::Future<bool> AppBlockingApi::presentAppPicker() { return boolCall("presentAppPicker"); }
rt::Future<bool> AppBlockingApi::setSleepModeSchedule(SleepModeSchedule schedule) {
  return boolCall("setSleepModeSchedule", EncodableList{schedule.encode()});
}
rt::Future<void> AppBlockingApi::clearSleepModeSchedule() { return _channel.callVoid("clearSleepModeSchedule"); }
rt::Future<bool> AppBlockingApi::pauseSleepMode(int64_t untilMs) { return boolCall("pauseSleepMode", EncodableList{untilMs}); }
rt::Future<void> AppBlockingApi::resumeSleepMode() { return _channel.callVoid("resumeSleepMode"); }

rt::Future<std::optional<AppBlockingCategoryExpansionCounts>> AppBlockingApi::presentCategoryExpansionTest() {
  return _channel.call("presentCategoryExpansionTest").then([](const EncodableValue& v) {
    if (v.isNull()) return std::optional<AppBlockingCategoryExpansionCounts>();
    return std::optional(AppBlockingCategoryExpansionCounts::decode(v));
  });
}

AppBlockingPlatform::AppBlockingPlatform(std::shared_ptr<AppBlockingApi> api) : _api(std::move(api)) {}

rt::Future<AppBlockingStartResult> AppBlockingPlatform::startBlocking(rt::DateTime start, rt::DateTime end) {
  AppBlockingSessionRequest request{start.millisecondsSinceEpoch(), end.millisecondsSinceEpoch()};
  return _api->startBlocking(request)
      .then([](const bool& ok) { return ok ? AppBlockingStartResult::started : AppBlockingStartResult::failed; })
      .onError<PlatformException>([](const PlatformException& e) {
        Logger::w("Native startBlocking failed: code=" + e.code() + ", message=" + e.message().value_or("null"),
                  "AppBlockingPlatform");
        if (e.code() == "unauthorized") return AppBlockingStartResult::unauthorized;
        if (e.code() == "tooManyAllowedApps") return AppBlockingStartResult::tooManyAllowedApps;
        return AppBlockingStartResult::failed;
      });
}

rt::Future<void> AppBlockingPlatform::stopBlocking() { return ignoringPlatformErrors(_api->stopBlocking()); }
rt::Future<int64_t> AppBlockingPlatform::getBlockedTodayTotal() {
  return orOnPlatformError<int64_t>(_api->getBlockedTodayTotal(), 0);
}
rt::Future<AppBlockingAvailability> AppBlockingPlatform::getBlockingAvailability() {
  return orOnPlatformError(_api->getBlockingAvailability(), AppBlockingAvailability::unavailable);
}
rt::Future<AppBlockingAvailability> AppBlockingPlatform::requestBlockingAuthorization() {
  return orOnPlatformError(_api->requestBlockingAuthorization(), AppBlockingAvailability::unavailable);
}
rt::Future<bool> AppBlockingPlatform::revokeBlockingAuthorization() {
  return orOnPlatformError(_api->revokeBlockingAuthorization(), false);
}
rt::Future<int64_t> AppBlockingPlatform::nativeApplicationSelectionCount() {
  return orOnPlatformError<int64_t>(_api->getApplicationSelectionCount(), 0);
}
rt::Future<bool> AppBlockingPlatform::presentNativeAppPicker() {
  return orOnPlatformError(_api->presentAppPicker(), false);
}
rt::Future<bool> AppBlockingPlatform::setSleepModeSchedule(int startHour, int startMinute, int endHour, int endMinute) {
  SleepModeSchedule schedule{int64_t{startHour} * 60 + startMinute, int64_t{endHour} * 60 + endMinute};
  return orOnPlatformError(_api->setSleepModeSchedule(schedule), false);
}
rt::Future<void> AppBlockingPlatform::clearSleepModeSchedule() {
  return ignoringPlatformErrors(_api->clearSleepModeSchedule());
}
rt::Future<bool> AppBlockingPlatform::pauseSleepMode(rt::DateTime until) {
  return orOnPlatformError(_api->pauseSleepMode(until.millisecondsSinceEpoch()), false);
}
rt::Future<void> AppBlockingPlatform::resumeSleepMode() { return ignoringPlatformErrors(_api->resumeSleepMode()); }
rt::Future<std::optional<AppBlockingCategoryExpansionCounts>> AppBlockingPlatform::presentCategoryExpansionTest() {
  return orOnPlatformError(_api->presentCategoryExpansionTest(), std::optional<AppBlockingCategoryExpansionCounts>());
}

AppBlockingPlatform& appBlockingPlatform() {
  static AppBlockingPlatform platform;
  return platform;
}

}  // namespace direra
