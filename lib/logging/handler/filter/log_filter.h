// Filters: whether a handler logs an entry at all. Immutable values compared by configuration, so handler
// configurations can be compared; shared as `shared_ptr<const LogFilter>` by any number of threads.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lib/logging/core/config_value.h"
#include "lib/logging/core/log_level.h"
#include "lib/logging/logger/log_entry.h"

namespace direra::vexa {

class LogFilter : public LogConfigValue {
 public:
  virtual bool shouldLog(const LogEntry& entry) const = 0;
};

using LogFilterPtr = std::shared_ptr<const LogFilter>;

// Passes entries at or above a minimum level.
class LevelFilter final : public LogFilter {
 public:
  explicit LevelFilter(LogLevel minimum) : _minimum(minimum) {}
  LogLevel minimum() const { return _minimum; }

  bool shouldLog(const LogEntry& entry) const override { return position(entry.level) >= position(_minimum); }
  bool equals(const LogConfigValue& other) const override;
  size_t hash() const override;
  std::string_view typeName() const override { return "LevelFilter"; }

 private:
  LogLevel _minimum;
};

// Passes entries whose context holds `key` (with a value equal to `value`, when one is given); `exclude`
// turns it round.
class ContextFilter final : public LogFilter {
 public:
  explicit ContextFilter(std::string key, std::optional<nlohmann::ordered_json> value = std::nullopt,
                         bool exclude = false)
      : _key(std::move(key)), _value(std::move(value)), _exclude(exclude) {}
  const std::string& key() const { return _key; }
  const std::optional<nlohmann::ordered_json>& value() const { return _value; }
  bool exclude() const { return _exclude; }

  bool shouldLog(const LogEntry& entry) const override;
  bool equals(const LogConfigValue& other) const override;
  size_t hash() const override;
  std::string_view typeName() const override { return "ContextFilter"; }

 private:
  std::string _key;
  std::optional<nlohmann::ordered_json> _value;
  bool _exclude;
};

}  // namespace direra::vexa
