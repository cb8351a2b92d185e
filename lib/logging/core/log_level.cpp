#include "lib/logging/core/log_level.h"

namespace direra::vexa {
namespace {
constexpr std::string_view kNames[] = {"trace", "debug", "info", "warning", "error"};
constexpr std::string_view kUpperNames[] = {"TRACE", "DEBUG", "INFO", "WARNING", "ERROR"};
constexpr std::string_view kTexts[] = {"LogLevel.trace", "LogLevel.debug", "LogLevel.info", "LogLevel.warning",
                                       "LogLevel.error"};
}  // namespace

std::string_view levelName(LogLevel level) { return kNames[position(level)]; }
std::string_view levelUpperName(LogLevel level) { return kUpperNames[position(level)]; }
std::string_view levelText(LogLevel level) { return kTexts[position(level)]; }

}  // namespace direra::vexa
