// The box store adapter of MarluneDate (type id 116, fixed by stored data): a record of year, month and day.
#pragma once

#include <memory>

#include "lib/util/marlune_date.h"
#include "platform/boxstore/type_adapter.h"

namespace direra {

inline constexpr int kMarluneDateTypeId = 116;

class MarluneDateAdapter final : public boxstore::TypeAdapter<MarluneDate> {
 public:
  MarluneDateAdapter() : TypeAdapter(kMarluneDateTypeId) {}
  // Throws boxstore::TypeError for a missing or out-of-range field.
  std::shared_ptr<MarluneDate> read(boxstore::BinaryReader& reader) const override;
  void write(boxstore::BinaryWriter& writer, const MarluneDate& day) const override;
};

}  // namespace direra
