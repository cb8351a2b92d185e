// The host's widget compositor: one widget timeline entry (as JSON text) rendered to PNG bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lib/channels/host_api_channel.h"

namespace direra {

class PetWidgetRenderApi {
 public:
  explicit PetWidgetRenderApi(std::string suffix = "", std::shared_ptr<host::BinaryMessenger> messenger = nullptr);
  // None when the host could not render the entry.
  rt::Future<std::optional<std::vector<uint8_t>>> renderEntryPng(std::string entryJson);

 private:
  HostApiChannel _channel;
};

class StreakWidgetRenderApi {
 public:
  explicit StreakWidgetRenderApi(std::string suffix = "", std::shared_ptr<host::BinaryMessenger> messenger = nullptr);
  rt::Future<std::optional<std::vector<uint8_t>>> renderEntryPng(std::string entryJson);

 private:
  HostApiChannel _channel;
};

}  // namespace direra
