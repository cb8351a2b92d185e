// The sync cursor of one cloud data provider: when it last synced (milliseconds since the epoch, the server's
// update time of the newest document it saw) and the record schema it synced with. Stored in the typed box
// "direraDataProviderMetadata" (type id 111), keyed by the model name.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/boxstore/type_adapter.h"
#include "platform/runtime/future.h"

namespace direra {

class DireraDataProviderMetadata {
 public:
  static constexpr int kTypeId = 111;
  static constexpr const char* kBoxName = "direraDataProviderMetadata";

  DireraDataProviderMetadata(std::string modelName, std::optional<int64_t> lastSyncedAtMillis,
                             std::optional<std::string> syncSchemaFingerprint)
      : modelName(std::move(modelName)),
        lastSyncedAtMillis(lastSyncedAtMillis),
        syncSchemaFingerprint(std::move(syncSchemaFingerprint)) {}

  std::string modelName;
  std::optional<int64_t> lastSyncedAtMillis;
  std::optional<std::string> syncSchemaFingerprint;

  // Keys "model_name", "last_synced_at_millis", "sync_schema_fingerprint".
  nlohmann::ordered_json toJson() const;
  // Throws nlohmann::json::exception when "model_name" is missing or a field has the wrong type.
  static std::shared_ptr<DireraDataProviderMetadata> fromJson(const nlohmann::ordered_json& json);
};

class DireraDataProviderMetadataAdapter final : public boxstore::TypeAdapter<DireraDataProviderMetadata> {
 public:
  DireraDataProviderMetadataAdapter() : TypeAdapter(DireraDataProviderMetadata::kTypeId) {}
  std::shared_ptr<DireraDataProviderMetadata> read(boxstore::BinaryReader& reader) const override;
  void write(boxstore::BinaryWriter& writer, const DireraDataProviderMetadata& value) const override;
};

// Registers the record type with the data layer (typed box "direraDataProviderMetadata", key model_name).
void registerDireraDataProviderMetadata();
// Deletes the stored sync metadata of one provider; its next start pulls its collection from the beginning.
rt::Future<void> deleteDireraDataProviderMetadata(std::string modelName);

}  // namespace direra
