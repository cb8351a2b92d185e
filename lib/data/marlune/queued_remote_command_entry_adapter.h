// The data layer's registration of queued remote commands: the typed box "queuedRemoteCommandEntry" (type id 114),
// keyed by the entry's id, with its binary adapter.
#pragma once

#include <memory>

#include "lib/server/remote_command/queued_remote_command_entry.h"
#include "platform/boxstore/type_adapter.h"

namespace direra {

class QueuedRemoteCommandEntryAdapter final : public boxstore::TypeAdapter<QueuedRemoteCommandEntry> {
 public:
  QueuedRemoteCommandEntryAdapter() : TypeAdapter(QueuedRemoteCommandEntry::typeId) {}
  // Throws boxstore::TypeError for a missing or mistyped required field.
  std::shared_ptr<QueuedRemoteCommandEntry> read(boxstore::BinaryReader& reader) const override;
  void write(boxstore::BinaryWriter& writer, const QueuedRemoteCommandEntry& entry) const override;
};

void registerQueuedRemoteCommandEntry();

}  // namespace direra
