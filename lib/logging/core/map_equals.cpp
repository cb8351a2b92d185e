#include "lib/logging/core/map_equals.h"

namespace direra::vexa {

bool mapEquals(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b) {
  if (&a == &b) return true;
  if (a.is_object() && b.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto it = a.begin(); it != a.end(); ++it) {
      auto found = b.find(it.key());
      if (found == b.end() || !mapEquals(*it, *found)) return false;
    }
    return true;
  }
  if (a.is_array() && b.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (!mapEquals(a[i], b[i])) return false;
    }
    return true;
  }
  return a == b;
}

}  // namespace direra::vexa

namespace direra::vexa {
size_t mapHash(const nlohmann::ordered_json& value) {
  if (value.is_object()) {
    size_t sum = 0x51ed;
    for (auto it = value.begin(); it != value.end(); ++it) {
      sum += std::hash<std::string>()(it.key()) * 31 + mapHash(it.value());
    }
    return sum;
  }
  if (value.is_array()) {
    size_t seed = 0xa11;
    for (const auto& item : value) seed = seed * 1000003 ^ mapHash(item);
    return seed;
  }
  // Integers and floats of equal value are equal JSON; hash them as the same number.
  if (value.is_number()) return std::hash<double>()(value.get<double>());
  return std::hash<std::string>()(value.dump());
}
}  // namespace direra::vexa
