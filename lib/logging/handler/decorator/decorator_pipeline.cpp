#include "lib/logging/handler/decorator/decorator_pipeline.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace direra::vexa {

namespace {

struct CachedPipeline {
  std::weak_ptr<const LogDecoratorList> list;  // tells a live key from a new list at a reused address
  std::shared_ptr<const LogDecoratorList> sorted;
};

struct PipelineCache {
  std::shared_mutex mutex;
  std::unordered_map<const LogDecoratorList*, CachedPipeline> entries;
  size_t sweepAt = 64;
};

PipelineCache& cache() {
  static PipelineCache shared;
  return shared;
}

const std::shared_ptr<const LogDecoratorList>& emptyList() {
  static const auto shared = std::make_shared<const LogDecoratorList>();
  return shared;
}

bool sameList(const std::weak_ptr<const LogDecoratorList>& cached, const std::shared_ptr<const LogDecoratorList>& list) {
  return !cached.expired() && !cached.owner_before(list) && !list.owner_before(cached);
}

}  // namespace

LogDecoratorList DecoratorPipeline::sort(const LogDecoratorList& decorators) {
  LogDecoratorList unique;
  for (const auto& decorator : decorators) {
    if (!decorator) continue;
    const bool seen = std::any_of(unique.begin(), unique.end(),
                                  [&](const LogDecoratorPtr& kept) { return kept->equals(*decorator); });
    if (!seen) unique.push_back(decorator);
  }
  std::stable_sort(unique.begin(), unique.end(),
                   [](const LogDecoratorPtr& a, const LogDecoratorPtr& b) { return a->rank() < b->rank(); });
  return unique;
}

DecoratorPipeline DecoratorPipeline::of(const std::shared_ptr<const LogDecoratorList>& decorators) {
  if (!decorators || decorators->empty()) return DecoratorPipeline(emptyList());
  PipelineCache& shared = cache();
  {
    std::shared_lock lock(shared.mutex);
    auto found = shared.entries.find(decorators.get());
    if (found != shared.entries.end() && sameList(found->second.list, decorators)) {
      return DecoratorPipeline(found->second.sorted);
    }
  }
  auto sorted = std::make_shared<const LogDecoratorList>(sort(*decorators));
  std::unique_lock lock(shared.mutex);
  if (shared.entries.size() >= shared.sweepAt) {
    std::erase_if(shared.entries, [](const auto& entry) { return entry.second.list.expired(); });
    shared.sweepAt = std::max<size_t>(64, shared.entries.size() * 2);
  }
  shared.entries[decorators.get()] = CachedPipeline{decorators, sorted};
  return DecoratorPipeline(std::move(sorted));
}

size_t DecoratorPipeline::cachedListCount() {
  PipelineCache& shared = cache();
  std::shared_lock lock(shared.mutex);
  return static_cast<size_t>(std::count_if(shared.entries.begin(), shared.entries.end(),
                                           [](const auto& entry) { return !entry.second.list.expired(); }));
}

void DecoratorPipeline::apply(LogDocument& document, const LogEntry& entry, LogPipelineFactory& factory) const {
  for (const auto& decorator : *_sorted) decorator->decorate(document, entry, factory);
}

}  // namespace direra::vexa
