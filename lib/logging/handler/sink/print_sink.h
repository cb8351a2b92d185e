// Output through the platform's line printer, at 80 columns without colour escapes. Every print sink is
// equal; use the one shared instance so that all users share one preamble state.
#pragma once

#include "lib/logging/handler/sink/encoding_sink.h"

namespace direra::vexa {

class PrintSink final : public EncodingSink {
 public:
  PrintSink();
  static const std::shared_ptr<const PrintSink>& instance();

  // Decodes the bytes as UTF-8 (malformed input throws rt::FormatException), drops one trailing line feed and
  // prints the text as one line-printer call.
  static void staticWrite(Bytes bytes);

  std::optional<int> encodingWidth() const override { return 80; }
  std::string_view typeName() const override { return "PrintSink"; }
  bool equals(const LogConfigValue& other) const override;
  size_t hash() const override;
};

}  // namespace direra::vexa
