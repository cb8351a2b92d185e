// The platform's line printer: the engine's own diagnostics and the fallback output go to standard output
// through here, so a test can read them instead.
#pragma once

#include <functional>
#include <string_view>

namespace direra::vexa {

// Writes the text and a line break to standard output as one write, so lines from threads never interleave.
void debugPrint(std::string_view text);

// Sends every debugPrint to `printer` instead (null restores standard output); returns the one it replaced.
using DebugPrinter = std::function<void(std::string_view)>;
DebugPrinter setDebugPrinter(DebugPrinter printer);

}  // namespace direra::vexa
