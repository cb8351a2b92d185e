#include "lib/data/hive/hive_registrar.h"

#include <gtest/gtest.h>

#include <set>

#include "lib/data/marlune/marlune_data_storage_registry.h"
#include "lib/data/marlune/queued_remote_command_entry_adapter.h"
#include "lib/data/providers/direra_data_provider_metadata.h"
#include "test/lib/data/hive/hive_test_env.h"

namespace direra::testing {
namespace {

TEST(HiveRegistrarTest, TablesGiveEveryTypeIdToOneTypeOnly) {
  std::set<int> ids;
  size_t withIds = 0;
  for (const auto& r : hiveRecordRegistrations()) {
    if (r.typeId >= 0) {
      ids.insert(r.typeId);
      ++withIds;
    }
    // A JSON record has no id of its own; a typed one always has.
    EXPECT_EQ(r.kind == HiveRecordKind::json, r.typeId < 0) << r.typeName;
  }
  for (const auto& a : hiveAdapterRegistrations()) {
    ids.insert(a.typeId);
    ++withIds;
  }
  EXPECT_EQ(ids.size(), withIds);
  EXPECT_NO_THROW(checkHiveTypeIds(hiveRecordRegistrations(), hiveAdapterRegistrations()));
}

TEST(HiveRegistrarTest, SharedTypeIdFailsAtStartUp) {
  const HiveRecordRegistration records[] = {{"A", HiveRecordKind::typed, "a", 7, nullptr, nullptr},
                                            {"B", HiveRecordKind::json, "b", -1, nullptr, nullptr}};
  const HiveAdapterRegistration clash[] = {{7, "AType", nullptr}};
  EXPECT_THROW(checkHiveTypeIds(records, clash), HiveTypeIdConflict);
  // An adapter that writes another id than its row's is a conflict too.
  const HiveAdapterRegistration wrongId[] = {{110, "Metadata", [] {
                                                return std::shared_ptr<const boxstore::AnyTypeAdapter>(
                                                    std::make_shared<DireraDataProviderMetadataAdapter>());
                                              }}};
  EXPECT_THROW(checkHiveTypeIds(records, wrongId), HiveTypeIdConflict);
}

TEST_F(HiveTest, RegistrationFollowsTheTableOrderWithOneBoxPerBuiltRow) {
  registerAllDireraObjects();
  EXPECT_TRUE(MarluneDataStorageRegistry::isRegistered<DireraDataProviderMetadata>());
  EXPECT_TRUE(MarluneDataStorageRegistry::isRegistered<QueuedRemoteCommandEntry>());
  std::vector<std::string> built;
  for (const auto& r : hiveRecordRegistrations()) {
    if (r.registerFn) built.push_back(r.boxName);
  }
  EXPECT_EQ(MarluneDataStorageRegistry::boxRegistrationCount(), built.size());
  prepare();
  auto names = HiveInitializer::instance()->getRegisteredBoxNames();
  std::vector<std::string> recordBoxes(names.begin() + 10, names.end());
  EXPECT_EQ(recordBoxes, built);

  auto store = hiveBoxStore();
  for (int id : {4, 10, 11, 12, 16, 17, 18, 21, 34, 53, 54, 111, 114, 116}) {
    EXPECT_TRUE(store->isAdapterRegistered(id)) << id;
  }
}

TEST_F(HiveTest, QueuedRemoteCommandEntryRoundTripsThroughItsBox) {
  registerAllDireraObjects();
  prepare();
  fa.run(openDireraAppHiveBoxes({}));
  auto box = std::dynamic_pointer_cast<boxstore::Box>(
      HiveInitializer::instance()->openBoxNamed(std::string(QueuedRemoteCommandEntry::boxName)));
  ASSERT_TRUE(box);
  auto entry = std::make_shared<QueuedRemoteCommandEntry>(
      QueuedRemoteCommandEntry{"id-1", "sendGift", "{\"a\":1}", rt::DateTime::utc(2024, 3, 1, 12)});
  box->put(entry->id, boxstore::Value(entry));
  box->close();
  auto reopened = hiveBoxStore()->openBox(std::string(QueuedRemoteCommandEntry::boxName));
  auto read = reopened->get("id-1").object<QueuedRemoteCommandEntry>();
  EXPECT_EQ(read->typeName, "sendGift");
  EXPECT_EQ(read->jsonBody, "{\"a\":1}");
  EXPECT_EQ(read->createdAt, entry->createdAt);
}

}  // namespace
}  // namespace direra::testing
