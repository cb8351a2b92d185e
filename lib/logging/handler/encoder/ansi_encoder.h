// Terminal text: the document laid out by the terminal layout, each styled run written with its SGR escape
// sequence, every styled line ending with the reset.
#pragma once

#include "lib/logging/handler/encoder/encoder.h"

namespace direra::vexa {

class AnsiEncoder final : public LogEncoder {
 public:
  // With `allowSgr`, SGR sequences already in the texts are kept; the encoder still writes its own styles.
  explicit AnsiEncoder(bool allowSgr = false) : _allowSgr(allowSgr) {}
  bool allowSgr() const { return _allowSgr; }

  void encode(const LogDocument& document, LogLevel level, HandlerContext& context, LogPipelineFactory& factory,
              std::optional<int> width) const override;

  std::string_view typeName() const override { return "AnsiEncoder"; }
  bool equals(const LogConfigValue& other) const override;
  size_t hash() const override;

 private:
  bool _allowSgr;
};

// The same text as AnsiEncoder without any escape sequence. A shared constant.
class PlainTextEncoder final : public LogEncoder {
 public:
  static const std::shared_ptr<const PlainTextEncoder>& instance();

  void encode(const LogDocument& document, LogLevel level, HandlerContext& context, LogPipelineFactory& factory,
              std::optional<int> width) const override;
  std::string_view typeName() const override { return "PlainTextEncoder"; }
};

}  // namespace direra::vexa
