// Reading JSON objects from text received from elsewhere (server answers, stored text).
#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace direra {

// The decoded object; none for the JSON null. Throws rt::FormatException for text that is not JSON or not
// an object.
std::optional<nlohmann::ordered_json> mapFromJsonString(std::string_view text);

}  // namespace direra
