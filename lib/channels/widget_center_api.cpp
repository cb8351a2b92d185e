#include "lib/channels/widget_center_api.h"

#include "lib/channels/host_api_types.h"

namespace direra {

EncodableValue NativeWidgetInstallStates::encode() const {
  EncodableList fields{petInstalled, streakInstalled, moodLogInstalled,
                       moodLogWidgetSizes ? EncodableValue(stringList(*moodLogWidgetSizes)) : EncodableValue(),
                       goalInstalled ? EncodableValue(*goalInstalled) : EncodableValue()};
  return CustomValue(host_tag::kNativeWidgetInstallStates, std::move(fields));
}

NativeWidgetInstallStates NativeWidgetInstallStates::decode(const EncodableValue& value) {
  auto& f = replyRecord(value, host_tag::kNativeWidgetInstallStates, 3, "widget install state");
  NativeWidgetInstallStates s;
  s.petInstalled = replyBool(f[0], "pet widget state");
  s.streakInstalled = replyBool(f[1], "streak widget state");
  s.moodLogInstalled = replyBool(f[2], "mood-log widget state");
  if (f.size() > 3 && !f[3].isNull()) {
    std::vector<std::string> sizes;
    for (auto& v : replyList(f[3], "widget size list")) sizes.push_back(replyString(v, "widget size"));
    s.moodLogWidgetSizes = std::move(sizes);
  }
  if (f.size() > 4 && !f[4].isNull()) s.goalInstalled = replyBool(f[4], "goal widget state");
  return s;
}

WidgetCenterApi::WidgetCenterApi(std::string suffix, std::shared_ptr<host::BinaryMessenger> messenger)
    : _channel(host_api::kWidgetCenter, std::move(suffix), std::move(messenger)) {}

rt::Future<bool> WidgetCenterApi::boolCall(const char* method, std::optional<EncodableList> args) {
  return _channel.callNonNull(method, std::move(args)).then([](const EncodableValue& v) { return replyBool(v, "result"); });
}

rt::Future<bool> WidgetCenterApi::hasHomeWidgetEnabled() { return boolCall("hasHomeWidgetEnabled"); }
rt::Future<bool> WidgetCenterApi::hasStreakWidgetEnabled() { return boolCall("hasStreakWidgetEnabled"); }
rt::Future<bool> WidgetCenterApi::hasGoalWidgetEnabled() { return boolCall("hasGoalWidgetEnabled"); }
rt::Future<bool> WidgetCenterApi::hasGuidedExperienceWidgetEnabled() {
  return boolCall("hasGuidedExperienceWidgetEnabled");
}
rt::Future<bool> WidgetCenterApi::isWidgetPinningSupported() { return boolCall("isWidgetPinningSupported"); }
rt::Future<bool> WidgetCenterApi::requestPinWidget(std::string widgetType) {
  return boolCall("requestPinWidget", EncodableList{std::move(widgetType)});
}

rt::Future<NativeWidgetInstallStates> WidgetCenterApi::getNativeWidgetInstallStates() {
  return _channel.callNonNull("getNativeWidgetInstallStates").then([](const EncodableValue& v) {
    return NativeWidgetInstallStates::decode(v);
  });
}

rt::Future<void> WidgetCenterApi::setGoalWidgetEnabled(bool enabled) {
  return _channel.callVoid("setGoalWidgetEnabled", EncodableList{enabled});
}

}  // namespace direra
