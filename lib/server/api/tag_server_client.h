// The legacy tag server: one JSON POST of the given parameters to its configured address, answered with text.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "lib/server/api/http_request_failed.h"
#include "platform/runtime/future.h"

namespace direra {

// Status 200: the body text. Any other status (401 included) is logged and fails with HttpRequestFailed.
// Fails at once while server access is blocked or when the tag server is not configured.
rt::Future<std::string> fetchFromTagServer(nlohmann::ordered_json params);

}  // namespace direra
