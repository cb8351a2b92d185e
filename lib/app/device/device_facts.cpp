#include "lib/app/device/device_facts.h"

#include <string_view>
#include <vector>

#include "lib/app/startup/user_state.h"
#include "lib/data/sql/neighbours/staff_status.h"
#include "lib/logging/log.h"
#include "lib/server/event_log/server_event_log.h"
#include "lib/util/number_format.h"
#include "platform/host/platform_facts.h"
#include "platform/os/path_provider.h"
#include "platform/runtime/date_time.h"
#include "platform/ui/widgets/media_query.h"

namespace direra {

nlohmann::ordered_json DeviceInfo::toJson() const {
  return {{"model", model}, {"platform", platform}, {"osVersion", osVersion}, {"appVersion", appVersion}};
}

std::string getDeviceModelName() { return host::readDeviceFacts().machineIdentifier; }

std::string getDeviceModelNameSafely() {
  try {
    return getDeviceModelName();
  } catch (...) {
    return "";
  }
}

std::string getOSVersionName() { return "iOS (" + host::readDeviceFacts().systemVersion + ")"; }

bool meetsMinIOSVersion(int major) {
  const std::string version = host::readDeviceFacts().systemVersion;
  std::vector<std::string_view> parts;
  std::string_view rest = version;
  for (size_t dot; (dot = rest.find('.')) != std::string_view::npos; rest.remove_prefix(dot + 1)) {
    parts.push_back(rest.substr(0, dot));
  }
  parts.push_back(rest);
  auto number = [&](std::string_view part) {
    auto n = tryParseInt(part);
    if (!n) throw rt::FormatException("Invalid system version part: " + std::string(part));
    return *n;
  };
  if (number(parts[0]) < major) return false;
  return (parts.size() > 1 ? number(parts[1]) : 0) >= 0;
}

double getPortraitScreenWidth(ui::BuildContext& context) { return ui::MediaQuery::of(context).size.shortestSide(); }

DeviceInfo getCurrentDeviceInfo() {
  auto device = host::readDeviceFacts();
  auto version = packageInfoVersionIfMobileApp();
  auto build = packageInfoBuildNumberIfMobileApp();
  return DeviceInfo{
      .model = device.marketingName,
      .platform = "iOS",
      .osVersion = device.systemVersion,
      .appVersion = version.value_or("n/a") + " (" + build.value_or("n/a") + ")",
  };
}

std::string pullDeviceIdFromDevice() {
  return host::readDeviceFacts().identifierForVendor.value_or("unknown_ios");
}

rt::Future<void> maybeLogEmployeeDeviceId() {
  try {
    auto staff = isEmployeeAccount();
    if (!co_await staff) co_return;
    auto sent = logEventToRizizerodado("employee_device_check", {{"device_id", pullDeviceIdFromDevice()}},
                                       RizizerodadoLogLevel::DEBUG);
    co_await sent;
  } catch (...) {
    Logger::e(std::current_exception(), "Failed to log employee device id", "maybeLogEmployeeDeviceId");
  }
}

std::filesystem::path getApplicationDocumentsDirectoryIfMobileApp() { return os::pathProvider()->documentsDirectory(); }

}  // namespace direra
