// A sink that turns each document into bytes with its encoder and hands them to a write function, one write
// per entry with the encoder's preamble in front of the first.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <vector>

#include "lib/logging/handler/sink/log_sink.h"

namespace direra::vexa {

class LogEncoder;
using LogEncoderPtr = std::shared_ptr<const LogEncoder>;

class EncodingSink : public LogSink {
 public:
  using Bytes = std::span<const std::uint8_t>;
  using WriteFunction = std::function<void(Bytes bytes)>;

  EncodingSink(LogEncoderPtr encoder, WriteFunction write, std::optional<int> lineLength = std::nullopt);

  void output(const LogDocument& document, LogLevel level, LogPipelineFactory& factory) const override;
  // Writes the postamble when a preamble was written, and forgets the preamble.
  void dispose() const override;
  std::string_view typeName() const override { return "EncodingSink"; }

  const LogEncoder& encoder() const { return *_encoder; }
  const LogEncoderPtr& encoderPtr() const { return _encoder; }
  std::optional<int> lineLength() const { return _lineLength; }
  // The width handed to the encoder: the line length here; the console and print sinks decide their own.
  virtual std::optional<int> encodingWidth() const { return _lineLength; }
  // Delivers bytes as they are, with no preamble and no line feed added.
  void write(Bytes bytes) const { _write(bytes); }

  bool isPreambleWritten() const { return _state->preambleWritten.load(std::memory_order_acquire); }
  void setPreambleWritten(bool written) const;
  // The preamble bytes last produced, kept so a new file can start with them again.
  std::optional<std::vector<std::uint8_t>> rememberedPreamble() const;
  void setRememberedPreamble(std::optional<std::vector<std::uint8_t>> preamble) const;

 private:
  void encodeAndWrite(const LogDocument& document, LogLevel level, LogPipelineFactory& factory,
                      bool withPreamble) const;

  struct State {
    std::mutex mutex;  // held while the preamble is produced and first written, so it goes out first
    std::atomic<bool> preambleWritten{false};
    std::optional<std::vector<std::uint8_t>> rememberedPreamble;
  };
  LogEncoderPtr _encoder;
  WriteFunction _write;
  std::optional<int> _lineLength;
  std::unique_ptr<State> _state = std::make_unique<State>();
};

}  // namespace direra::vexa
