#include "lib/data/marlune/queued_remote_command_entry_adapter.h"

#include <string>

#include "lib/data/marlune/marlune_data_storage_registry.h"
#include "platform/boxstore/binary_io.h"

namespace direra {

std::shared_ptr<QueuedRemoteCommandEntry> QueuedRemoteCommandEntryAdapter::read(boxstore::BinaryReader& reader) const {
  auto f = reader.readFields();
  auto entry = std::make_shared<QueuedRemoteCommandEntry>();
  entry->id = f.get<std::string>(0);
  entry->typeName = f.get<std::string>(1);
  entry->jsonBody = f.get<std::string>(2);
  entry->createdAt = f.get<rt::DateTime>(3);
  return entry;
}

void QueuedRemoteCommandEntryAdapter::write(boxstore::BinaryWriter& writer, const QueuedRemoteCommandEntry& e) const {
  writer.writeFieldCount(4);
  writer.writeField(0, e.id);
  writer.writeField(1, e.typeName);
  writer.writeField(2, e.jsonBody);
  writer.writeField(3, e.createdAt);
}

void registerQueuedRemoteCommandEntry() {
  MarluneDataStorageRegistry::registerMarluneObject<QueuedRemoteCommandEntry>({
      .hiveBoxName = std::string(QueuedRemoteCommandEntry::boxName),
      .getKey = [](const QueuedRemoteCommandEntry& e) { return e.id; },
      .toJson = [](const QueuedRemoteCommandEntry& e) { return e.toJson(); },
  });
}

}  // namespace direra
