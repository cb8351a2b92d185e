#include "lib/logging/handler/engine/arena_engine_guard.h"

#include "lib/logging/handler/engine/log_engine.h"

namespace direra::vexa {

void ArenaEngine::execute(const LogEntry& entry, const LogFormatter& formatter,
                          const std::shared_ptr<const LogDecoratorList>& decorators, const LogSink& sink) const {
  Arena& arena = Arena::instance();
  const ArenaDocumentLease document(arena);
  formatDecorateOutput(entry, formatter, decorators, sink, *document, arena);
}

}  // namespace direra::vexa
