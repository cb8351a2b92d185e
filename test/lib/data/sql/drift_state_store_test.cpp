// The mirror's cross-launch state in the preferences store: stored forms, tolerant readers, and updates that
// lose nothing when issued together.
#include <gtest/gtest.h>

#include "lib/data/sql/drift_actual_state_store.h"
#include "test/support/fake_async.h"
#include "test/support/fake_preferences_store.h"

namespace direra {
namespace {

using S = DriftBoxMigrationState;
using M = DriftStaleMark;

class DriftStateStore : public ::testing::Test {
 protected:
  template <class T>
  T run(const rt::Future<T>& f) {
    return fa.run(f);
  }
  std::optional<std::string> stored(const char* key) { return prefs.defaults->getString(key); }
  void store(const char* key, const std::string& text) { prefs.defaults->setString(key, text); }

  rt::testing::FakeAsync fa;
  testing::ScopedFakePreferences prefs;
};

TEST_F(DriftStateStore, StaleMarks) {
  EXPECT_TRUE(run(readDriftStaleMarks()).empty());
  run(clearDriftStaleMark("mail"));
  EXPECT_EQ(stored(kDriftStaleMarksKey), "{}");

  // Unknown names are skipped, and the next update writes back only what it could read.
  store(kDriftStaleMarksKey, R"({"bullet":"driftStale","gift":"sqlStale","mail":7})");
  auto marks = run(readDriftStaleMarks());
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks.at("bullet"), M::driftStale);
  run(writeDriftStaleMark("quiz", M::hiveStale));
  EXPECT_EQ(stored(kDriftStaleMarksKey), R"({"bullet":"driftStale","quiz":"hiveStale"})");

  // A hiveStale mark is never overwritten by the conditional marking; clearing can be made conditional.
  run(markDriftStaleUnlessHiveStale("quiz"));
  run(markDriftStaleUnlessHiveStale("mail"));
  run(clearDriftStaleMark("bullet", M::hiveStale));
  marks = run(readDriftStaleMarks());
  EXPECT_EQ(marks.at("quiz"), M::hiveStale);
  EXPECT_EQ(marks.at("mail"), M::driftStale);
  EXPECT_EQ(marks.at("bullet"), M::driftStale);
  run(clearDriftStaleMark("bullet"));
  run(clearDriftStaleMark("quiz"));
  EXPECT_EQ(stored(kDriftStaleMarksKey), R"({"mail":"driftStale"})");
  run(clearAllDriftStaleMarks());
  EXPECT_FALSE(prefs.defaults->contains(kDriftStaleMarksKey));
}

TEST_F(DriftStateStore, MarkingActiveBoxesReplacesEveryMark) {
  run(writeDriftStaleMark("p", M::hiveStale));
  run(writeDriftStaleMark("q", M::driftStale));
  run(writeDriftActualStates({{"q", S::mirrored}, {"r", S::driftRead}}));
  run(markActiveDriftBoxesDriftStale());
  EXPECT_EQ(stored(kDriftStaleMarksKey), R"({"q":"driftStale","r":"driftStale"})");
}

TEST_F(DriftStateStore, ActualStatesAndDebugOverrides) {
  run(writeDriftActualStates({{"mail", S::driftRead}, {"gift", S::off}}));
  EXPECT_EQ(stored(kDriftActualStatesKey), R"({"mail":"driftRead"})");
  store(kDriftActualStatesKey, R"({"mail":"driftRead","gift":"later","quiz":2})");
  auto states = run(readDriftActualStates());
  EXPECT_EQ(states, (DriftBoxMap<S>{{"mail", S::driftRead}, {"gift", S::off}}));

  run(setDriftDebugOverride("mail", S::off));
  EXPECT_EQ(stored(kDriftDebugOverridesKey), R"({"mail":"off"})");
  EXPECT_EQ(run(readDriftDebugOverrides()).at("mail"), S::off);
  run(setDriftDebugOverride("mail", std::nullopt));
  EXPECT_EQ(stored(kDriftDebugOverridesKey), "{}");
  run(clearDriftDebugOverrides());
  EXPECT_FALSE(prefs.defaults->contains(kDriftDebugOverridesKey));

  EXPECT_FALSE(run(readDriftDebugReadPoolSize()));
  run(setDriftDebugReadPoolSize(3));
  EXPECT_EQ(run(readDriftDebugReadPoolSize()), 3);
  run(setDriftDebugReadPoolSize(std::nullopt));
  EXPECT_FALSE(prefs.defaults->contains(kDriftDebugReadPoolSizeKey));
}

TEST_F(DriftStateStore, HoldBacksReadOnlyWellTypedEntries) {
  store(kDriftQuarantineKey, R"({"mail":"1200","gift":1200})");
  EXPECT_EQ(run(readDriftQuarantine()), (DriftBoxMap<std::string>{{"mail", "1200"}}));
  store(kDriftBackfillStrikesKey, R"({"mail":2,"gift":"2","quiz":1.5})");
  EXPECT_EQ(run(readDriftBackfillStrikes()), (DriftBoxMap<int64_t>{{"mail", 2}}));
  store(kDriftParityMismatchBuildsKey, "[]");
  EXPECT_TRUE(run(readDriftParityMismatchBuilds()).empty());
  run(writeDriftParityMismatchBuilds({{"bullet", "77"}}));
  EXPECT_EQ(stored(kDriftParityMismatchBuildsKey), R"({"bullet":"77"})");
}

// Read-change-write of a stored map happens in one step once the store is obtained, so updates started
// together (each waiting for the store first) all land.
TEST_F(DriftStateStore, UpdatesStartedTogetherLoseNothing) {
  std::vector<rt::Future<void>> updates;
  for (int i = 0; i < 20; ++i) {
    std::string box = "box" + std::to_string(i);
    updates.push_back(updateDriftBackfillStrikes([box](DriftBoxMap<int64_t>& strikes) { strikes[box] += 1; }));
    updates.push_back(updateDriftQuarantine([box](DriftBoxMap<std::string>& q) { q[box] = "9"; }));
    updates.push_back(updateDriftParityMismatchBuilds([box](DriftBoxMap<std::string>& b) { b[box] = "9"; }));
    updates.push_back(setDriftDebugOverride(box, S::mirrored));
    updates.push_back(writeDriftStaleMark(box, M::driftStale));
    updates.push_back(updateDriftBackfillStrikes([](DriftBoxMap<int64_t>& strikes) { strikes["shared"] += 1; }));
  }
  run(rt::wait(updates));
  auto strikes = run(readDriftBackfillStrikes());
  EXPECT_EQ(strikes.size(), 21u);
  EXPECT_EQ(strikes.at("shared"), 20);
  EXPECT_EQ(run(readDriftQuarantine()).size(), 20u);
  EXPECT_EQ(run(readDriftParityMismatchBuilds()).size(), 20u);
  EXPECT_EQ(run(readDriftDebugOverrides()).size(), 20u);
  EXPECT_EQ(run(readDriftStaleMarks()).size(), 20u);
}

TEST_F(DriftStateStore, RestoreHeal) {
  run(writeDriftActualStates({{"mail", S::mirrored}}));
  EXPECT_FALSE(run(readDriftRestoreHealPending()));
  run(markDriftRestoreHealPending("manual"));
  EXPECT_TRUE(run(readDriftRestoreHealPending()));
  auto marker = run(readDriftRestoreHealMarker());
  ASSERT_TRUE(marker);
  EXPECT_EQ(*marker, (DriftRestoreHealMarker{fa.nowMicros() / 1000, "manual"}));
  EXPECT_EQ(run(readDriftStaleMarks()).at("mail"), M::driftStale);

  store(kDriftRestoreHealMarkerKey, R"({"source":"manual"})");
  EXPECT_FALSE(run(readDriftRestoreHealMarker()));
  EXPECT_TRUE(run(readDriftRestoreHealPending()));
  run(clearDriftRestoreHealPending());
  EXPECT_FALSE(run(readDriftRestoreHealPending()));
  EXPECT_FALSE(prefs.defaults->contains(kDriftRestoreHealMarkerKey));
}

TEST_F(DriftStateStore, CorruptStoreRecordReadsAsPendingWhateverItHolds) {
  EXPECT_FALSE(run(readDriftCorruptStoreResetPending()));
  run(markDriftCorruptStoreResetPending("select", 267));
  EXPECT_EQ(run(readDriftCorruptStoreResetPending()),
            (DriftCorruptStoreResetRecord{fa.nowMicros() / 1000, "select", 267}));
  for (const char* undecodable : {"[1,2]", "not json", R"({"result_code":"11","operation":5})"}) {
    store(kDriftCorruptStoreResetKey, undecodable);
    EXPECT_EQ(run(readDriftCorruptStoreResetPending()), (DriftCorruptStoreResetRecord{0, "", -1})) << undecodable;
  }
  prefs.defaults->setInt(kDriftCorruptStoreResetKey, 5);
  EXPECT_TRUE(run(readDriftCorruptStoreResetPending()));
  run(clearDriftCorruptStoreResetPending());
  EXPECT_FALSE(run(readDriftCorruptStoreResetPending()));

  EXPECT_FALSE(run(readDriftCorruptStoreResetBuild()));
  run(writeDriftCorruptStoreResetBuild("1234"));
  EXPECT_EQ(run(readDriftCorruptStoreResetBuild()), "1234");
}

TEST_F(DriftStateStore, StoreFailuresReachTheCaller) {
  prefs.store->failWith(std::make_exception_ptr(std::runtime_error("no store")));
  EXPECT_THROW(run(readDriftStaleMarks()), std::runtime_error);
  EXPECT_THROW(run(writeDriftActualStates({})), std::runtime_error);
}

}  // namespace
}  // namespace direra
