// One run of text with its semantic tags and optional style: the unit formatters write and encoders read.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "lib/logging/core/log_style.h"

namespace direra::vexa {

struct StyledText {
  std::string text;
  int tags = 0;
  std::optional<LogStyle> style;

  bool operator==(const StyledText&) const = default;
  size_t hash() const {
    return std::hash<std::string>()(text) ^ (style ? style->hash() + 1 : 0) ^ std::hash<int>()(tags);
  }
};

using StyledTextList = std::vector<StyledText>;

}  // namespace direra::vexa
