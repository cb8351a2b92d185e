// The engine's own diagnostics. The engine never logs about itself through its loggers (a failing handler
// would recurse); it prints "[vexa-internal] [LEVEL]: message" lines to standard output.
#pragma once

#include <exception>
#include <optional>
#include <string_view>

#include "lib/logging/core/log_level.h"
#include "lib/logging/stack_trace/stack_trace.h"

namespace direra::vexa {

class InternalLogger {
 public:
  struct Details {
    std::exception_ptr error;
    std::optional<StackTrace> stackTrace;
  };
  static void log(LogLevel level, std::string_view message, const Details& details = {});
};

}  // namespace direra::vexa
