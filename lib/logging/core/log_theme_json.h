// JSON forms of styles, colour schemes and themes, as the configuration serialization writes and reads them.
// Keys are written in a fixed order and absent values are left out.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "lib/logging/core/log_theme.h"

namespace direra::vexa {

// A required key missing, or a value of the wrong JSON type. (A name that matches no enumeration value throws
// std::invalid_argument instead.)
class JsonTypeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

nlohmann::ordered_json serializeStyle(const LogStyle& style);
// {} reads as no style at all; keys other than the seven are ignored.
std::optional<LogStyle> deserializeStyle(const nlohmann::ordered_json& json);
nlohmann::ordered_json serializeColorScheme(const LogColorScheme& scheme);
LogColorScheme deserializeColorScheme(const nlohmann::ordered_json& json);
nlohmann::ordered_json serializeTheme(const LogTheme& theme);
// Always a plain LogTheme. "exceptionStyle" falls back to "errorStyle"; a missing brightness is dark.
std::shared_ptr<const LogTheme> deserializeTheme(const nlohmann::ordered_json& json);

}  // namespace direra::vexa
