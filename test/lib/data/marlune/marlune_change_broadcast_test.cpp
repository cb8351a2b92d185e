#include <gtest/gtest.h>

#include "test/lib/data/marlune/marlune_test_env.h"

namespace direra::testing {
namespace {

using MarluneChangeBroadcastTest = MarluneStoreTest;

TEST_F(MarluneChangeBroadcastTest, AStreamFilteredToAKeyIgnoresOtherKeysAlsoDeletions) {
  std::vector<std::string> seen;
  auto sub = getMarluneValueStream<Note>("a").listen([&](const DireraDataEvent<Note>& e) {
    seen.push_back(e.key + (e.isDeleted() ? ":deleted" : ":saved"));
  });
  fa.run(saveMarluneObjects<Note>({note("a"), note("b")}));
  fa.run(deleteMarluneObject<Note>("b"));
  fa.run(deleteMarluneObject<Note>("a"));
  EXPECT_EQ(seen, (std::vector<std::string>{"a:saved", "a:deleted"}));
}

TEST_F(MarluneChangeBroadcastTest, EmitDeliversLaterInOrderAndNeedsARecordForModified) {
  auto broadcaster = config()->broadcaster();
  std::vector<std::string> seen;
  auto sub = broadcaster->stream().listen([&](const DireraDataEvent<Note>& e) { seen.push_back(e.key); });
  broadcaster->emit("1", note("1"), false);
  broadcaster->emit("2", nullptr, true);
  EXPECT_TRUE(seen.empty());  // never inside emit
  fa.flushMicrotasks();
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "2"}));
  EXPECT_THROW(broadcaster->emit("3", nullptr, false), std::invalid_argument);
}

TEST_F(MarluneChangeBroadcastTest, RemovingTheLastListenerCancelsAndAddingAgainSeesOnlyLaterEvents) {
  auto listenable = getMarluneValueListenable<Note>({"a"});
  int calls = 0;
  auto id = listenable->addListener([&] { ++calls; });
  EXPECT_TRUE(listenable->isSubscribed());
  EXPECT_TRUE(config()->broadcaster()->hasListener());
  fa.run(saveMarluneObject(note("b")));
  EXPECT_EQ(calls, 0);
  fa.run(saveMarluneObject(note("a")));
  EXPECT_EQ(calls, 1);

  listenable->removeListener(id);
  EXPECT_FALSE(listenable->isSubscribed());
  EXPECT_FALSE(config()->broadcaster()->hasListener());
  fa.run(saveMarluneObject(note("a", "unheard")));
  listenable->addListener([&] { ++calls; });
  EXPECT_EQ(calls, 1);
  fa.run(saveMarluneObject(note("a", "heard")));
  EXPECT_EQ(calls, 2);
  listenable->dispose();
  EXPECT_FALSE(config()->broadcaster()->hasListener());
}

TEST_F(MarluneChangeBroadcastTest, EmptyKeysGiveTheSharedListenableOfAllKeys) {
  auto shared = getMarluneValueListenable<Note>();
  EXPECT_EQ(getMarluneValueListenable<Note>({}), shared);
  int calls = 0;
  shared->addListener([&] { ++calls; });
  fa.run(saveMarluneObjects<Note>({note("a"), note("b")}));
  EXPECT_EQ(calls, 2);
}

TEST_F(MarluneChangeBroadcastTest, AListenableDestroyedWithAPendingEventIsNotCalled) {
  int calls = 0;
  {
    auto listenable = getMarluneValueListenable<Note>({"a"});
    listenable->addListener([&] { ++calls; });
    config()->broadcaster()->emit("a", note("a"), false);
  }
  fa.flushMicrotasks();
  EXPECT_EQ(calls, 0);
}

TEST_F(MarluneChangeBroadcastTest, TheBroadcasterSurvivesACacheReset) {
  std::vector<std::string> seen;
  auto sub = getMarluneValueStream<Note>().listen([&](const DireraDataEvent<Note>& e) { seen.push_back(e.key); });
  fa.run(saveMarluneObject(note("a")));
  MarluneDataStorageRegistry::resetHiveBoxCaches();
  fa.run(saveMarluneObject(note("b")));
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace direra::testing
