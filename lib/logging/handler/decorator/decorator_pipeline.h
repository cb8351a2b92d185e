// A handler's decorators in the order they run: duplicates (by value) dropped, then sorted by rank, equal ranks
// keeping their order. Sorted once per list object: the result is cached by the list's identity, without
// keeping the list alive.
#pragma once

#include <memory>

#include "lib/logging/handler/decorator/log_decorator.h"

namespace direra::vexa {

class DecoratorPipeline {
 public:
  // The pipeline of a list, from the cache when this very list was seen before. Safe from any thread.
  static DecoratorPipeline of(const std::shared_ptr<const LogDecoratorList>& decorators);
  // De-duplicated by value and sorted by rank, equal ranks in their order.
  static LogDecoratorList sort(const LogDecoratorList& decorators);
  // Lists held in the cache now (expired ones are swept as it grows), for tests.
  static size_t cachedListCount();

  const LogDecoratorList& sortedDecorators() const { return *_sorted; }
  // Runs every decorator in order on the same document.
  void apply(LogDocument& document, const LogEntry& entry, LogPipelineFactory& factory) const;

 private:
  explicit DecoratorPipeline(std::shared_ptr<const LogDecoratorList> sorted) : _sorted(std::move(sorted)) {}
  std::shared_ptr<const LogDecoratorList> _sorted;
};

}  // namespace direra::vexa
