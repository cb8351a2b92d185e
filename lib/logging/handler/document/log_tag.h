// The semantic tag bits on text runs and nodes: what a piece of text is. Themes pick styles by them; the layout
// and the encoders test them.
#pragma once

namespace direra::vexa {

struct LogTag {
  static constexpr int header = 1;  // also the punctuation of the structured layout
  static constexpr int origin = 2;
  static constexpr int message = 4;
  static constexpr int error = 8;
  static constexpr int stackFrame = 16;
  static constexpr int level = 32;
  static constexpr int border = 64;
  static constexpr int timestamp = 128;
  static constexpr int loggerName = 256;
  static constexpr int hierarchy = 512;  // gutters made by the layout
  static constexpr int prefix = 1024;
  static constexpr int suffix = 2048;
  static constexpr int noWrap = 32768;
  static constexpr int terminalHidden = 131072;
  static constexpr int raw = 262144;  // control characters are kept
};

}  // namespace direra::vexa
