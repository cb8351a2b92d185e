// The app's alternate home-screen icon, switched by the host app.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "lib/channels/host_api_channel.h"

namespace direra {

class AppIconApi {
 public:
  explicit AppIconApi(std::string suffix = "", std::shared_ptr<host::BinaryMessenger> messenger = nullptr);
  // The alternate icon's name; none while the primary icon is in use.
  rt::Future<std::optional<std::string>> getIcon();
  // None: back to the primary icon.
  rt::Future<void> setIcon(std::optional<std::string> name);

 private:
  HostApiChannel _channel;
};

}  // namespace direra
