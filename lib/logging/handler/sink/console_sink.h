// Output to standard output: raw bytes when it is a terminal, else through the line printer. Its encoder
// writes colour escapes only when standard output understands them.
#pragma once

#include "lib/logging/handler/sink/encoding_sink.h"

namespace direra::vexa {

class ConsoleSink final : public EncodingSink {
 public:
  struct Args {
    std::optional<int> lineLength;
    bool allowSgr = false;  // keep escape sequences already in the texts
  };
  ConsoleSink();
  explicit ConsoleSink(Args args);

  static void staticWrite(Bytes bytes);

  bool allowSgr() const { return _allowSgr; }
  // The line length, else the terminal's width, else 80.
  std::optional<int> encodingWidth() const override;
  // Flushes standard output; a failure is ignored.
  void flush() const override;
  std::string_view typeName() const override { return "ConsoleSink"; }
  bool equals(const LogConfigValue& other) const override;
  size_t hash() const override;

 private:
  bool _allowSgr;
};

}  // namespace direra::vexa
