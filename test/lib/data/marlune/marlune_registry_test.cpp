#include <gtest/gtest.h>

#include "test/lib/data/marlune/marlune_test_env.h"

namespace direra::testing {
namespace {

struct Part {
  std::string id;
};
struct Entry {
  std::string id;
  int mood = 0;
};

void registerEntryJson() {
  MarluneDataStorageRegistry::registerMarluneJSONObject<Entry>({
      .hiveBoxName = "entries",
      .getKey = [](const Entry& e) { return e.id; },
      .toJson = [](const Entry& e) { return nlohmann::ordered_json{{"id", e.id}, {"mood", e.mood}}; },
      .fromJson = [](const nlohmann::ordered_json& j) {
        return std::make_shared<Entry>(Entry{j.at("id").get<std::string>(), j.at("mood").get<int>()});
      },
  });
}

using MarluneRegistryTest = MarluneStoreTest;

TEST_F(MarluneRegistryTest, RegisteringAgainReplacesTheConfigButQueuesASecondBoxRegistration) {
  auto before = config();
  MarluneDataStorageRegistry::registerMarluneObject<Note>({.hiveBoxName = "notes", .getKey = [](const Note& n) {
                                                             return "x" + n.id;
                                                           }});
  EXPECT_NE(config(), before);
  EXPECT_EQ(config()->keyOf(Note{"a", ""}), "xa");
  EXPECT_EQ(MarluneDataStorageRegistry::allConfigs().size(), 1u);
  MarluneDataStorageRegistry::initializeHive();
  ASSERT_EQ(access->registeredBoxes().size(), 2u);
  EXPECT_EQ(access->registeredBoxes()[1], (std::pair<std::string, bool>{"notes", false}));
}

TEST_F(MarluneRegistryTest, ATypeWithoutABoxIsRegisteredButQueuesNothingAndHasNoBox) {
  MarluneDataStorageRegistry::registerMarluneObject<Part>({.toJson = [](const Part& p) {
    return nlohmann::ordered_json{{"id", p.id}};
  }});
  registerEntryJson();
  EXPECT_TRUE(MarluneDataStorageRegistry::isRegistered<Part>());
  EXPECT_EQ(MarluneDataStorageRegistry::boxRegistrationCount(), 2u);  // notes and entries
  EXPECT_THROW(MarluneDataStorageRegistry::getDataConfigForType<Part>()->hiveBoxBase(), std::logic_error);
  EXPECT_THROW(isMarluneObjectBoxOpen<Part>(), std::logic_error);
  EXPECT_EQ(loadMarluneObject<Part>("a"), nullptr);

  // Typed configs with and without a box; never the JSON one.
  auto typed = MarluneDataStorageRegistry::allRegisteredConfigs();
  ASSERT_EQ(typed.size(), 2u);
  EXPECT_EQ(typed[0]->recordType(), std::type_index(typeid(Note)));
  EXPECT_EQ(typed[1]->recordType(), std::type_index(typeid(Part)));
  EXPECT_EQ(typed[1]->typeName(), "Part");
}

TEST_F(MarluneRegistryTest, LookupOfAnUnregisteredTypeThrowsTypeNotRegistered) {
  MarluneDataStorageRegistry::resetRegistry();
  try {
    MarluneDataStorageRegistry::getDataConfigForType<Note>();
    FAIL();
  } catch (const TypeNotRegistered& e) {
    EXPECT_EQ(e.type(), std::type_index(typeid(Note)));
  }
  EXPECT_EQ(MarluneDataStorageRegistry::boxRegistrationCount(), 0u);
}

TEST_F(MarluneRegistryTest, CacheIsTakenFromTheSqlHydrationOnceAndWrapped) {
  auto hydrated = note("h", "from sql");
  mirror->hydrated["notes"] = {{"h", boxstore::Value(hydrated)}};
  box->put("b", note("b"));
  std::shared_ptr<MarluneObjectCache<Note>> wrappedInput;
  MarluneDataStorageRegistry::registerMarluneObject<Note>({
      .hiveBoxName = "notes",
      .getKey = [](const Note& n) { return n.id; },
      .wrapCache = [&](std::shared_ptr<MarluneObjectCache<Note>> c) {
        wrappedInput = c;
        return c;
      },
  });
  EXPECT_EQ(loadMarluneObject<Note>("h"), hydrated);
  EXPECT_EQ(loadMarluneObject<Note>("b"), nullptr);  // the prepared map wins over the box
  EXPECT_EQ(wrappedInput, config()->builtCache());
  EXPECT_TRUE(mirror->hydrated.empty());
  config()->resetHiveBoxCache();
  EXPECT_EQ(loadMarluneObject<Note>("b")->id, "b");  // hydration was given once
}

TEST_F(MarluneRegistryTest, ALazyBoxWithoutAPreparedMapHasNoCacheAndCacheReadsFail) {
  box->put("a", note("a"));
  box->close();
  store->openLazyBox("notes");
  EXPECT_EQ(config()->hiveBoxCache(), nullptr);
  EXPECT_EQ(config()->builtCache(), nullptr);
  EXPECT_THROW(loadMarluneObject<Note>("a"), UnparkedLazyBoxError);
  EXPECT_THROW(countMarluneObjectsOf<Note>(), UnparkedLazyBoxError);
  // A later touch after hydration succeeds.
  mirror->hydrated["notes"] = {{"a", boxstore::Value(note("a"))}};
  EXPECT_EQ(countMarluneObjectsOf<Note>(), 1u);
}

TEST_F(MarluneRegistryTest, ResetKeepsCachesOfBoxesBehindTheSqlStoreWhenAsked) {
  registerEntryJson();
  store->openBox("entries");
  fa.run(saveMarluneObject(note("a")));
  fa.run(saveMarluneObject(std::make_shared<Entry>(Entry{"e", 3})));
  mirror->behindBoxes.insert("notes");
  int listenerCalls = 0;
  addHiveBoxCachesResetListenerOnce("counter", [&] {
    ++listenerCalls;
    addHiveBoxCachesResetListener([] {});  // does not join this pass
  });
  addHiveBoxCachesResetListenerOnce("counter", [&] { listenerCalls += 100; });
  auto shared = getMarluneValueListenable<Note>();
  MarluneDataStorageRegistry::resetHiveBoxCaches(true);
  EXPECT_NE(MarluneDataStorageRegistry::getDataConfigForType<Note>()->builtCache(), nullptr);
  EXPECT_EQ(MarluneDataStorageRegistry::getDataConfigForType<Entry>()->builtCache(), nullptr);
  EXPECT_EQ(getMarluneValueListenable<Note>(), shared);
  EXPECT_EQ(listenerCalls, 1);
  EXPECT_EQ(mirror->calls.back(), "clearHydration");

  MarluneDataStorageRegistry::resetHiveBoxCaches();
  EXPECT_EQ(config()->builtCache(), nullptr);
  EXPECT_TRUE(shared->isDisposed());
  EXPECT_NE(getMarluneValueListenable<Note>(), shared);
  EXPECT_EQ(listenerCalls, 2);
}

TEST_F(MarluneRegistryTest, JsonRecordsAreStoredAsTextAndReadBack) {
  registerEntryJson();
  auto entries = store->openBox("entries");
  auto e = std::make_shared<Entry>(Entry{"e", 4});
  fa.run(saveMarluneObject(e));
  EXPECT_EQ(entries->get("e").asString(), R"({"id":"e","mood":4})");
  EXPECT_EQ(loadMarluneObject<Entry>("e"), e);
  MarluneDataStorageRegistry::resetHiveBoxCaches();
  EXPECT_EQ(loadMarluneObject<Entry>("e")->mood, 4);
}

TEST_F(MarluneRegistryTest, SaveOnALazyBoxWithoutCacheStoresWithoutAnEvent) {
  box->close();
  auto lazy = store->openLazyBox("notes");
  std::vector<std::string> keys;
  auto sub = getMarluneValueStream<Note>().listen([&](const DireraDataEvent<Note>& e) { keys.push_back(e.key); });
  fa.run(saveMarluneObject(note("a")));
  EXPECT_TRUE(lazy->containsKey("a"));
  EXPECT_TRUE(keys.empty());
}

}  // namespace
}  // namespace direra::testing
