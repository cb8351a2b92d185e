#include "lib/logging/handler/filter/log_filter.h"

#include <functional>

namespace direra::vexa {

namespace {

size_t mix(size_t seed, size_t value) { return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2)); }

// JSON equality: objects compare as sets of entries, whatever their key order; 1 equals 1.0.
bool jsonEquals(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b) {
  if (a.is_object() && b.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto it = a.begin(); it != a.end(); ++it) {
      auto other = b.find(it.key());
      if (other == b.end() || !jsonEquals(it.value(), *other)) return false;
    }
    return true;
  }
  if (a.is_array() && b.is_array()) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (!jsonEquals(a[i], b[i])) return false;
    }
    return true;
  }
  return a == b;
}

// A hash that agrees with jsonEquals: object entries are combined without regard to order.
size_t jsonHash(const nlohmann::ordered_json& value) {
  if (value.is_object()) {
    size_t sum = 0;
    for (auto it = value.begin(); it != value.end(); ++it) {
      sum += mix(std::hash<std::string>{}(it.key()), jsonHash(it.value()));
    }
    return mix(0x6f626a, sum);
  }
  if (value.is_array()) {
    size_t seed = 0x617272;
    for (const auto& element : value) seed = mix(seed, jsonHash(element));
    return seed;
  }
  if (value.is_number()) return std::hash<double>{}(value.get<double>());
  return std::hash<std::string>{}(value.dump());
}

}  // namespace

bool LevelFilter::equals(const LogFilter& other) const {
  auto* same = dynamic_cast<const LevelFilter*>(&other);
  return same && same->_minimum == _minimum;
}

size_t LevelFilter::hash() const { return mix(std::hash<std::string_view>{}(typeName()), position(_minimum)); }

bool ContextFilter::shouldLog(const LogEntry& entry) const {
  bool matched = false;
  if (entry.context && entry.context->is_object()) {
    auto found = entry.context->find(_key);
    matched = found != entry.context->end() && (!_value || jsonEquals(*found, *_value));
  }
  return matched != _exclude;
}

bool ContextFilter::equals(const LogFilter& other) const {
  auto* same = dynamic_cast<const ContextFilter*>(&other);
  if (!same || same->_key != _key || same->_exclude != _exclude || same->_value.has_value() != _value.has_value()) {
    return false;
  }
  return !_value || jsonEquals(*_value, *same->_value);
}

size_t ContextFilter::hash() const {
  size_t seed = mix(std::hash<std::string_view>{}(typeName()), std::hash<std::string>{}(_key));
  seed = mix(seed, _value ? jsonHash(*_value) : 0);
  return mix(seed, _exclude);
}

}  // namespace direra::vexa
