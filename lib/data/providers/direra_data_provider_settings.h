// The settings of each cloud data provider, as the record types' owners give them: collection, fingerprint
// and options. The owner of a record type makes its provider from these with its own reader:
//
//   auto s = direraDataProviderSettings(DireraDataModelName::goodVibesEvent);
//   DireraDataProviderRegistryProviders::define<DireraDataProviderBase<GoodVibesEvent>>([s] {
//     return makeDireraDataProvider<GoodVibesEvent>(s, GoodVibesEvent::fromJson);
//   });
#pragma once

#include <memory>
#include <string>

#include "lib/data/providers/direra_data_provider_base.h"
#include "lib/server/neighbours/account_id.h"

namespace direra {

struct DireraDataProviderSettings {
  DireraDataModelName modelName;
  std::string collectionName;
  std::string syncSchemaFingerprint;
  bool listen = true;
  bool useSecureSignIn = false;
  DireraDataProviderOptions options;
};

// The settings of a provider the app defines; std::out_of_range for a model name without settings here.
const DireraDataProviderSettings& direraDataProviderSettings(DireraDataModelName modelName);

template <class T>
std::shared_ptr<DireraDataProviderBase<T>> makeDireraDataProvider(const DireraDataProviderSettings& s,
                                                                   typename DireraDataProviderBase<T>::FromJson fromJson) {
  return std::make_shared<DireraDataProviderBase<T>>(s.listen, s.collectionName, std::move(fromJson),
                                                     [] { return getAccountId(); }, s.modelName, s.syncSchemaFingerprint,
                                                     s.useSecureSignIn, s.options);
}

}  // namespace direra
