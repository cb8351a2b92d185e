// One parsed stack frame, and the result of parsing a trace: the caller and the frames kept.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace direra::vexa {

struct CallbackInfo {
  std::string className;   // before the method text's last ".", one leading "_" removed
  std::string methodName;  // after the last "." (the whole text when there is none)
  std::string filePath;    // as written in the frame
  int64_t lineNumber = 0;
  std::optional<int64_t> columnNumber;
  std::string fullMethod;  // the method text as it stood

  // Splits a frame's method text into class and method.
  static CallbackInfo fromMethodText(const std::string& methodText, std::string filePath, int64_t line,
                                     std::optional<int64_t> column);

  bool operator==(const CallbackInfo&) const = default;
  size_t hash() const;
  // "Class.method (file:line:column)".
  std::string toString() const;
};

struct StackFrameSet {
  std::optional<CallbackInfo> caller;  // the first accepted frame
  std::vector<CallbackInfo> frames;    // the accepted frames kept
};

}  // namespace direra::vexa
