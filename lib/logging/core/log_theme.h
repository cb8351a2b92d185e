// Themes: level colours plus per-role styles, turning a text run's tags and the entry's level into a style.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "lib/logging/core/config_value.h"
#include "lib/logging/core/log_level.h"
#include "lib/logging/core/log_style.h"

namespace direra::vexa {

struct LogColorScheme {
  LogColor trace;
  LogColor debug;
  LogColor info;
  LogColor warning;
  LogColor error;

  LogColor forLevel(LogLevel level) const;
  bool operator==(const LogColorScheme&) const = default;
  size_t hash() const;
};

struct LogThemeFields {
  LogColorScheme colorScheme;
  LogBrightness brightness = LogBrightness::dark;
  std::optional<LogStyle> timestampStyle;
  std::optional<LogStyle> loggerNameStyle;
  std::optional<LogStyle> levelStyle;
  std::optional<LogStyle> messageStyle;
  std::optional<LogStyle> borderStyle;
  std::optional<LogStyle> stackFrameStyle;
  std::optional<LogStyle> exceptionStyle;
  std::optional<LogStyle> hierarchyStyle;

  bool operator==(const LogThemeFields&) const = default;
};

// A plain theme (what the JSON reader makes). Equal only to a theme of the same class with equal fields.
class LogTheme : public LogConfigValue, public LogThemeFields {
 public:
  explicit LogTheme(LogThemeFields fields) : LogThemeFields(std::move(fields)) {}

  // The style of a run with `tags` at `level`: the level colour (none for hierarchy gutters), one emphasis
  // (level bold, else timestamp or logger name dim, else header bold), then the first role style laid over.
  LogStyle getStyle(LogLevel level, int tags) const;

  std::string_view typeName() const override { return "LogTheme"; }
  bool equals(const LogConfigValue& other) const override;
  size_t hash() const override;
  bool operator==(const LogTheme& other) const { return equals(other); }
};

class DarkTheme : public LogTheme {
 public:
  DarkTheme();
  std::string_view typeName() const override { return "DarkTheme"; }
  static std::shared_ptr<const DarkTheme> instance();
};

// The console handler's theme: DarkTheme's values, but a class of its own, so it equals no DarkTheme.
class LegacyDarkTheme : public LogTheme {
 public:
  LegacyDarkTheme();
  std::string_view typeName() const override { return "_LegacyDarkTheme"; }
  static std::shared_ptr<const LegacyDarkTheme> instance();
};

}  // namespace direra::vexa
