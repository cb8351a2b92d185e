// Encoders that pick another encoder per document: the one a formatter names under "vexa.encoder" in the
// document's metadata, else a default (plain text, or for the console ANSI text when standard output
// understands escapes).
#pragma once

#include "lib/logging/handler/encoder/encoder.h"

namespace direra::vexa {

class AutoEncoder : public LogEncoder {
 public:
  // The encoder for a document, or for none at the end of the stream.
  LogEncoderPtr resolveDelegate(const LogDocument* document) const;

  void preamble(HandlerContext& context, const LogDocument* document) const override;
  void encode(const LogDocument& document, LogLevel level, HandlerContext& context, LogPipelineFactory& factory,
              std::optional<int> width) const override;
  void postamble(HandlerContext& context) const override;
  WrappingStrategy wrappingStrategy() const override { return WrappingStrategy::document; }

 protected:
  virtual LogEncoderPtr defaultDelegate() const = 0;
};

// Plain text unless the document names an encoder. A shared constant.
class AutoTextEncoder final : public AutoEncoder {
 public:
  static const std::shared_ptr<const AutoTextEncoder>& instance();
  std::string_view typeName() const override { return "AutoTextEncoder"; }

 protected:
  LogEncoderPtr defaultDelegate() const override;
};

// ANSI text when standard output says it understands escapes (asked at each use), else plain text.
class AutoConsoleEncoder final : public AutoEncoder {
 public:
  explicit AutoConsoleEncoder(bool allowSgr = false) : _allowSgr(allowSgr) {}
  bool allowSgr() const { return _allowSgr; }

  std::string_view typeName() const override { return "AutoConsoleEncoder"; }
  bool equals(const LogConfigValue& other) const override;
  size_t hash() const override;

 protected:
  LogEncoderPtr defaultDelegate() const override;

 private:
  bool _allowSgr;
};

}  // namespace direra::vexa
