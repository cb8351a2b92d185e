#include "lib/data/providers/direra_data_provider_metadata.h"

#include "lib/data/marlune/marlune_object_store.h"
#include "platform/boxstore/binary_io.h"

namespace direra {

nlohmann::ordered_json DireraDataProviderMetadata::toJson() const {
  nlohmann::ordered_json j;
  j["model_name"] = modelName;
  j["last_synced_at_millis"] = lastSyncedAtMillis ? nlohmann::ordered_json(*lastSyncedAtMillis) : nullptr;
  j["sync_schema_fingerprint"] = syncSchemaFingerprint ? nlohmann::ordered_json(*syncSchemaFingerprint) : nullptr;
  return j;
}

std::shared_ptr<DireraDataProviderMetadata> DireraDataProviderMetadata::fromJson(const nlohmann::ordered_json& json) {
  std::optional<int64_t> last;
  std::optional<std::string> fingerprint;
  if (auto it = json.find("last_synced_at_millis"); it != json.end() && !it->is_null()) last = it->get<int64_t>();
  if (auto it = json.find("sync_schema_fingerprint"); it != json.end() && !it->is_null()) {
    fingerprint = it->get<std::string>();
  }
  return std::make_shared<DireraDataProviderMetadata>(json.at("model_name").get<std::string>(), last,
                                                      std::move(fingerprint));
}

std::shared_ptr<DireraDataProviderMetadata> DireraDataProviderMetadataAdapter::read(boxstore::BinaryReader& reader) const {
  auto f = reader.readFields();
  return std::make_shared<DireraDataProviderMetadata>(f.get<std::string>(0), f.get<std::optional<int64_t>>(1),
                                                      f.get<std::optional<std::string>>(2));
}

void DireraDataProviderMetadataAdapter::write(boxstore::BinaryWriter& writer, const DireraDataProviderMetadata& m) const {
  writer.writeFieldCount(3);
  writer.writeField(0, m.modelName);
  writer.writeField(1, m.lastSyncedAtMillis);
  writer.writeField(2, m.syncSchemaFingerprint);
}

void registerDireraDataProviderMetadata() {
  MarluneDataStorageRegistry::registerMarluneObject<DireraDataProviderMetadata>({
      .hiveBoxName = DireraDataProviderMetadata::kBoxName,
      .getKey = [](const DireraDataProviderMetadata& m) { return m.modelName; },
      .toJson = [](const DireraDataProviderMetadata& m) { return m.toJson(); },
  });
}

rt::Future<void> deleteDireraDataProviderMetadata(std::string modelName) {
  return deleteMarluneObject<DireraDataProviderMetadata>(std::move(modelName));
}

}  // namespace direra
