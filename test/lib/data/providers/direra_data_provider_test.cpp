#include <gtest/gtest.h>

#include "lib/data/providers/direra_data_provider_base.h"
#include "lib/data/providers/direra_data_provider_registry.h"
#include "test/lib/data/providers/provider_test_env.h"
#include "test/support/fake_performance_tracer.h"
#include "test/support/fake_friend_account_ids.h"

namespace direra::testing {
namespace {

using Events = std::vector<DireraDataEvent<Vibe>>;

template <class T>
std::exception_ptr failureOf(rt::testing::FakeAsync& fa, const rt::Future<T>& f) {
  try {
    fa.run(f);
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

template <class E, class T>
std::string messageOf(rt::testing::FakeAsync& fa, const rt::Future<T>& f) {
  try {
    fa.run(f);
  } catch (const E& e) {
    return e.what();
  } catch (const std::exception& e) {
    return std::string("other: ") + e.what();
  }
  return "none";
}

TEST_F(ProviderTest, SyncsOwnedAndSubscribedDocumentsKeepingLocalOnlyFields) {
  putVibe("mine", "me", "hello");
  putVibe("forMe", "friend", "hi", {"me"});
  putVibe("notMine", "stranger", "secret");
  auto seen = vibe("forMe", "friend", "old");
  seen->isSeen = true;
  fa.run(saveMarluneObject(seen));  // the device already showed it

  auto provider = makeProvider();
  fa.run(provider->start());
  settle(provider);

  EXPECT_EQ(loadMarluneObject<Vibe>("mine")->text, "hello");
  EXPECT_FALSE(loadMarluneObject<Vibe>("mine")->isSeen);
  EXPECT_EQ(loadMarluneObject<Vibe>("forMe")->text, "hi");
  EXPECT_TRUE(loadMarluneObject<Vibe>("forMe")->isSeen);  // kept from the local record
  EXPECT_EQ(loadMarluneObject<Vibe>("notMine"), nullptr);
  EXPECT_EQ(provider->getAllObjects().size(), 2u);

  auto metadata = storedMetadata();
  ASSERT_TRUE(metadata);
  EXPECT_EQ(metadata->lastSyncedAtMillis, fa.nowMicros() / 1000);
  EXPECT_EQ(metadata->syncSchemaFingerprint, kVibeFingerprint);

  // Later changes arrive while it listens; the change stream filters by key.
  auto events = std::make_shared<Events>();
  auto sub = provider->getObjectStream("mine").listen([events](const DireraDataEvent<Vibe>& e) { events->push_back(e); });
  fa.elapse(rt::Duration::seconds(5));
  putVibe("mine", "me", "edited");
  putVibe("other", "me", "new");
  settle(provider);
  EXPECT_EQ(loadMarluneObject<Vibe>("mine")->text, "edited");
  ASSERT_EQ(events->size(), 1u);
  EXPECT_EQ((*events)[0].key, "mine");
  EXPECT_EQ(storedMetadata()->lastSyncedAtMillis, fa.nowMicros() / 1000);
  fa.run(provider->stop());
}

TEST_F(ProviderTest, ResyncsFromItsCursorAfterARestart) {
  auto file = _dir / "cloud.sqlite";
  cloud = cloud::DocumentStore::openSqlite(file);
  putVibe("a", "me", "first");
  putVibe("b", "me", "second");
  int64_t firstSync = fa.nowMicros() / 1000;
  {
    auto provider = makeProvider();
    fa.run(provider->start());
    settle(provider);
    fa.run(provider->stop());
  }
  EXPECT_EQ(storedMetadata()->lastSyncedAtMillis, firstSync);

  // The app stops; meanwhile another device writes. Then the app starts again from its files.
  closeLocalStores();
  cloud.reset();
  fa.elapse(rt::Duration::minutes(3));
  cloud = cloud::DocumentStore::openSqlite(file);
  putVibe("c", "me", "while away");
  openLocalStores();

  auto provider = makeProvider();
  auto events = std::make_shared<Events>();
  auto sub = provider->getObjectStream().listen([events](const DireraDataEvent<Vibe>& e) { events->push_back(e); });
  fa.run(provider->start());
  settle(provider);

  // Only what changed after the cursor came down; the rest was already on the device.
  ASSERT_TRUE(provider->currentQuery());
  EXPECT_EQ(provider->currentQuery()->disjunctions(), 4u);  // (owner or subscriber) x (no time or newer)
  ASSERT_EQ(events->size(), 1u);
  EXPECT_EQ((*events)[0].key, "c");
  EXPECT_EQ(loadMarluneObject<Vibe>("a")->text, "first");
  EXPECT_EQ(loadMarluneObject<Vibe>("c")->text, "while away");
  EXPECT_EQ(storedMetadata()->lastSyncedAtMillis, fa.nowMicros() / 1000);
  fa.run(provider->stop());
}

TEST_F(ProviderTest, ChangedSchemaDropsTheCursorForAFullRefetch) {
  struct Case {
    const char* name;
    std::optional<std::string> storedFingerprint;
    bool strict;
    bool dropped;
  };
  const std::vector<Case> cases = {
      {"same fingerprint", std::string(kVibeFingerprint), false, false},
      {"other fingerprint", std::string("old,fields"), false, true},
      {"no fingerprint, lenient", std::nullopt, false, false},
      {"no fingerprint, strict", std::nullopt, true, true},
  };
  for (auto& c : cases) {
    logs.handler->clear();
    fa.run(saveMarluneObject(std::make_shared<DireraDataProviderMetadata>("goodVibesEvent", 1000, c.storedFingerprint)));
    auto provider = makeProvider({.strictSchemaFingerprint = c.strict});
    fa.run(provider->start());
    settle(provider);
    ASSERT_TRUE(provider->currentQuery()) << c.name;
    EXPECT_EQ(provider->currentQuery()->disjunctions(), c.dropped ? 2u : 4u) << c.name;
    auto lines = logs.handler->recordsContaining("Sync schema changed for vibes");
    EXPECT_EQ(lines.size(), c.dropped ? 1u : 0u) << c.name;
    if (c.dropped) {
      EXPECT_TRUE(lines[0].message.ends_with("Sync schema changed for vibes (" + c.storedFingerprint.value_or("") +
                                             " -> " + kVibeFingerprint +
                                             "); dropping the sync cursor for a full re-fetch"))
          << lines[0].message;
      EXPECT_EQ(storedMetadata()->syncSchemaFingerprint, kVibeFingerprint) << c.name;
    }
    fa.run(provider->stop());
  }
}

TEST_F(ProviderTest, FriendQueryIsCutToTheStoresDisjunctionLimit) {
  ScopedFriendAccountIds friends;
  for (int i = 0; i < 20; ++i) friends->friends.push_back("f" + std::to_string(i));
  putVibe("recent", "f0", "from the most recent friend");
  putVibe("old", "f19", "from a friend beyond the cut");

  // No cursor yet: 29 friends fit, all 20 are followed.
  auto provider = makeProvider({.autoSubscribeFriends = true});
  fa.run(provider->start());
  settle(provider);
  EXPECT_TRUE(logs.handler->recordsContaining("Limiting friend query").empty());
  EXPECT_NE(loadMarluneObject<Vibe>("old"), nullptr);
  fa.run(provider->stop());

  // With a cursor each owner costs two terms: 30 / 2 - 1 = 14 friends.
  fa.run(provider->start());
  settle(provider);
  auto lines = logs.handler->recordsContaining("Limiting friend query");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].message.ends_with("Limiting friend query from 20 to 14 for collection: vibes")) << lines[0].message;
  EXPECT_EQ(provider->currentQuery()->disjunctions(), 30u);
  fa.run(provider->stop());
}

TEST_F(ProviderTest, UnparseableDocumentFailsItsSnapshotUnlessSkipped) {
  putVibe("good", "me", "fine");
  putDocument("bad", "me", cloud::Json{{"uuid", "bad"}, {"from_account_id", 42}});
  putDocument("noData", "me", cloud::Json("not a map"));

  auto strict = makeProvider();
  fa.run(strict->start());
  settle(strict);
  EXPECT_EQ(loadMarluneObject<Vibe>("good"), nullptr);  // nothing of the failed snapshot was saved
  EXPECT_EQ(storedMetadata(), nullptr);                 // and the cursor did not move
  EXPECT_EQ(logs.handler->recordsContaining("Failed to handle a snapshot of vibes").size(), 1u);
  fa.run(strict->stop());

  auto lenient = makeProvider({.skipUnparseableDocuments = true});
  fa.run(lenient->start());
  settle(lenient);
  EXPECT_EQ(loadMarluneObject<Vibe>("good")->text, "fine");
  EXPECT_EQ(logs.handler->recordsContaining("Skipping unparseable document").size(), 2u);
  for (auto& r : logs.handler->recordsContaining("Skipping unparseable document")) {
    EXPECT_EQ(r.message.find("not a map"), std::string::npos);  // contents stay out of the log
  }
  fa.run(lenient->stop());
}

TEST_F(ProviderTest, RemoteDeletesApplyOnlyWhenAsked) {
  for (bool apply : {false, true}) {
    putVibe("v", "me", "x");
    auto provider = makeProvider({.applyRemoteDeletes = apply});
    fa.run(provider->start());
    settle(provider);
    ASSERT_NE(loadMarluneObject<Vibe>("v"), nullptr);
    fa.run(cloud->remove({"vibes", "v"}));
    settle(provider);
    EXPECT_EQ(loadMarluneObject<Vibe>("v") == nullptr, apply);
    fa.run(provider->stop());
    fa.run(deleteMarluneObject<Vibe>("v"));
    fa.run(deleteDireraDataProviderMetadata("goodVibesEvent"));
  }
}

TEST_F(ProviderTest, OneShotProviderStopsAfterItsFirstSnapshot) {
  putVibe("a", "me");
  auto provider = makeProvider({}, /*listen=*/false);
  fa.run(provider->start());
  settle(provider);
  EXPECT_NE(loadMarluneObject<Vibe>("a"), nullptr);
  EXPECT_FALSE(provider->isRunning());
  putVibe("b", "me");
  settle(provider);
  EXPECT_EQ(loadMarluneObject<Vibe>("b"), nullptr);
}

TEST_F(ProviderTest, FeatureFlagAndSecureSignInGateTheSync) {
  putVibe("a", "me");
  auto flagged = makeProvider({.syncEnabledFeatureFlag = "gratitude_jar"});
  fa.run(flagged->start());
  settle(flagged);
  EXPECT_FALSE(flagged->isRunning());
  EXPECT_EQ(loadMarluneObject<Vibe>("a"), nullptr);
  flags->on.insert("gratitude_jar");
  fa.run(flagged->start());
  settle(flagged);
  EXPECT_NE(loadMarluneObject<Vibe>("a"), nullptr);
  fa.run(flagged->stop());

  fa.run(deleteMarluneObject<Vibe>("a"));
  fa.run(deleteDireraDataProviderMetadata("goodVibesEvent"));
  auto secure = makeProvider({}, true, kVibeFingerprint, /*useSecureSignIn=*/true);
  fa.run(secure->start());
  settle(secure);
  EXPECT_FALSE(secure->currentQuery());  // signed out: no query
  cloud->setAuthUid("uid-1");
  settle(secure);
  EXPECT_TRUE(secure->currentQuery());
  EXPECT_NE(loadMarluneObject<Vibe>("a"), nullptr);
  cloud->setAuthUid(std::nullopt);
  settle(secure);
  EXPECT_FALSE(secure->currentQuery());
  fa.run(secure->stop());
}

TEST_F(ProviderTest, CreateWritesTheDocumentLayoutOnce) {
  cloud->setRules(cloud::AccessRules::open().collection("vibes", cloud::AccessRules::ownedDocuments()));
  cloud->setAuthUid("me");
  auto provider = makeProvider();
  auto record = vibe("v1", "me", "hi", {"friend"});
  record->isSeen = true;
  fa.run(provider->createObject("v1", record));
  auto doc = fa.run(cloud->get({"vibes", "v1"}));
  ASSERT_TRUE(doc.exists());
  EXPECT_EQ(doc.data()["_ownerId"], "me");
  EXPECT_EQ(doc.data()["_subscribers"], cloud::Json::array({"friend"}));
  EXPECT_EQ(cloud::timestampMicros(doc.data()["_updatedAt"]), fa.nowMicros());
  EXPECT_EQ(doc.data()["_data"]["text"], "hi");
  EXPECT_FALSE(doc.data()["_data"].contains("is_seen"));  // local-only fields never go up
  EXPECT_EQ(loadMarluneObject<Vibe>("v1"), nullptr);      // not saved locally unless asked

  EXPECT_EQ(messageOf<DireraDataObjectAlreadyExistsException>(fa, provider->createObject("v1", record)),
            "Object v1 already exists in vibes");
  fa.run(provider->createObject("v2", vibe("v2", "me"), /*persistLocally=*/true));
  EXPECT_NE(loadMarluneObject<Vibe>("v2"), nullptr);

  // Another user's document is refused by the rules.
  cloud->setAuthUid("someone-else");
  EXPECT_NE(failureOf(fa, provider->createObject("v3", vibe("v3", "me"))), nullptr);
  EXPECT_FALSE(fa.run(cloud->get({"vibes", "v3"})).exists());
}

TEST_F(ProviderTest, DeleteReadsFirstAndLeavesTheLocalRecord) {
  auto provider = makeProvider();
  fa.run(provider->createObject("v1", vibe("v1", "me"), true));
  uint64_t reads = cloud->readCount();
  fa.run(provider->deleteObject("v1"));
  EXPECT_EQ(cloud->readCount(), reads + 1);
  EXPECT_FALSE(fa.run(cloud->get({"vibes", "v1"})).exists());
  EXPECT_NE(loadMarluneObject<Vibe>("v1"), nullptr);
  EXPECT_EQ(messageOf<DireraDataObjectNotFoundException>(fa, provider->deleteObject("v1")),
            "Object v1 does not exist in vibes");
  // Ids from outside cannot reach into other paths.
  EXPECT_NE(failureOf(fa, provider->deleteObject("../x")), nullptr);
}

struct LikeCommand final : DireraDataUpdateCommand<Vibe> {
  std::string key() const override { return id; }
  bool hasRemoteChanges() const override { return remote; }
  bool hasLocalChanges() const override { return local; }
  std::shared_ptr<Vibe> applyRemote(std::shared_ptr<Vibe> v) const override {
    auto next = std::make_shared<Vibe>(*v);
    next->likes = v->likes.value_or(0) + 1;
    next->subscribers.push_back("newSubscriber");
    return next;
  }
  std::shared_ptr<Vibe> applyLocal(std::shared_ptr<Vibe> v) const override {
    auto next = std::make_shared<Vibe>(*v);
    next->isSeen = true;
    return next;
  }
  std::string id;
  bool remote = true;
  bool local = true;
};

TEST_F(ProviderTest, UpdateCommandMergesDataKeepsTheOwnerAndAppliesLocally) {
  auto provider = makeProvider();
  cloud::Json data = cloud::Json(vibe("v1", "author", "hi")->toJson());
  data.erase("is_seen");
  data["extra"] = {{"kept", true}, {"nested", {{"a", 1}}}};  // a field this version does not know
  putDocument("v1", "author", data);
  fa.run(saveMarluneObject(vibe("v1", "author", "hi")));

  auto command = std::make_shared<LikeCommand>();
  command->id = "v1";
  fa.run(provider->processCommand(std::shared_ptr<const DireraDataUpdateCommand<Vibe>>(command)));
  auto doc = fa.run(cloud->get({"vibes", "v1"}));
  EXPECT_EQ(doc.data()["_data"]["likes"], 1);
  EXPECT_EQ(doc.data()["_data"]["extra"]["nested"]["a"], 1);  // deep-merged over the previous data
  EXPECT_EQ(doc.data()["_ownerId"], "author");                // kept, whoever updates
  EXPECT_EQ(doc.data()["_subscribers"], cloud::Json::array({"newSubscriber"}));
  EXPECT_FALSE(doc.data()["_data"].contains("is_seen"));
  EXPECT_TRUE(loadMarluneObject<Vibe>("v1")->isSeen);
  EXPECT_FALSE(loadMarluneObject<Vibe>("v1")->likes.has_value());  // the local part is applyLocal only

  command->id = "missing";
  EXPECT_EQ(messageOf<DireraDataObjectNotFoundException>(
                fa, provider->processCommand(std::shared_ptr<const DireraDataUpdateCommand<Vibe>>(command))),
            "Object missing does not exist in vibes");
  command->remote = false;
  EXPECT_EQ(messageOf<DireraDataLocalObjectNotFoundException>(
                fa, provider->processCommand(std::shared_ptr<const DireraDataUpdateCommand<Vibe>>(command))),
            "Local object missing does not exist");

  // Create and delete commands go the same ways as their operations.
  fa.run(provider->processCommand(DireraDataCreateCommand<Vibe>{"v9", vibe("v9", "me"), false}));
  EXPECT_TRUE(fa.run(cloud->get({"vibes", "v9"})).exists());
  fa.run(provider->processCommand(DireraDataDeleteCommand<Vibe>{"v9"}));
  EXPECT_FALSE(fa.run(cloud->get({"vibes", "v9"})).exists());
}

TEST_F(ProviderTest, GetLatestObjectByKeyReadsTheCloudAndSavesLocally) {
  auto provider = makeProvider();
  EXPECT_EQ(fa.run(provider->getLatestObjectByKey("v1")), nullptr);
  putVibe("v1", "someone", "fresh");
  auto record = fa.run(provider->getLatestObjectByKey("v1"));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->text, "fresh");
  EXPECT_EQ(provider->getObjectByKey("v1"), record);
}

class FailingProvider final : public DireraDataProvider {
 public:
  explicit FailingProvider(std::vector<std::string>* order) : _order(order) {}
  const std::string& collectionName() const override { return _name; }
  DireraDataModelName modelName() const override { return DireraDataModelName::friendQuestion; }
  rt::Future<void> start() override {
    _order->push_back("failing");
    return rt::Future<void>::error(std::runtime_error("cannot start"));
  }
  rt::Future<void> stop() override { return rt::Future<void>::value(); }
  bool isRunning() const override { return false; }

 private:
  std::string _name = "broken";
  std::vector<std::string>* _order;
};

TEST_F(ProviderTest, RegistryStartsInOrderReportsFailuresAndResetsCursors) {
  auto& registry = DireraDataProviderRegistry::instance();
  registry.clear();
  std::vector<std::string> order;
  auto provider = makeProvider();
  registry.add(std::make_shared<FailingProvider>(&order));
  registry.add(provider);
  registry.add(provider);  // once only
  EXPECT_EQ(direraDataProviders().size(), 2u);
  putVibe("a", "me");

  fa.run(registry.safeStartAllProviders());
  settle(provider);
  EXPECT_EQ(order, std::vector<std::string>{"failing"});
  EXPECT_TRUE(provider->isRunning());  // the failure before it did not stop it
  EXPECT_EQ(registry.lastStartedCount(), 2u);
  EXPECT_EQ(logs.handler->recordsContaining("Failed to start the provider of broken").size(), 1u);
  EXPECT_EQ(provider->currentQuery()->disjunctions(), 2u);

  fa.run(registry.safeStartAllProviders());  // a restart resumes from the cursor
  settle(provider);
  EXPECT_EQ(provider->currentQuery()->disjunctions(), 4u);

  fa.run(registry.resetSyncCursorsAndRestart(std::vector<std::string>{"goodVibesEvent"}));
  EXPECT_EQ(provider->currentQuery()->disjunctions(), 2u);  // pulls from the beginning
  settle(provider);

  fa.run(registry.safeStopAllProviders());
  EXPECT_FALSE(provider->isRunning());
  registry.clear();
}

TEST_F(ProviderTest, RegistryTagsTheStartSpanAndStopsUnderItsTransaction) {
  ScopedRecordingPerformanceTracer tracer;
  auto& registry = DireraDataProviderRegistry::instance();
  registry.clear();
  std::vector<std::string> order;
  registry.add(std::make_shared<FailingProvider>(&order));
  registry.add(makeProvider());

  // Without a current span nothing is tagged, and the start goes on.
  fa.run(registry.safeStartAllProviders());
  fa.runUntilIdle();
  EXPECT_EQ(registry.lastStartedCount(), 2u);

  fa.run(registry.safeStopAllProviders());
  auto stops = tracer->transactionsNamed("direra_data_provider.stop_all_providers");
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_TRUE(stops[0]->finished);
  EXPECT_EQ(stops[0]->status, "ok");
  EXPECT_EQ(tracer->transactions.size(), 1u);
  registry.clear();
}

TEST_F(ProviderTest, RegistryTagsTheSpanCurrentAtTheCall) {
  ScopedRecordingPerformanceTracer tracer;
  auto& registry = DireraDataProviderRegistry::instance();
  registry.clear();
  registry.add(makeProvider());
  auto span = std::make_shared<RecordedSpan>("step");
  tracer->current = span;
  auto started = registry.safeStartAllProviders();
  tracer->current = nullptr;  // the caller moved on before the lock was taken
  fa.run(started);
  EXPECT_EQ(span->tags.at("provider_count"), "1");
  fa.run(registry.safeStopAllProviders());
  registry.clear();
}

TEST_F(ProviderTest, AssetManifestStreamFollowsTheLocalDocument) {
  DireraDataProviderRegistryProviders::forgetAssetManifest();
  EXPECT_EQ(DireraDataProviderRegistryProviders::assetManifest(), nullptr);
  bool done = false;
  DireraDataProviderRegistryProviders::assetManifestStream().listen([](const DireraDataChange&) { ADD_FAILURE(); },
                                                                    {.onDone = [&done] { done = true; }});
  fa.runUntilIdle();
  EXPECT_TRUE(done);  // no provider: an empty stream, not a failure

  using VibeProvider = DireraDataProviderBase<Vibe>;
  DireraDataProviderRegistryProviders::defineAssetManifest<VibeProvider>([this] { return makeProvider(); });
  auto provider = DireraDataProviderRegistryProviders::assetManifest();
  ASSERT_NE(provider, nullptr);
  EXPECT_EQ(provider, DireraDataProviderRegistryProviders::get<VibeProvider>());  // one process-wide provider
  EXPECT_EQ(direraDataProviders().size(), 1u);

  auto stream = DireraDataProviderRegistryProviders::assetManifestStream();
  EXPECT_TRUE(stream.isBroadcast());
  std::vector<DireraDataChange> changes;
  stream.listen([&changes](const DireraDataChange& c) { changes.push_back(c); });
  fa.run(saveMarluneObject<Vibe>(vibe("manifest", "me")));
  fa.run(deleteMarluneObject<Vibe>("manifest"));
  fa.runUntilIdle();
  EXPECT_EQ(changes, (std::vector<DireraDataChange>{{"manifest", false}, {"manifest", true}}));

  DireraDataProviderRegistryProviders::forgetAssetManifest();
  DireraDataProviderRegistryProviders::reset<VibeProvider>();
  DireraDataProviderRegistry::instance().clear();
}

TEST_F(ProviderTest, CloudStoresForTheAppAndTheSqlLayersReader) {
  auto previousMain = setCloudDocumentStore(CloudProject::main, nullptr);
  auto previousSecure = setCloudDocumentStore(CloudProject::secure, nullptr);
  openLocalCloudDocumentStores(_dir / "cloud");
  cloud::Json doc = cloud::Json::object();
  doc["mode"] = "on";
  fa.run(cloudDocumentStore()->set({"remoteConfig", "main"}, doc));
  EXPECT_NE(cloudDocumentStore(CloudProject::main), cloudDocumentStore(CloudProject::secure));
  CloudDocumentStoreReader reader;
  EXPECT_EQ(fa.run(reader.getServerDocument("remoteConfig", "main")), nlohmann::json(doc));
  EXPECT_EQ(fa.run(reader.getServerDocument("remoteConfig", "missing")), std::nullopt);

  // The documents are in the file: a second opening sees them.
  openLocalCloudDocumentStores(_dir / "cloud");
  EXPECT_EQ(fa.run(reader.getServerDocument("remoteConfig", "main")), nlohmann::json(doc));
  setCloudDocumentStore(CloudProject::main, previousMain);
  setCloudDocumentStore(CloudProject::secure, previousSecure);
}

TEST(ProviderDocuments, DeepMergeAndLocalOnlyFields) {
  cloud::Json previous = {{"a", {{"x", 1}, {"y", 2}}}, {"list", {1, 2}}, {"keep", true}};
  cloud::Json next = {{"a", {{"y", 3}}}, {"list", {3}}};
  EXPECT_EQ(provider_documents::deepMerge(previous, next),
            (cloud::Json{{"a", {{"x", 1}, {"y", 3}}}, {"list", {3}}, {"keep", true}}));
  nlohmann::ordered_json local = {{"is_seen", true}};
  EXPECT_EQ(provider_documents::withLocalOnlyFieldsOf({{"t", 1}, {"is_seen", false}}, &local, {"is_seen", "seen_time"}),
            (nlohmann::ordered_json{{"t", 1}, {"is_seen", true}}));
  EXPECT_EQ(provider_documents::withLocalOnlyFieldsOf({{"t", 1}, {"is_seen", false}}, nullptr, {"is_seen"}),
            (nlohmann::ordered_json{{"t", 1}}));
}

}  // namespace
}  // namespace direra::testing
