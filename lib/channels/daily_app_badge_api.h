// The daily app-icon badge, whose schedule the host app keeps: the app only says whether it is on, at which
// time of day, and the pet's name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "lib/channels/host_api_channel.h"

namespace direra {

class DailyAppBadgeApi {
 public:
  explicit DailyAppBadgeApi(std::string suffix = "", std::shared_ptr<host::BinaryMessenger> messenger = nullptr);
  rt::Future<bool> isAvailable();
  // enabled false switches the badge off (the other values are then 0, 0 and "").
  rt::Future<void> configure(bool enabled, int64_t hour, int64_t minute, std::string petName);

 private:
  HostApiChannel _channel;
};

}  // namespace direra
