// The host's widget center: which home-screen widgets are installed, pinning, and the goal widget switch.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lib/channels/host_api_channel.h"

namespace direra {

struct NativeWidgetInstallStates {
  bool petInstalled = false;
  bool streakInstalled = false;
  bool moodLogInstalled = false;
  std::optional<std::vector<std::string>> moodLogWidgetSizes;
  std::optional<bool> goalInstalled;

  EncodableValue encode() const;
  // Throws PlatformException("invalid-reply") when the value is not this record.
  static NativeWidgetInstallStates decode(const EncodableValue& value);
  bool operator==(const NativeWidgetInstallStates&) const = default;
};

class WidgetCenterApi {
 public:
  explicit WidgetCenterApi(std::string suffix = "", std::shared_ptr<host::BinaryMessenger> messenger = nullptr);

  rt::Future<bool> hasHomeWidgetEnabled();
  rt::Future<bool> hasStreakWidgetEnabled();
  rt::Future<bool> hasGoalWidgetEnabled();
  rt::Future<bool> hasGuidedExperienceWidgetEnabled();
  rt::Future<NativeWidgetInstallStates> getNativeWidgetInstallStates();
  rt::Future<void> setGoalWidgetEnabled(bool enabled);
  rt::Future<bool> isWidgetPinningSupported();
  // `widgetType`: "home", "goal" or "guided_experience".
  rt::Future<bool> requestPinWidget(std::string widgetType);

 private:
  rt::Future<bool> boolCall(const char* method, std::optional<EncodableList> args = std::nullopt);
  HostApiChannel _channel;
};

}  // namespace direra
