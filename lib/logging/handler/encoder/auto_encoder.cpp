#include "lib/logging/handler/encoder/auto_encoder.h"

#include "lib/logging/handler/encoder/ansi_encoder.h"
#include "platform/os/standard_output.h"

namespace direra::vexa {

LogEncoderPtr AutoEncoder::resolveDelegate(const LogDocument* document) const {
  if (document && !document->metadata.empty()) {
    if (auto named = document->metadata.object<LogEncoder>(kEncoderMetadataKey)) return named;
  }
  return defaultDelegate();
}

void AutoEncoder::preamble(HandlerContext& context, const LogDocument* document) const {
  resolveDelegate(document)->preamble(context, document);
}

void AutoEncoder::encode(const LogDocument& document, LogLevel level, HandlerContext& context,
                         LogPipelineFactory& factory, std::optional<int> width) const {
  resolveDelegate(&document)->encode(document, level, context, factory, width);
}

void AutoEncoder::postamble(HandlerContext& context) const { resolveDelegate(nullptr)->postamble(context); }

const std::shared_ptr<const AutoTextEncoder>& AutoTextEncoder::instance() {
  static const auto shared = std::make_shared<const AutoTextEncoder>();
  return shared;
}

LogEncoderPtr AutoTextEncoder::defaultDelegate() const { return PlainTextEncoder::instance(); }

LogEncoderPtr AutoConsoleEncoder::defaultDelegate() const {
  bool ansi = false;
  try {
    ansi = os::standardOutput()->supportsAnsiEscapes();
  } catch (...) {
    // No answer is taken as no escapes.
  }
  if (!ansi) return PlainTextEncoder::instance();
  // Equal by value to a new AnsiEncoder with this allowSgr; kept so that each entry allocates none.
  static const auto withSgr = std::make_shared<const AnsiEncoder>(true);
  static const auto withoutSgr = std::make_shared<const AnsiEncoder>(false);
  return _allowSgr ? withSgr : withoutSgr;
}

bool AutoConsoleEncoder::equals(const LogConfigValue& other) const {
  auto* same = dynamic_cast<const AutoConsoleEncoder*>(&other);
  return same && same->_allowSgr == _allowSgr;
}

size_t AutoConsoleEncoder::hash() const {
  size_t seed = std::hash<std::string_view>()(typeName());
  hashCombine(seed, _allowSgr ? 1 : 0);
  return seed;
}

}  // namespace direra::vexa
