#include "lib/util/marlune_date_adapter.h"

#include <string>

#include "platform/boxstore/binary_io.h"

namespace direra {
namespace {

// Calendar fields a stored day can have; anything else is a corrupt record, not a day to roll over to.
int fieldIn(const boxstore::Fields& fields, int index, int64_t min, int64_t max) {
  const int64_t v = fields.get<int64_t>(index);
  if (v < min || v > max) {
    throw boxstore::TypeError("MarluneDate field " + std::to_string(index) + " out of range: " + std::to_string(v));
  }
  return static_cast<int>(v);
}

}  // namespace

std::shared_ptr<MarluneDate> MarluneDateAdapter::read(boxstore::BinaryReader& reader) const {
  const boxstore::Fields fields = reader.readFields();
  return std::make_shared<MarluneDate>(fieldIn(fields, 0, -271820, 275759), fieldIn(fields, 1, 1, 12),
                                       fieldIn(fields, 2, 1, 31));
}

void MarluneDateAdapter::write(boxstore::BinaryWriter& writer, const MarluneDate& day) const {
  writer.writeFieldCount(3);
  writer.writeField(0, static_cast<int64_t>(day.year()));
  writer.writeField(1, static_cast<int64_t>(day.month()));
  writer.writeField(2, static_cast<int64_t>(day.day()));
}

}  // namespace direra
