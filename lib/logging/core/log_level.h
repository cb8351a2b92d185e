// The engine's levels, ordered by position: a record passes a minimum level when its position is at least the minimum's.
#pragma once

#include <string_view>

namespace direra::vexa {

enum class LogLevel { trace = 0, debug = 1, info = 2, warning = 3, error = 4 };

inline constexpr int kLogLevelCount = 5;

constexpr int position(LogLevel level) { return static_cast<int>(level); }

// "trace", "debug", ...
std::string_view levelName(LogLevel level);
// "TRACE", "DEBUG", ... as used in the engine's own texts.
std::string_view levelUpperName(LogLevel level);
// "LogLevel.warning".
std::string_view levelText(LogLevel level);

}  // namespace direra::vexa
