#include "lib/logging/handler/sink/encoding_sink.h"

#include "lib/logging/handler/document/log_document.h"
#include "lib/logging/handler/encoder/encoder.h"
#include "lib/logging/handler/engine/handler_context.h"
#include "lib/logging/handler/engine/pipeline_factory.h"

namespace direra::vexa {

namespace {

// A context borrowed from a factory for one pass, given back on every path.
class ContextLease {
 public:
  explicit ContextLease(LogPipelineFactory& factory) : _factory(factory), _context(factory.checkoutContext()) {}
  ~ContextLease() { _factory.release(std::move(_context)); }
  ContextLease(const ContextLease&) = delete;
  ContextLease& operator=(const ContextLease&) = delete;
  HandlerContext& operator*() const { return *_context; }
  HandlerContext* operator->() const { return _context.get(); }

 private:
  LogPipelineFactory& _factory;
  std::unique_ptr<HandlerContext> _context;
};

}  // namespace

EncodingSink::EncodingSink(LogEncoderPtr encoder, WriteFunction write, std::optional<int> lineLength)
    : _encoder(std::move(encoder)), _write(std::move(write)), _lineLength(lineLength) {}

void EncodingSink::output(const LogDocument& document, LogLevel level, LogPipelineFactory& factory) const {
  if (!isPreambleWritten()) {
    // The first output goes out whole under the lock, so no entry of another thread overtakes the preamble.
    std::lock_guard lock(_state->mutex);
    if (!isPreambleWritten()) {
      encodeAndWrite(document, level, factory, true);
      return;
    }
  }
  encodeAndWrite(document, level, factory, false);
}

void EncodingSink::encodeAndWrite(const LogDocument& document, LogLevel level, LogPipelineFactory& factory,
                                  bool withPreamble) const {
  ContextLease context(factory);
  if (withPreamble) {
    {
      ContextLease preamble(factory);
      _encoder->preamble(*preamble, &document);
      const auto bytes = preamble->takeBytes();
      _state->rememberedPreamble.emplace(bytes.begin(), bytes.end());
      if (!bytes.empty()) context->add(bytes);
    }
    _state->preambleWritten.store(true, std::memory_order_release);
  }
  _encoder->encode(document, level, *context, factory, encodingWidth());
  if (context->length() > 0) context->addByte(10);
  const auto bytes = context->takeBytes();
  if (!bytes.empty()) _write(bytes);
}

void EncodingSink::dispose() const {
  std::lock_guard lock(_state->mutex);
  if (!isPreambleWritten()) return;
  _state->preambleWritten.store(false, std::memory_order_release);
  struct Forget {
    State& state;
    ~Forget() { state.rememberedPreamble.reset(); }
  } forget{*_state};
  ContextLease context(StandardPipelineFactory::instance());
  _encoder->postamble(*context);
  const auto bytes = context->takeBytes();
  if (!bytes.empty()) _write(bytes);
}

void EncodingSink::setPreambleWritten(bool written) const {
  std::lock_guard lock(_state->mutex);
  _state->preambleWritten.store(written, std::memory_order_release);
}

std::optional<std::vector<std::uint8_t>> EncodingSink::rememberedPreamble() const {
  std::lock_guard lock(_state->mutex);
  return _state->rememberedPreamble;
}

void EncodingSink::setRememberedPreamble(std::optional<std::vector<std::uint8_t>> preamble) const {
  std::lock_guard lock(_state->mutex);
  _state->rememberedPreamble = std::move(preamble);
}

}  // namespace direra::vexa
