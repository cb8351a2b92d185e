#include "lib/logging/handler/encoder/ansi_encoder.h"

#include <optional>

#include "lib/logging/handler/engine/pipeline_factory.h"
#include "lib/logging/handler/layout/render_tokens.h"
#include "lib/logging/handler/layout/terminal_layout.h"

namespace direra::vexa {

namespace {

// Gives the laid-out lines back to the factory however the writing ends.
class PhysicalDocumentLease {
 public:
  PhysicalDocumentLease(std::unique_ptr<PhysicalDocument> document, LogPipelineFactory& factory)
      : document(std::move(document)), _factory(factory) {}
  ~PhysicalDocumentLease() { releaseRecursive(std::move(document), _factory); }
  PhysicalDocumentLease(const PhysicalDocumentLease&) = delete;
  PhysicalDocumentLease& operator=(const PhysicalDocumentLease&) = delete;

  std::unique_ptr<PhysicalDocument> document;

 private:
  LogPipelineFactory& _factory;
};

PhysicalDocumentLease layOut(const LogDocument& document, LogLevel level, LogPipelineFactory& factory,
                             std::optional<int> width, bool allowSgr) {
  return PhysicalDocumentLease(
      TerminalLayout(width.value_or(kDefaultTerminalWidth), factory, allowSgr).layout(document, level), factory);
}

}  // namespace

void AnsiEncoder::encode(const LogDocument& document, LogLevel level, HandlerContext& context,
                         LogPipelineFactory& factory, std::optional<int> width) const {
  if (document.nodes.empty()) return;
  const PhysicalDocumentLease laidOut = layOut(document, level, factory, width, _allowSgr);
  const auto& lines = laidOut.document->lines;
  std::optional<LogStyle> active;
  std::string parameters;
  for (size_t i = 0; i < lines.size(); ++i) {
    for (const StyledText& segment : lines[i]->segments) {
      // An unstyled run keeps whatever style is still active on the line.
      if (!segment.style || (active && *active == *segment.style)) {
        context.writeString(segment.text);
        continue;
      }
      if (segment.text.empty()) continue;
      if (active) {
        context.add(render_tokens::ansiReset);
        active.reset();
      }
      parameters = sgrParameters(*segment.style);
      if (!parameters.empty()) {
        context.add(std::string_view("\x1b["));
        context.add(parameters);
        context.addByte('m');
        active = segment.style;
      }
      context.writeString(segment.text);
    }
    if (active) {
      context.add(render_tokens::ansiReset);
      active.reset();
    }
    if (i + 1 < lines.size()) context.addByte(render_tokens::newline);
  }
}

bool AnsiEncoder::equals(const LogConfigValue& other) const {
  auto* same = dynamic_cast<const AnsiEncoder*>(&other);
  return same && same->_allowSgr == _allowSgr;
}

size_t AnsiEncoder::hash() const {
  size_t seed = std::hash<std::string_view>()(typeName());
  hashCombine(seed, _allowSgr ? 1 : 0);
  return seed;
}

const std::shared_ptr<const PlainTextEncoder>& PlainTextEncoder::instance() {
  static const auto shared = std::make_shared<const PlainTextEncoder>();
  return shared;
}

void PlainTextEncoder::encode(const LogDocument& document, LogLevel level, HandlerContext& context,
                              LogPipelineFactory& factory, std::optional<int> width) const {
  if (document.nodes.empty()) return;
  const PhysicalDocumentLease laidOut = layOut(document, level, factory, width, false);
  const auto& lines = laidOut.document->lines;
  for (size_t i = 0; i < lines.size(); ++i) {
    for (const StyledText& segment : lines[i]->segments) context.writeString(segment.text);
    if (i + 1 < lines.size()) context.addByte(render_tokens::newline);
  }
}

}  // namespace direra::vexa
