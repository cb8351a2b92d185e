// Cleaning of text before it reaches a terminal: control and direction characters neutralised, and file URIs
// shortened to paths a reader can follow.
#pragma once

#include <string>
#include <string_view>

namespace direra::vexa {

// Drops C0 and C1 controls and the bidirectional marks and embeddings; keeps tab and line feed; CR, NEL, LS and
// PS become "\n" (a CR before LF is dropped); ESC is written "^[" unless `allowSgr` and a whole SGR sequence
// starts there, which is then kept. With `keep`, or when nothing applies, the text comes back unchanged.
std::string sanitizeControlCharacters(std::string_view text, bool allowSgr, bool keep = false);

// Each "file:///..." (up to a blank or ")") becomes its path relative to the working directory when it lies
// inside it, else the part after "vexa/" when the path names the engine's package, else stays as it is.
std::string resolveFileUris(std::string_view text);

}  // namespace direra::vexa
