// The console handlers the engine and the app configure: what a name without configuration writes to, and the
// app's own console route.
#pragma once

#include "lib/logging/handler/handler.h"

namespace direra::vexa {

// Structured with origin, timestamp and logger, in a rounded box, to the console without escapes of the texts.
HandlerPtr makeDefaultHandler();
// Structured with origin, timestamp and logger, coloured by the legacy dark theme, to the console.
HandlerPtr makeAppConsoleHandler();

}  // namespace direra::vexa
