// What the provider registry knows of every cloud data provider, whatever its record type.
#pragma once

#include <string>

#include "lib/data/providers/direra_data_model_name.h"
#include "platform/runtime/future.h"

namespace direra {

class DireraDataProvider {
 public:
  virtual ~DireraDataProvider() = default;
  virtual const std::string& collectionName() const = 0;
  virtual DireraDataModelName modelName() const = 0;
  // Both run under the provider's own lock. Starting a running provider, or stopping a stopped one, does
  // nothing. Start fails when the provider cannot follow its collection (the failure names the provider).
  virtual rt::Future<void> start() = 0;
  virtual rt::Future<void> stop() = 0;
  virtual bool isRunning() const = 0;
};

}  // namespace direra
