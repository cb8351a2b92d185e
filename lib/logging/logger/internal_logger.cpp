#include "lib/logging/logger/internal_logger.h"

#include <string>

#include "lib/logging/core/debug_print.h"
#include "lib/logging/core/error_text.h"

namespace direra::vexa {

void InternalLogger::log(LogLevel level, std::string_view message, const Details& details) {
  std::string text = "[vexa-internal] [";
  text.append(levelUpperName(level)).append("]: ").append(message);
  debugPrint(text);
  if (details.error) debugPrint("[vexa-internal] [Error]: " + errorText(details.error));
  if (details.stackTrace) debugPrint("[vexa-internal] [Stack Trace]:\n" + details.stackTrace->toString());
}

}  // namespace direra::vexa
