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

void StandardEngine::execute(const LogEntry& entry, const LogFormatter& formatter,
                             const std::shared_ptr<const LogDecoratorList>& decorators, const LogSink& sink) const {
  LogPipelineFactory& factory = StandardPipelineFactory::instance();
  const std::unique_ptr<LogDocument> document = factory.checkoutDocument();
  formatter.format(entry, *document, factory);
  if (decorators && !decorators->empty()) DecoratorPipeline::of(decorators).apply(*document, entry, factory);
  if (!document->nodes.empty()) sink.output(*document, entry.level, factory);
}

}  // namespace direra::vexa
