#include <gtest/gtest.h>

#include "test/lib/data/marlune/marlune_test_env.h"

namespace direra::testing {
namespace {

using Events = std::vector<DireraDataEvent<Note>>;

class MarluneObjectStoreTest : public MarluneStoreTest {
 protected:
  std::shared_ptr<Events> listenAll() {
    auto out = std::make_shared<Events>();
    _subs.push_back(getMarluneValueStream<Note>().listen([out](const DireraDataEvent<Note>& e) { out->push_back(e); }));
    return out;
  }
  std::vector<rt::StreamSubscription<DireraDataEvent<Note>>> _subs;
};

TEST_F(MarluneObjectStoreTest, SaveStoresInCacheAndBoxAndBroadcastsTheSameInstance) {
  auto seen = listenAll();
  auto n = note("a", "hello");
  fa.run(saveMarluneObject(n));
  EXPECT_EQ(loadMarluneObject<Note>("a"), n);  // the very instance
  EXPECT_EQ(inBox("a")->text, "hello");
  ASSERT_EQ(seen->size(), 1u);
  EXPECT_EQ((*seen)[0].key, "a");
  EXPECT_EQ((*seen)[0].value, n);
  EXPECT_EQ(mirror->calls, (std::vector<std::string>{"begin:save", "save:a"}));
}

TEST_F(MarluneObjectStoreTest, ReadsComeFromTheCacheNotTheBox) {
  fa.run(saveMarluneObject(note("a", "1")));
  box->put("b", note("b", "written behind the cache's back"));
  EXPECT_EQ(loadMarluneObject<Note>("b"), nullptr);
  EXPECT_EQ(countMarluneObjectsOf<Note>(), 1u);
  EXPECT_EQ(countMarluneObjectsInHiveDirect<Note>(), 2u);
  EXPECT_EQ(allMarluneObjectsOf<Note>().size(), 1u);
}

TEST_F(MarluneObjectStoreTest, SaveManyWithTwoRecordsOfOneKeyKeepsTheLaterOnce) {
  auto seen = listenAll();
  auto first = note("a", "first");
  auto later = note("a", "later");
  fa.run(saveMarluneObjects<Note>({first, note("b"), later}));
  EXPECT_EQ(box->length(), 2u);
  EXPECT_EQ(inBox("a")->text, "later");
  ASSERT_EQ(seen->size(), 2u);
  EXPECT_EQ((*seen)[0].key, "a");
  EXPECT_EQ((*seen)[0].value, later);
  EXPECT_EQ((*seen)[1].key, "b");
  EXPECT_EQ(loadMarluneObject<Note>("a"), later);
}

TEST_F(MarluneObjectStoreTest, EventsReachSubscribersBeforeTheSaveCompletes) {
  auto seen = listenAll();
  bool eventSeenWhenDone = false;
  auto f = saveMarluneObject(note("a")).then([&] { eventSeenWhenDone = seen->size() == 1; });
  fa.run(f);
  EXPECT_TRUE(eventSeenWhenDone);
}

TEST_F(MarluneObjectStoreTest, DeletingAKeyMissingFromTheCacheSendsNoEventButDeletesIt) {
  fa.run(saveMarluneObject(note("a")));
  box->put("ghost", note("ghost"));
  auto seen = listenAll();
  fa.run(deleteMarluneObject<Note>("ghost"));
  EXPECT_FALSE(box->containsKey("ghost"));
  EXPECT_TRUE(seen->empty());
  EXPECT_EQ(mirror->calls.back(), "delete:ghost");

  fa.run(deleteMarluneObject<Note>("a"));
  ASSERT_EQ(seen->size(), 1u);
  EXPECT_TRUE((*seen)[0].isDeleted());
  EXPECT_EQ(loadMarluneObject<Note>("a"), nullptr);
}

TEST_F(MarluneObjectStoreTest, DeleteManyWithNoKeysDoesNothing) {
  auto seen = listenAll();
  fa.run(deleteMarluneObjects<Note>({}));
  EXPECT_TRUE(seen->empty());
  EXPECT_TRUE(mirror->calls.empty());
  EXPECT_TRUE(events.log->events.empty());
}

TEST_F(MarluneObjectStoreTest, FailedBoxWriteReportsOnceRevertsToTheBoxAndThrows) {
  fa.run(saveMarluneObject(note("a", "stored")));
  auto seen = listenAll();
  failWrites();
  std::string longText(1000, 'x');
  EXPECT_THROW(fa.run(saveMarluneObject(note("a", longText))), boxstore::FileSystemError);
  EXPECT_THROW(fa.run(saveMarluneObject(note("b"))), boxstore::FileSystemError);
  EXPECT_EQ(loadMarluneObject<Note>("a")->text, "stored");  // what the box holds
  EXPECT_EQ(loadMarluneObject<Note>("b"), nullptr);
  EXPECT_TRUE(seen->empty());
  auto failed = events.log->named("marlune_write_failed");
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].properties["box"], "notes");
  EXPECT_EQ(failed[0].properties["error_type"], "FileSystemError");
  EXPECT_LE(failed[0].properties["error"].get<std::string>().size(), 300u);
  EXPECT_TRUE(failed[0].properties.contains("file_bytes"));
  EXPECT_EQ(failed[0].level, RizizerodadoLogLevel::WARNING);
}

TEST_F(MarluneObjectStoreTest, ReportedErrorTextIsCutAt300Units) {
  // The error names the box file's path: a deep directory makes it long.
  auto deepDir = std::filesystem::temp_directory_path() / ("marlune_deep_" + std::to_string(::getpid())) /
                 std::string(200, 'd') / std::string(150, 'e');
  auto deepStore = std::make_shared<boxstore::BoxStore>();
  deepStore->init(deepDir);
  deepStore->registerAdapter(std::make_shared<NoteAdapter>());
  deepStore->openBox("notes");
  InstalledHiveBoxAccess::set(std::make_shared<BoxStoreHiveBoxAccess>(deepStore));
  failWrites();
  std::string thrown;
  try {
    fa.run(saveMarluneObject(note("a")));
  } catch (const boxstore::FileSystemError& e) {
    thrown = e.what();
  }
  ASSERT_GT(thrown.size(), 300u);
  auto failed = events.log->named("marlune_write_failed");
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].properties["error"].get<std::string>(), thrown.substr(0, 300));
  deepStore->closeAll();
  std::filesystem::remove_all(deepDir.parent_path().parent_path());
}

TEST_F(MarluneObjectStoreTest, WithTheSqlStorePrimaryAHandedOverWriteSucceeds) {
  mirror->writePrimaryBoxes.insert("notes");
  auto seen = listenAll();
  failWrites();
  auto n = note("a", "in sql only");
  EXPECT_NO_THROW(fa.run(saveMarluneObject(n)));
  EXPECT_EQ(loadMarluneObject<Note>("a"), n);
  EXPECT_FALSE(box->containsKey("a"));
  ASSERT_EQ(seen->size(), 1u);
  EXPECT_EQ((*seen)[0].value, n);
  // The SQL write ran once, as the hand-over; no second mirror write.
  EXPECT_EQ(mirror->calls, (std::vector<std::string>{"begin:save", "takeFailed:save", "save:a"}));
  EXPECT_EQ(events.log->named("marlune_write_failed").size(), 1u);
}

TEST_F(MarluneObjectStoreTest, ARefusedHandOverThrowsTheBoxErrorAndReverts) {
  mirror->writePrimaryBoxes.insert("notes");
  mirror->acceptHandOver = false;
  failWrites();
  EXPECT_THROW(fa.run(saveMarluneObject(note("a"))), boxstore::FileSystemError);
  EXPECT_EQ(loadMarluneObject<Note>("a"), nullptr);
}

TEST_F(MarluneObjectStoreTest, BehindTheSqlStoreOverlappingSavesKeepTheLaterWhenTheFirstFails) {
  auto original = note("a", "original");
  fa.run(saveMarluneObject(original));
  mirror->behindBoxes.insert("notes");
  failWrites(1);
  auto first = saveMarluneObject(note("a", "first"));
  auto secondNote = note("a", "second");
  auto second = saveMarluneObject(secondNote);
  EXPECT_THROW(fa.run(first), boxstore::FileSystemError);
  fa.run(second);
  EXPECT_EQ(loadMarluneObject<Note>("a"), secondNote);

  // Alone, a failed save behind the SQL store puts the prior record back.
  failWrites(1);
  EXPECT_THROW(fa.run(saveMarluneObject(note("a", "third"))), boxstore::FileSystemError);
  EXPECT_EQ(loadMarluneObject<Note>("a"), secondNote);
}

TEST_F(MarluneObjectStoreTest, SaveWhileTheBoxIsClosedFailsAndChangesNothing) {
  auto original = note("a", "original");
  fa.run(saveMarluneObject(original));
  auto seen = listenAll();
  box->close();
  EXPECT_THROW(fa.run(saveMarluneObject(note("a", "lost"))), HiveBoxClosedError);
  EXPECT_THROW(fa.run(saveMarluneObject(note("b"))), HiveBoxClosedError);
  EXPECT_EQ(loadMarluneObject<Note>("a"), original);
  EXPECT_EQ(loadMarluneObject<Note>("b"), nullptr);
  EXPECT_THROW(fa.run(deleteMarluneObject<Note>("a")), HiveBoxClosedError);
  EXPECT_EQ(loadMarluneObject<Note>("a"), original);
  EXPECT_THROW(fa.run(clearHiveBox<Note>()), HiveBoxClosedError);
  EXPECT_TRUE(seen->empty());
  auto skipped = events.log->named("marlune_write_skipped");
  ASSERT_EQ(skipped.size(), 1u);
  EXPECT_EQ(skipped[0].properties["operation"], "save");
  EXPECT_EQ(skipped[0].properties["key_count"], 1);
  EXPECT_EQ(skipped[0].properties["cache_present"], true);
  EXPECT_FALSE(skipped[0].properties.contains("date_key"));
  box = store->openBox("notes");
  EXPECT_EQ(inBox("a")->text, "original");
  EXPECT_FALSE(box->containsKey("b"));
  EXPECT_EQ(std::count(mirror->calls.begin(), mirror->calls.end(), "begin:save"), 1);
}

TEST_F(MarluneObjectStoreTest, SkippedReportNamesADayKey) {
  box->close();
  EXPECT_THROW(fa.run(saveMarluneObject(note("2024-03-01"))), HiveBoxClosedError);
  auto skipped = events.log->named("marlune_write_skipped");
  ASSERT_EQ(skipped.size(), 1u);
  EXPECT_EQ(skipped[0].properties["date_key"], "2024-03-01");
  EXPECT_EQ(skipped[0].properties["cache_present"], false);
}

TEST_F(MarluneObjectStoreTest, ASaveWaitsForAReopenInFlight) {
  box->close();
  rt::Completer<void> reopen;
  access->setReopenInFlight("notes", reopen.future());
  auto save = saveMarluneObject(note("a"));
  fa.flushMicrotasks();
  EXPECT_FALSE(save.isCompleted());
  box = store->openBox("notes");
  reopen.complete();
  fa.run(save);
  EXPECT_TRUE(box->containsKey("a"));
}

TEST_F(MarluneObjectStoreTest, DeleteManySendsEventsFirstAndRestoresKeysWhenTheWriteFails) {
  fa.run(saveMarluneObjects<Note>({note("a"), note("b"), note("c")}));
  auto seen = listenAll();
  failWrites();
  EXPECT_THROW(fa.run(deleteMarluneObjects<Note>({"a", "b", "missing"})), boxstore::FileSystemError);
  EXPECT_NE(loadMarluneObject<Note>("a"), nullptr);
  EXPECT_NE(loadMarluneObject<Note>("b"), nullptr);
  ASSERT_EQ(seen->size(), 4u);
  EXPECT_TRUE((*seen)[0].isDeleted());
  EXPECT_TRUE((*seen)[1].isDeleted());
  EXPECT_TRUE((*seen)[2].isModified());
  EXPECT_EQ((*seen)[2].key, "a");
  EXPECT_EQ((*seen)[3].key, "b");

  boxstore::testing::setFaultHook({});
  seen->clear();
  fa.run(deleteMarluneObjects<Note>({"a", "b", "missing"}));
  EXPECT_EQ(seen->size(), 2u);
  EXPECT_EQ(box->length(), 1u);
  EXPECT_EQ(mirror->calls.back(), "delete:a,b,missing");
}

TEST_F(MarluneObjectStoreTest, ClearEmptiesCacheAndBoxWithADeletedEventPerKey) {
  fa.run(saveMarluneObjects<Note>({note("a"), note("b")}));
  auto seen = listenAll();
  fa.run(clearHiveBox<Note>());
  EXPECT_EQ(box->length(), 0u);
  EXPECT_EQ(countMarluneObjectsOf<Note>(), 0u);
  EXPECT_EQ(seen->size(), 2u);
  EXPECT_EQ(mirror->calls.back(), "delete:a,b");
}

TEST_F(MarluneObjectStoreTest, ClearBehindTheSqlStoreAlsoDeletesCacheOnlyKeys) {
  mirror->writePrimaryBoxes.insert("notes");
  failWrites(1);
  fa.run(saveMarluneObject(note("sqlOnly")));  // taken by SQL: now behind
  ASSERT_TRUE(mirror->behindBoxes.contains("notes"));
  fa.run(saveMarluneObject(note("both")));
  fa.run(clearHiveBox<Note>());
  EXPECT_EQ(mirror->deletes.back(), (std::vector<std::string>{"both", "sqlOnly"}));
}

TEST_F(MarluneObjectStoreTest, ChangeHookAndMetadataResetRunForTrackedTypes) {
  std::vector<std::string> changed;
  MarluneDataStorageRegistry::registerMarluneObject<Note>({
      .hiveBoxName = "notes",
      .getKey = [](const Note& n) { return n.id; },
      .onChange = [&](const std::shared_ptr<Note>& n) { changed.push_back(n->id); },
  });
  metadata->tracked.insert(typeid(Note));
  fa.run(saveMarluneObjects<Note>({note("a"), note("b")}));
  fa.run(deleteMarluneObject<Note>("a"));
  fa.run(clearHiveBox<Note>());
  EXPECT_EQ(changed, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(metadata->resets, 2);  // save and delete; a clear does not reset it
}

TEST_F(MarluneObjectStoreTest, UnregisteredTypeAndMissingKeyFunctionFailBeforeAnyChange) {
  struct Unknown {};
  EXPECT_THROW(fa.run(saveMarluneObject(std::make_shared<Unknown>())), TypeNotRegistered);
  EXPECT_THROW(loadMarluneObject<Unknown>("x"), TypeNotRegistered);
  MarluneDataStorageRegistry::registerMarluneObject<Note>({.hiveBoxName = "notes"});
  EXPECT_THROW(fa.run(saveMarluneObject(note("a"))), std::logic_error);
  EXPECT_EQ(countMarluneObjectsOf<Note>(), 0u);
  EXPECT_TRUE(mirror->calls.empty());
}

TEST_F(MarluneObjectStoreTest, MirroredWritesMarkAndSettleKeysInFlight) {
  mirror->mirrored = true;
  failWrites(1);
  EXPECT_THROW(fa.run(saveMarluneObject(note("a"))), boxstore::FileSystemError);
  EXPECT_EQ(mirror->calls, (std::vector<std::string>{"begin:save", "mark:a", "settle:a"}));
}

}  // namespace
}  // namespace direra::testing

namespace direra::testing {
namespace {

// The goal box opened lazily, served by a repository, with a put of the key still in flight.
class LazyBulletDeleteTest : public MarluneStoreTest {
 protected:
  void SetUp() override {
    MarluneStoreTest::SetUp();
    MarluneDataStorageRegistry::registerMarluneObject<Note>({
        .hiveBoxName = "bullet",
        .getKey = [](const Note& n) { return n.id; },
    });
    bullets = store->openLazyBox("bullet");
    repository = std::make_shared<MarluneMapCache<Note>>();
    repository->set("k", note("k"));
    config()->serveLazyBox(repository);
    access->recordStartedWrite("bullet", putInFlight.future());
    mirror->mirrored = true;
  }
  std::shared_ptr<boxstore::LazyBox> bullets;
  std::shared_ptr<MarluneMapCache<Note>> repository;
  rt::Completer<void> putInFlight;
};

TEST_F(LazyBulletDeleteTest, WaitsForThePutThenDeletes) {
  std::vector<std::string> seen;
  auto sub = getMarluneValueStream<Note>().listen([&](const DireraDataEvent<Note>& e) { seen.push_back(e.key); });
  auto del = deleteMarluneObject<Note>("k");
  fa.flushMicrotasks();
  EXPECT_FALSE(del.isCompleted());
  bullets->put("k", note("k"));  // the put lands
  putInFlight.complete();
  fa.run(del);
  EXPECT_FALSE(bullets->containsKey("k"));
  EXPECT_EQ(seen, (std::vector<std::string>{"k"}));
  EXPECT_EQ(mirror->calls.back(), "delete:k");
}

TEST_F(LazyBulletDeleteTest, ASaveOfTheSameKeyMeanwhileDropsTheDelete) {
  std::vector<std::string> seen;
  auto sub = getMarluneValueStream<Note>().listen([&](const DireraDataEvent<Note>& e) {
    seen.push_back(e.key + (e.isDeleted() ? ":deleted" : ":saved"));
  });
  auto del = deleteMarluneObject<Note>("k");
  fa.flushMicrotasks();
  auto again = note("k", "again");
  fa.run(saveMarluneObject(again));
  putInFlight.complete();
  fa.run(del);
  EXPECT_TRUE(bullets->containsKey("k"));
  EXPECT_EQ(loadMarluneObject<Note>("k"), again);
  EXPECT_EQ(seen, (std::vector<std::string>{"k:saved"}));
  // The dropped delete settles its mark and journal entry and writes nothing to SQL.
  EXPECT_EQ(std::vector<std::string>(mirror->calls.end() - 2, mirror->calls.end()),
            (std::vector<std::string>{"settle:k", "complete"}));
  EXPECT_EQ(std::count(mirror->calls.begin(), mirror->calls.end(), "delete:k"), 0);
}

}  // namespace
}  // namespace direra::testing

namespace direra::testing {
namespace {

// A repository serving as the cache that notes whether each store was a revert's restore.
class RecordingCache final : public MarluneObjectCache<Note> {
 public:
  Ptr find(const std::string& key) const override { return _inner.find(key); }
  bool contains(const std::string& key) const override { return _inner.contains(key); }
  void set(const std::string& key, Ptr value) override {
    stores.push_back(key + (isRestoringCachedValue() ? ":restore" : ":store"));
    _inner.set(key, std::move(value));
  }
  bool remove(const std::string& key) override { return _inner.remove(key); }
  void clear() override { _inner.clear(); }
  size_t size() const override { return _inner.size(); }
  void forEach(const EntryFn& fn) const override { _inner.forEach(fn); }
  std::vector<std::string> stores;

 private:
  MarluneMapCache<Note> _inner;
};

TEST_F(MarluneStoreTest, ARevertStoresIntoTheCacheWithTheRestoringFlagSet) {
  auto recording = std::make_shared<RecordingCache>();
  MarluneDataStorageRegistry::registerMarluneObject<Note>({
      .hiveBoxName = "notes",
      .getKey = [](const Note& n) { return n.id; },
      .wrapCache = [recording](std::shared_ptr<MarluneObjectCache<Note>>) { return recording; },
  });
  fa.run(saveMarluneObject(note("a", "kept")));
  failWrites(1);
  EXPECT_THROW(fa.run(saveMarluneObject(note("a", "lost"))), boxstore::FileSystemError);
  EXPECT_EQ(recording->stores, (std::vector<std::string>{"a:store", "a:store", "a:restore"}));
  EXPECT_FALSE(isRestoringCachedValue());
  EXPECT_EQ(loadMarluneObject<Note>("a")->text, "kept");
}

}  // namespace
}  // namespace direra::testing
