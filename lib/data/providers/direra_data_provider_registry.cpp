#include "lib/data/providers/direra_data_provider_registry.h"

#include <algorithm>

#include "lib/data/providers/direra_data_provider_metadata.h"
#include "lib/logging/log.h"
#include "lib/util/performance_tracer.h"

namespace direra {
namespace {

constexpr const char* kTag = "DireraDataProviderRegistry";
constexpr const char* kStopAllTransaction = "direra_data_provider.stop_all_providers";
constexpr const char* kStopAllOperation = "direra_data_provider.stop";

rt::Future<void> stopProviders(std::vector<std::shared_ptr<DireraDataProvider>> providers) {
  for (auto& p : providers) {
    try {
      auto stopped = p->stop();
      co_await stopped;
    } catch (...) {
      Logger::e(std::current_exception(), "Failed to stop the provider of " + p->collectionName(), kTag);
    }
  }
}

rt::Future<void> startProviders(std::vector<std::shared_ptr<DireraDataProvider>> providers) {
  for (auto& p : providers) {
    try {
      auto started = p->start();
      co_await started;
    } catch (...) {
      Logger::e(std::current_exception(), "Failed to start the provider of " + p->collectionName(), kTag);
    }
  }
}

rt::Future<void> resetAndRestart(std::vector<std::shared_ptr<DireraDataProvider>> providers,
                                 std::optional<std::vector<std::string>> modelNames) {
  auto stopped = stopProviders(providers);
  co_await stopped;
  for (auto& p : providers) {
    std::string name(toString(p->modelName()));
    if (modelNames && std::find(modelNames->begin(), modelNames->end(), name) == modelNames->end()) continue;
    try {
      auto deleted = deleteDireraDataProviderMetadata(name);
      co_await deleted;
    } catch (...) {
      Logger::e(std::current_exception(), "Failed to delete the sync metadata of " + name, kTag);
    }
  }
  auto started = startProviders(providers);
  co_await started;
}

}  // namespace

DireraDataProviderRegistry& DireraDataProviderRegistry::instance() {
  static DireraDataProviderRegistry registry;
  return registry;
}

void DireraDataProviderRegistry::add(std::shared_ptr<DireraDataProvider> provider) {
  if (!provider || std::find(_providers.begin(), _providers.end(), provider) != _providers.end()) return;
  _providers.push_back(std::move(provider));
}

void DireraDataProviderRegistry::clear() { _providers.clear(); }

rt::Future<void> DireraDataProviderRegistry::safeStartAllProviders() {
  // The span current now: the start-up step's, which has moved on by the time the lock is ours.
  auto span = InstalledPerformanceTracer::get()->currentSpan();
  return _lock.synchronized([this, span] {
    _lastStartedCount = _providers.size();
    if (span) span->setTag("provider_count", std::to_string(_lastStartedCount));
    auto providers = _providers;
    return stopProviders(providers).then([providers] { return startProviders(providers); });
  });
}

rt::Future<void> DireraDataProviderRegistry::safeStopAllProviders() {
  auto transaction = InstalledPerformanceTracer::get()->startTransaction(kStopAllTransaction, kStopAllOperation);
  return _lock.synchronized([this] { return stopProviders(_providers); })
      .whenComplete([transaction] { transaction->finish("ok"); });
}

rt::Future<void> DireraDataProviderRegistry::resetSyncCursorsAndRestart(std::optional<std::vector<std::string>> modelNames) {
  return _lock.synchronized([this, modelNames = std::move(modelNames)] {
    _lastStartedCount = _providers.size();
    return resetAndRestart(_providers, modelNames);
  });
}

std::function<std::shared_ptr<DireraDataProvider>()>& DireraDataProviderRegistryProviders::assetManifestGetter() {
  static std::function<std::shared_ptr<DireraDataProvider>()> getter;
  return getter;
}

std::shared_ptr<DireraDataProvider> DireraDataProviderRegistryProviders::assetManifest() {
  auto& getter = assetManifestGetter();
  return getter ? getter() : nullptr;
}

rt::Stream<DireraDataChange> DireraDataProviderRegistryProviders::assetManifestStream() {
  auto provider = assetManifest();
  return provider ? provider->getChangeStream() : rt::Stream<DireraDataChange>::empty();
}

const std::vector<std::shared_ptr<DireraDataProvider>>& direraDataProviders() {
  return DireraDataProviderRegistry::instance().providers();
}

}  // namespace direra
