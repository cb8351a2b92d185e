// Base of the engine's configuration values (themes, encoders, formatters, ...): immutable, shared as
// shared_ptr<const ...>, compared by configuration and named by their type. Document metadata can hold them.
#pragma once

#include <cstddef>
#include <string_view>

namespace direra::vexa {

class LogConfigValue {
 public:
  virtual ~LogConfigValue() = default;
  // The class name, as the engine's texts and the binary IR show the value ("DarkTheme").
  virtual std::string_view typeName() const = 0;
  virtual bool equals(const LogConfigValue& other) const { return this == &other; }
  virtual size_t hash() const;
};

// Mixes `value` into `seed` (boost's recipe), for the value hashes of the engine.
inline void hashCombine(size_t& seed, size_t value) {
  seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

}  // namespace direra::vexa
