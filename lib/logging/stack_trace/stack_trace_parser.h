// Reads stack-trace text frame by frame (the runtime's form and the browser forms), skipping the frames of
// ignored packages, to give a record's origin and the few frames it keeps.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/logging/stack_trace/callback_info.h"
#include "lib/logging/stack_trace/stack_trace.h"

namespace direra::vexa {

class StackTraceParser {
 public:
  explicit StackTraceParser(std::vector<std::string> ignorePackages = {}) : _ignorePackages(std::move(ignorePackages)) {}

  // The parser every logger uses: it skips the engine's own package and the UI toolkit's.
  static const StackTraceParser& standard();

  // Parses from line `skipLines` on; keeps at most `maxFrames` accepted frames. With maxFrames 0 it stops
  // at the first accepted frame, which is still returned as the caller.
  StackFrameSet parse(const StackTrace& trace, int maxFrames, int skipLines = 0) const;
  StackFrameSet parse(std::string_view traceText, int maxFrames, int skipLines = 0) const;

  // One trimmed line in any of the known frame forms, or none.
  static std::optional<CallbackInfo> parseFrameRaw(std::string_view line);
  // The last segment of a file path or URI.
  static std::string normalizeFilePath(std::string_view path);

  bool shouldIgnoreFrame(const CallbackInfo& frame) const;
  const std::vector<std::string>& ignorePackages() const { return _ignorePackages; }

  bool operator==(const StackTraceParser&) const = default;
  size_t hash() const;

 private:
  // Takes one line into the result; true when the parse is complete.
  bool accept(std::string_view rawLine, int maxFrames, StackFrameSet& result) const;

  std::vector<std::string> _ignorePackages;
};

}  // namespace direra::vexa
