#include "lib/logging/core/log_theme.h"

#include <typeinfo>

#include "lib/logging/handler/document/log_tag.h"

namespace direra::vexa {
namespace {
LogThemeFields darkFields() {
  return LogThemeFields{
      .colorScheme = {LogColor::green, LogColor::white, LogColor::blue, LogColor::yellow, LogColor::red},
      .brightness = LogBrightness::dark,
      .timestampStyle = LogStyle{.dim = true},
      .loggerNameStyle = LogStyle{.dim = true},
      .levelStyle = LogStyle{.bold = true},
  };
}

size_t hashStyle(const std::optional<LogStyle>& s) { return s ? s->hash() + 1 : 0; }
}  // namespace

LogColor LogColorScheme::forLevel(LogLevel level) const {
  switch (level) {
    case LogLevel::trace: return trace;
    case LogLevel::debug: return debug;
    case LogLevel::info: return info;
    case LogLevel::warning: return warning;
    case LogLevel::error: return error;
  }
  return info;
}

size_t LogColorScheme::hash() const {
  size_t seed = 0;
  for (LogColor c : {trace, debug, info, warning, error}) hashCombine(seed, static_cast<size_t>(c));
  return seed;
}

LogStyle LogTheme::getStyle(LogLevel level, int tags) const {
  LogStyle style;
  if (!(tags & LogTag::hierarchy)) style.color = colorScheme.forLevel(level);
  if (tags & LogTag::level) {
    style.bold = true;
  } else if (tags & (LogTag::timestamp | LogTag::loggerName)) {
    style.dim = true;
  } else if (tags & LogTag::header) {
    style.bold = true;
  }
  // The first role tag that is set picks the role style; the others are ignored.
  const std::pair<int, const std::optional<LogStyle>*> roles[] = {
      {LogTag::level, &levelStyle},         {LogTag::timestamp, &timestampStyle},
      {LogTag::loggerName, &loggerNameStyle}, {LogTag::message, &messageStyle},
      {LogTag::border, &borderStyle},       {LogTag::stackFrame, &stackFrameStyle},
      {LogTag::error, &exceptionStyle},     {LogTag::hierarchy, &hierarchyStyle},
  };
  for (const auto& [tag, roleStyle] : roles) {
    if (tags & tag) return mergeStyle(style, *roleStyle);
  }
  return style;
}

bool LogTheme::equals(const LogConfigValue& other) const {
  if (this == &other) return true;
  if (typeid(*this) != typeid(other)) return false;
  return static_cast<const LogThemeFields&>(*this) ==
         static_cast<const LogThemeFields&>(static_cast<const LogTheme&>(other));
}

size_t LogTheme::hash() const {
  size_t seed = colorScheme.hash();
  hashCombine(seed, static_cast<size_t>(brightness));
  for (const auto* s : {&timestampStyle, &loggerNameStyle, &levelStyle, &messageStyle, &borderStyle,
                        &stackFrameStyle, &exceptionStyle, &hierarchyStyle}) {
    hashCombine(seed, hashStyle(*s));
  }
  return seed;
}

DarkTheme::DarkTheme() : LogTheme(darkFields()) {}
std::shared_ptr<const DarkTheme> DarkTheme::instance() {
  static const auto theme = std::make_shared<const DarkTheme>();
  return theme;
}

LegacyDarkTheme::LegacyDarkTheme() : LogTheme(darkFields()) {}
std::shared_ptr<const LegacyDarkTheme> LegacyDarkTheme::instance() {
  static const auto theme = std::make_shared<const LegacyDarkTheme>();
  return theme;
}

}  // namespace direra::vexa
