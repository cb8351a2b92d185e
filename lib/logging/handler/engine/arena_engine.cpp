#include "lib/logging/handler/engine/arena_engine_guard.h"

#include "lib/logging/handler/decorator/decorator_pipeline.h"
#include "lib/logging/handler/engine/log_engine.h"
#include "lib/logging/handler/formatter/log_formatter.h"
#include "lib/logging/handler/sink/log_sink.h"

namespace direra::vexa {

void ArenaEngine::execute(const LogEntry& entry, const LogFormatter& formatter,
                          const std::shared_ptr<const LogDecoratorList>& decorators, const LogSink& sink) const {
  Arena& arena = Arena::instance();
  const ArenaDocumentLease document(arena);
  formatter.format(entry, *document, arena);
  if (decorators && !decorators->empty()) DecoratorPipeline::of(decorators).apply(*document, entry, arena);
  if (!document->nodes.empty()) sink.output(*document, entry.level, arena);
}

}  // namespace direra::vexa
