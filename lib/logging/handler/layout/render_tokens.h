// Byte tokens the terminal encoders write between texts.
#pragma once

#include <string_view>

#include "lib/logging/core/log_style.h"

namespace direra::vexa::render_tokens {

inline constexpr std::string_view ansiReset = kAnsiReset;
inline constexpr char newline = '\n';

}  // namespace direra::vexa::render_tokens
