// Encoders turn one log document into bytes in a HandlerContext. Encoding sinks call them once per entry, and
// once each for the preamble before the first entry and the postamble at disposal. Immutable values, shared by
// every thread that logs.
#pragma once

#include <memory>
#include <optional>

#include "lib/logging/core/config_value.h"
#include "lib/logging/core/log_level.h"
#include "lib/logging/handler/document/log_document.h"
#include "lib/logging/handler/document/log_metadata.h"
#include "lib/logging/handler/engine/handler_context.h"

namespace direra::vexa {

class LogPipelineFactory;

class LogEncoder : public LogConfigValue {
 public:
  // Written once before a sink's first entry; `document` is that entry's, or none.
  virtual void preamble(HandlerContext& context, const LogDocument* document) const {
    (void)context;
    (void)document;
  }
  // The bytes of one entry. `width` is the sink's column count, 80 when none is given.
  virtual void encode(const LogDocument& document, LogLevel level, HandlerContext& context,
                      LogPipelineFactory& factory, std::optional<int> width) const = 0;
  // Written when the sink is disposed.
  virtual void postamble(HandlerContext& context) const { (void)context; }
  // `document` when the encoder wraps the whole stream in a preamble and postamble.
  virtual WrappingStrategy wrappingStrategy() const { return WrappingStrategy::none; }
};

using LogEncoderPtr = std::shared_ptr<const LogEncoder>;

inline constexpr int kDefaultTerminalWidth = 80;

}  // namespace direra::vexa
