#include "lib/data/providers/direra_data_provider_registry.h"

#include <algorithm>

#include "lib/data/providers/direra_data_provider_metadata.h"
#include "lib/logging/log.h"

namespace direra {
namespace {

constexpr const char* kTag = "DireraDataProviderRegistry";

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
  return _lock.synchronized([this] {
    _lastStartedCount = _providers.size();
    auto providers = _providers;
    return stopProviders(providers).then([providers] { return startProviders(providers); });
  });
}

rt::Future<void> DireraDataProviderRegistry::safeStopAllProviders() {
  return _lock.synchronized([this] { return stopProviders(_providers); });
}

rt::Future<void> DireraDataProviderRegistry::resetSyncCursorsAndRestart(std::optional<std::vector<std::string>> modelNames) {
  return _lock.synchronized([this, modelNames = std::move(modelNames)] {
    _lastStartedCount = _providers.size();
    return resetAndRestart(_providers, modelNames);
  });
}

const std::vector<std::shared_ptr<DireraDataProvider>>& direraDataProviders() {
  return DireraDataProviderRegistry::instance().providers();
}

}  // namespace direra
