// The host's snapshot of the process's open files, for reports of running out of file handles.
#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include "lib/channels/host_api_channel.h"

namespace direra {

class OpenFilesApi {
 public:
  explicit OpenFilesApi(std::string suffix = "", std::shared_ptr<host::BinaryMessenger> messenger = nullptr);
  // The host's map: "limit", "ceiling", "by_kind" (kind → count), "app_state"; none when unavailable.
  rt::Future<std::optional<EncodableMap>> getOpenFilesSnapshot();

 private:
  HostApiChannel _channel;
};

// {"limit", "ceiling", "count" (the sum over kinds), "by_kind", "app_state"} for a log record; none when the
// snapshot is unavailable or the host call fails. Never fails.
rt::Future<std::optional<nlohmann::ordered_json>> readOpenFilesLogField();

}  // namespace direra
