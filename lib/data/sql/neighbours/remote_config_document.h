// Reading a remote-configuration document: the server copy within 5 seconds, or nothing. A time-out or any
// error is logged under the caller's label and gives nothing.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/runtime/future.h"

namespace direra {

inline constexpr const char* kRemoteConfigCollection = "remoteConfig";

rt::Future<std::optional<nlohmann::json>> getRemoteConfigDocument(std::string collection, std::string documentId,
                                                                  std::string label);

}  // namespace direra
