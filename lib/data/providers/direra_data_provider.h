// What the provider registry knows of every cloud data provider, whatever its record type.
#pragma once

#include <optional>
#include <string>

#include "lib/data/providers/direra_data_model_name.h"
#include "platform/runtime/future.h"
#include "platform/runtime/stream.h"

namespace direra {

// A change of a locally stored record, without the record: for views that only rebuild when one changes.
struct DireraDataChange {
  std::string key;
  bool deleted = false;
  bool operator==(const DireraDataChange&) const = default;
};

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
  // The data layer's changes of the provider's record type (of `key` only, when given); broadcast. A provider
  // without a local store gives an empty stream.
  virtual rt::Stream<DireraDataChange> getChangeStream(std::optional<std::string> key = std::nullopt) const {
    (void)key;
    return rt::Stream<DireraDataChange>::empty();
  }
};

}  // namespace direra
