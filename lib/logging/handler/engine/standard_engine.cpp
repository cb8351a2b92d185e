#include "lib/logging/handler/decorator/decorator_pipeline.h"
#include "lib/logging/handler/document/log_document.h"
#include "lib/logging/handler/engine/log_engine.h"
#include "lib/logging/handler/engine/pipeline_factory.h"
#include "lib/logging/handler/formatter/log_formatter.h"
#include "lib/logging/handler/sink/log_sink.h"

namespace direra::vexa {

const LogEnginePtr& StandardEngine::instance() {
  static const auto* engine = new LogEnginePtr(std::make_shared<StandardEngine>());
  return *engine;
}

void formatDecorateOutput(const LogEntry& entry, const LogFormatter& formatter,
                          const std::shared_ptr<const LogDecoratorList>& decorators, const LogSink& sink,
                          LogDocument& document, LogPipelineFactory& factory) {
  formatter.format(entry, document, factory);
  if (decorators && !decorators->empty()) DecoratorPipeline::of(decorators).apply(document, entry, factory);
  if (!document.nodes.empty()) sink.output(document, entry.level, factory);
}

void StandardEngine::execute(const LogEntry& entry, const LogFormatter& formatter,
                             const std::shared_ptr<const LogDecoratorList>& decorators, const LogSink& sink) const {
  LogPipelineFactory& factory = StandardPipelineFactory::instance();
  // Dropped afterwards: the standard factory pools nothing.
  const std::unique_ptr<LogDocument> document = factory.checkoutDocument();
  formatDecorateOutput(entry, formatter, decorators, sink, *document, factory);
}

}  // namespace direra::vexa
