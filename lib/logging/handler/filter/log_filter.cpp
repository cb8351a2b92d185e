#include "lib/logging/handler/filter/log_filter.h"

#include <functional>

#include "lib/logging/core/map_equals.h"

namespace direra::vexa {

namespace {
size_t mix(size_t seed, size_t value) {
  hashCombine(seed, value);
  return seed;
}
}  // namespace

bool LevelFilter::equals(const LogConfigValue& other) const {
  auto* same = dynamic_cast<const LevelFilter*>(&other);
  return same && same->_minimum == _minimum;
}

size_t LevelFilter::hash() const { return mix(std::hash<std::string_view>{}(typeName()), position(_minimum)); }

bool ContextFilter::shouldLog(const LogEntry& entry) const {
  bool matched = false;
  if (entry.context && entry.context->is_object()) {
    auto found = entry.context->find(_key);
    matched = found != entry.context->end() && (!_value || mapEquals(*found, *_value));
  }
  return matched != _exclude;
}

bool ContextFilter::equals(const LogConfigValue& other) const {
  auto* same = dynamic_cast<const ContextFilter*>(&other);
  if (!same || same->_key != _key || same->_exclude != _exclude || same->_value.has_value() != _value.has_value()) {
    return false;
  }
  return !_value || mapEquals(*_value, *same->_value);
}

size_t ContextFilter::hash() const {
  size_t seed = mix(std::hash<std::string_view>{}(typeName()), std::hash<std::string>{}(_key));
  seed = mix(seed, _value ? mapHash(*_value) : 0);
  return mix(seed, _exclude);
}

}  // namespace direra::vexa
