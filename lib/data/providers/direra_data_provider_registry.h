// The registry of every cloud data provider: started once at start-up (and again on return to the
// foreground), stopped together, and restarted from scratch when their sync cursors are reset.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/data/providers/async_lock.h"
#include "lib/data/providers/direra_data_provider.h"

namespace direra {

class DireraDataProviderRegistry {
 public:
  // Created on first use.
  static DireraDataProviderRegistry& instance();

  // Adds a provider to the start order (the order of adding). Adding one already there does nothing.
  void add(std::shared_ptr<DireraDataProvider> provider);
  // Forgets every provider (tests).
  void clear();
  const std::vector<std::shared_ptr<DireraDataProvider>>& providers() const { return _providers; }

  // Under the registry's lock: stops the running providers, then starts every provider in order, each under
  // its own lock. A provider that fails to start is reported and the rest go on. The performance span current
  // at the call gets the tag "provider_count".
  rt::Future<void> safeStartAllProviders();
  // Stops every provider, under the performance transaction "direra_data_provider.stop_all_providers".
  rt::Future<void> safeStopAllProviders();
  // Stops every provider, deletes the sync metadata of those named (all when none are named), and starts them
  // all again: the named ones pull their collections from the beginning.
  rt::Future<void> resetSyncCursorsAndRestart(std::optional<std::vector<std::string>> modelNames = std::nullopt);

  // How many providers the last start had (the start-up step's "provider_count").
  size_t lastStartedCount() const { return _lastStartedCount; }

 private:
  rt::Future<void> stopAll();
  rt::Future<void> startAll();

  std::vector<std::shared_ptr<DireraDataProvider>> _providers;
  AsyncLock _lock;
  size_t _lastStartedCount = 0;
};

// The providers of every record type, each created on first use by the factory its record's owner defines.
class DireraDataProviderRegistryProviders {
 public:
  template <class Provider>
  using Factory = std::function<std::shared_ptr<Provider>()>;

  // Defines how the provider of `Provider` is made; the first `get<Provider>()` makes it and adds it to the
  // registry.
  template <class Provider>
  static void define(Factory<Provider> factory) {
    slot<Provider>().factory = std::move(factory);
  }
  // The process-wide provider; null when none was defined.
  template <class Provider>
  static std::shared_ptr<Provider> get() {
    auto& s = slot<Provider>();
    if (!s.instance && s.factory) {
      s.instance = s.factory();
      if (s.instance) DireraDataProviderRegistry::instance().add(s.instance);
    }
    return s.instance;
  }
  // Forgets the provider made for `Provider` (tests).
  template <class Provider>
  static void reset() {
    slot<Provider>().instance.reset();
  }

  // The asset-manifest provider is defined like any other, by the owner of the asset-manifest record, and is
  // also reachable without its record type: the views that follow it only rebuild.
  template <class Provider>
  static void defineAssetManifest(Factory<Provider> factory) {
    define<Provider>(std::move(factory));
    assetManifestGetter() = [] { return std::static_pointer_cast<DireraDataProvider>(get<Provider>()); };
  }
  // Made on first use; null while none is defined.
  static std::shared_ptr<DireraDataProvider> assetManifest();
  // The changes of the asset-manifest document; an empty stream while no asset-manifest provider is defined.
  static rt::Stream<DireraDataChange> assetManifestStream();
  // Forgets the asset-manifest definition (tests).
  static void forgetAssetManifest() { assetManifestGetter() = nullptr; }

 private:
  template <class Provider>
  struct Slot {
    Factory<Provider> factory;
    std::shared_ptr<Provider> instance;
  };
  template <class Provider>
  static Slot<Provider>& slot() {
    static Slot<Provider> s;
    return s;
  }
  static std::function<std::shared_ptr<DireraDataProvider>()>& assetManifestGetter();
};

// Every provider made so far, in start order.
const std::vector<std::shared_ptr<DireraDataProvider>>& direraDataProviders();

}  // namespace direra
