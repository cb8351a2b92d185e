// The base of the app's JSON-serialisable records (value equality through their properties), and the field
// converters the generated JSON code of several records shares.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/runtime/date_time.h"

namespace direra {

class Serializable {
 public:
  virtual ~Serializable() = default;
  virtual nlohmann::ordered_json toJson() const = 0;
  // Compact JSON, no indentation.
  std::string toJsonString() const { return toJson().dump(); }
};

std::optional<std::string> intToStrNullable(std::optional<int64_t> value);
// Throws std::invalid_argument for a text that is not an integer.
std::optional<int64_t> intFromStrNullable(const std::optional<std::string>& text);
std::string dtToStr(const rt::DateTime& dateTime);

}  // namespace direra
