// A real box store in a scratch folder (kept across a simulated restart), a cloud document store, and a small
// record type ("Vibe", JSON box "vibes", local-only field "is_seen") served by a provider, for the provider
// tests.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lib/data/marlune/marlune_object_store.h"
#include "lib/data/providers/direra_data_provider_base.h"
#include "lib/data/providers/direra_data_provider_metadata.h"
#include "platform/boxstore/box_store.h"
#include "test/support/fake_account_id_source.h"
#include "test/support/fake_async.h"
#include "test/support/fake_drift_mirror_hooks.h"
#include "test/support/fake_feature_flags.h"
#include "test/support/fake_server_event_log.h"
#include "test/support/log_capture.h"

namespace direra::testing {

struct Vibe final : DireraDataSerializable {
  std::string uuid;
  std::string from;
  std::string text;
  std::vector<std::string> subscribers;
  bool isSeen = false;
  std::optional<int64_t> likes;

  std::string key() const override { return uuid; }
  nlohmann::ordered_json toJson() const override {
    nlohmann::ordered_json j;
    j["uuid"] = uuid;
    j["from_account_id"] = from;
    j["text"] = text;
    j["subscribers"] = subscribers;
    j["is_seen"] = isSeen;
    if (likes) j["likes"] = *likes;
    return j;
  }
  std::vector<std::string> subscriberIds() const override { return subscribers; }
  // Throws nlohmann::json::exception for a record that is not one.
  static std::shared_ptr<Vibe> fromJson(const nlohmann::ordered_json& j) {
    auto v = std::make_shared<Vibe>();
    v->uuid = j.at("uuid").get<std::string>();
    v->from = j.at("from_account_id").get<std::string>();
    v->text = j.value("text", "");
    v->subscribers = j.value("subscribers", std::vector<std::string>{});
    v->isSeen = j.value("is_seen", false);
    if (j.contains("likes")) v->likes = j.at("likes").get<int64_t>();
    return v;
  }
};

inline std::shared_ptr<Vibe> vibe(std::string uuid, std::string from, std::string text = "",
                                  std::vector<std::string> subscribers = {}) {
  auto v = std::make_shared<Vibe>();
  v->uuid = std::move(uuid);
  v->from = std::move(from);
  v->text = std::move(text);
  v->subscribers = std::move(subscribers);
  return v;
}

inline const char* kVibeFingerprint = "from_account_id,likes,subscribers,text,uuid";

class ProviderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    _dir = std::filesystem::temp_directory_path() /
           ("provider_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(_dir);
    _previousMetadata = InstalledHiveMetadataHooks::set(std::make_shared<FakeHiveMetadataHooks>());
    openLocalStores();
    account.source->accountId = "me";
  }
  void TearDown() override {
    closeLocalStores();
    InstalledHiveMetadataHooks::set(_previousMetadata);
    std::filesystem::remove_all(_dir);
  }

  // What a start of the app does for the data layer: boxes opened from their files, types registered.
  void openLocalStores() {
    boxes = std::make_shared<boxstore::BoxStore>();
    boxes->init(_dir / "boxes");
    boxes->registerAdapter(std::make_shared<DireraDataProviderMetadataAdapter>());
    _previousAccess = InstalledHiveBoxAccess::set(std::make_shared<BoxStoreHiveBoxAccess>(boxes));
    MarluneDataStorageRegistry::resetRegistry();
    resetMarluneWriteReportsForTesting();
    registerDireraDataProviderMetadata();
    MarluneDataStorageRegistry::registerMarluneJSONObject<Vibe>({
        .hiveBoxName = "vibes",
        .getKey = [](const Vibe& v) { return v.uuid; },
        .toJson = [](const Vibe& v) { return v.toJson(); },
        .fromJson = [](const nlohmann::ordered_json& j) { return Vibe::fromJson(j); },
    });
    boxes->openBox("vibes");
    boxes->openBox(DireraDataProviderMetadata::kBoxName);
  }
  void closeLocalStores() {
    MarluneDataStorageRegistry::resetRegistry();
    hiveBoxCachesResetListeners().clear();
    boxes->closeAll();
    InstalledHiveBoxAccess::set(_previousAccess);
  }

  std::shared_ptr<DireraDataProviderBase<Vibe>> makeProvider(DireraDataProviderOptions options = {}, bool listen = true,
                                                             std::string fingerprint = kVibeFingerprint,
                                                             bool useSecureSignIn = false) {
    if (!options.firestore) options.firestore = cloud;
    if (options.localOnlyFields.empty()) options.localOnlyFields = {"is_seen"};
    return std::make_shared<DireraDataProviderBase<Vibe>>(listen, "vibes", Vibe::fromJson, [] { return getAccountId(); },
                                                          DireraDataModelName::goodVibesEvent, fingerprint,
                                                          useSecureSignIn, options);
  }

  // A document as another device would have written it, at the current fake time.
  void putDocument(const std::string& id, const std::string& owner, cloud::Json data,
                   std::vector<std::string> subscribers = {}) {
    cloud::Json doc = cloud::Json::object();
    doc["_data"] = std::move(data);
    doc["_subscribers"] = subscribers;
    doc["_ownerId"] = owner;
    doc["_updatedAt"] = cloud::FieldValue::serverTimestamp();
    fa.run(cloud->set({"vibes", id}, doc));
  }
  void putVibe(const std::string& id, const std::string& owner, const std::string& text = "",
               std::vector<std::string> subscribers = {}) {
    cloud::Json data = cloud::Json(vibe(id, owner, text, subscribers)->toJson());
    data.erase("is_seen");
    putDocument(id, owner, data, subscribers);
  }

  std::shared_ptr<DireraDataProviderMetadata> storedMetadata() {
    return loadMarluneObject<DireraDataProviderMetadata>("goodVibesEvent");
  }
  void settle(const std::shared_ptr<DireraDataProviderBase<Vibe>>& provider) {
    fa.runUntilIdle();
    fa.run(provider->idle());
    fa.runUntilIdle();
  }

  rt::testing::FakeAsync fa;
  test_support::LogCapture logs;
  ScopedFakeDriftMirrorHooks mirror;
  ScopedFakeServerEventLog events;
  ScopedAccountId account;
  ScopedFeatureFlags flags;
  std::shared_ptr<cloud::DocumentStore> cloud = cloud::DocumentStore::inMemory();
  std::shared_ptr<boxstore::BoxStore> boxes;

 protected:
  std::filesystem::path _dir;

 private:
  std::shared_ptr<HiveBoxAccess> _previousAccess;
  std::shared_ptr<HiveMetadataHooks> _previousMetadata;
};

}  // namespace direra::testing
