#include <span>
#include <string>

#include "lib/logging/handler/decorator/decorator_pipeline.h"
#include "lib/logging/handler/document/binary_ansi_encoder.h"
#include "lib/logging/handler/document/binary_ir.h"
#include "lib/logging/handler/encoder/auto_encoder.h"
#include "lib/logging/handler/engine/arena_engine_guard.h"
#include "lib/logging/handler/engine/log_engine.h"
#include "lib/logging/handler/formatter/log_formatter.h"
#include "lib/logging/handler/sink/encoding_sink.h"
#include "lib/logging/logger/internal_logger.h"

namespace direra::vexa {

namespace {

constexpr std::string_view kFallbackWarning =
    "NativeEngine fallback: Bypassing native execution path and falling back to StandardEngine because the "
    "formatter/sink combination is not native-compatible (e.g. TOON formats or custom sinks).";

// The sink the IR can be rendered for directly: an encoding sink whose encoder picks the console encoding.
const EncodingSink* nativeSink(const LogSink& sink) {
  const auto* encoding = dynamic_cast<const EncodingSink*>(&sink);
  if (!encoding || !dynamic_cast<const AutoConsoleEncoder*>(&encoding->encoder())) return nullptr;
  return encoding;
}

// Renders the entry through the IR and writes it; false when the IR cannot hold one of its values.
bool renderDirectly(const LogEntry& entry, const LogFormatter& formatter,
                    const std::shared_ptr<const LogDecoratorList>& decorators, const EncodingSink& sink) {
  Arena& arena = Arena::instance();
  const ArenaDocumentLease document(arena);
  const bool decorated = decorators && !decorators->empty();
  std::span<const uint8_t> ir;
  try {
    if (!decorated) document->enableStreaming();
    formatter.format(entry, *document, arena);
    if (decorated) {
      DecoratorPipeline::of(decorators).apply(*document, entry, arena);
      ir = document->writer().write(*document);
    } else {
      ir = document->writer().finalize();
    }
  } catch (const BinaryIRUnsupported&) {
    return false;
  }
  const std::string text = BinaryAnsiEncoder::encode(ir, sink.encodingWidth().value_or(kDefaultTerminalWidth));
  // Unlike output(): no preamble and no added line feed; the renderer ends every line itself.
  if (!text.empty()) sink.write(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  return true;
}

}  // namespace

void NativeEngine::execute(const LogEntry& entry, const LogFormatter& formatter,
                           const std::shared_ptr<const LogDecoratorList>& decorators, const LogSink& sink) const {
  if (const EncodingSink* target = nativeSink(sink)) {
    if (renderDirectly(entry, formatter, decorators, *target)) return;
    // A width or fill character the format cannot hold: this one entry takes the standard path, unwarned.
  } else if (!_warned.exchange(true)) {
    // Decided before formatting, so an entry that falls back is formatted once, not twice.
    InternalLogger::log(LogLevel::warning, kFallbackWarning);
  }
  StandardEngine::instance()->execute(entry, formatter, decorators, sink);
}

}  // namespace direra::vexa
