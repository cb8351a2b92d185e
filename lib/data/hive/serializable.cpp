#include "lib/data/hive/serializable.h"

#include <stdexcept>

namespace direra {

std::optional<std::string> intToStrNullable(std::optional<int64_t> value) {
  if (!value) return std::nullopt;
  return std::to_string(*value);
}

std::optional<int64_t> intFromStrNullable(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  size_t used = 0;
  int64_t value = 0;
  try {
    value = std::stoll(*text, &used);
  } catch (const std::exception&) {
    throw std::invalid_argument("not an integer: " + *text);
  }
  if (used != text->size() || text->empty() || std::isspace(static_cast<unsigned char>((*text)[0]))) {
    throw std::invalid_argument("not an integer: " + *text);
  }
  return value;
}

std::string dtToStr(const rt::DateTime& dateTime) { return dateTime.toIso8601String(); }

}  // namespace direra
