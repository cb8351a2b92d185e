#include "lib/app/startup/local_stores_gate.h"

#include <gtest/gtest.h>

#include "lib/util/test_mode/maestro_test_mode.h"
#include "test/support/fake_async.h"
#include "test/support/fake_feature_flags.h"
#include "test/support/fake_maestro_launch_arguments.h"
#include "test/support/fake_preferences_store.h"
#include "test/support/fake_server_event_log.h"
#include "test/support/log_capture.h"
#include "test/support/scripted_launch_neighbours.h"

namespace direra {
namespace {

class LocalStoresGateTest : public ::testing::Test {
 protected:
  void SetUp() override { resetLocalStoresGateForTesting(); }
  void TearDown() override { resetLocalStoresGateForTesting(); }

  void stored(std::optional<bool> flag, std::optional<int64_t> count) {
    if (flag) prefs.defaults->setBool(kWaitForLocalStoresAtLaunchKey, *flag);
    if (count) prefs.defaults->setInt(kUnfinishedLocalStoresWaitsKey, *count);
  }
  LocalStoresLaunchPlan resolve() { return fa.run(resolveLocalStoresLaunchPlan()); }
  size_t fallbackEvents() { return events.log->named("local_stores_wait_fallback").size(); }

  rt::testing::FakeAsync fa;
  testing::ScopedFakePreferences prefs;
  testing::ScopedFakeServerEventLog events;
  testing::ScopedLaunchNeighbours neighbours;
  test_support::LogCapture logs;
};

TEST_F(LocalStoresGateTest, NoStoredValuesAndNoLazyBoxesMakeAnEagerPlanThatDoesNotWait) {
  EXPECT_EQ(resolve(), (LocalStoresLaunchPlan{.lazyBoxNames = {}, .waits = false}));
  EXPECT_EQ(localStoresLaunchReport().dump(), R"({"waits_for_local_stores":false,"lazy_box_count":0})");
  EXPECT_FALSE(neighbours->called("startReadingSavedBulletIndex"));
}

TEST_F(LocalStoresGateTest, TheRememberedFlagWithOneUnfinishedWaitOpensTheMirrorsAndTheGoalBoxLazilyAndWaits) {
  stored(true, 1);
  neighbours->lazyBoxNames = {"tag", "day"};
  neighbours->bulletLazy = true;
  EXPECT_EQ(resolve(), (LocalStoresLaunchPlan{.lazyBoxNames = {"bullet", "day", "tag"}, .waits = true}));
  EXPECT_TRUE(neighbours->called("startReadingSavedBulletIndex"));
  EXPECT_EQ(fallbackEvents(), 0u);
}

TEST_F(LocalStoresGateTest, TwoUnfinishedWaitsFallBackOnceToAnEagerLaunch) {
  stored(true, 2);
  neighbours->lazyBoxNames = {"tag"};
  EXPECT_EQ(resolve(), (LocalStoresLaunchPlan{.lazyBoxNames = {}, .waits = false}));
  EXPECT_EQ(resolve(), (LocalStoresLaunchPlan{.lazyBoxNames = {}, .waits = false}));
  ASSERT_EQ(fallbackEvents(), 1u);
  auto event = events.log->named("local_stores_wait_fallback")[0];
  EXPECT_EQ(event.level, RizizerodadoLogLevel::WARNING);
  EXPECT_EQ(event.properties.dump(), R"({"unfinished_waits":2,"lazy_box_count":1})");
  EXPECT_TRUE(neighbours->called("markBulletLazyLaunchFellBack"));
  EXPECT_FALSE(neighbours->called("startReadingSavedBulletIndex"));
}

TEST_F(LocalStoresGateTest, TwoUnfinishedWaitsWithNothingToFallBackFromSendNoEventButStillMarkTheGoalStore) {
  stored(false, 2);
  EXPECT_EQ(resolve(), (LocalStoresLaunchPlan{.lazyBoxNames = {}, .waits = false}));
  EXPECT_EQ(fallbackEvents(), 0u);
  EXPECT_TRUE(neighbours->called("markBulletLazyLaunchFellBack"));
}

TEST_F(LocalStoresGateTest, TheTestOverrideWaitsEvenInTheFallbackAndWhenTheStoreCannotBeRead) {
  testing::ScopedMaestroLaunchArguments arguments;
  arguments.set(true, {{"maestroFeatureFlags", R"({"wait_for_local_stores_at_launch":"on"})"}});
  fa.run(initializeMaestroTestStatus());
  stored(true, 3);
  EXPECT_TRUE(resolve().waits);

  prefs.store->failWith(std::make_exception_ptr(std::runtime_error("unreadable")));
  neighbours->lazyBoxNames = {"tag"};
  EXPECT_EQ(resolve(), (LocalStoresLaunchPlan{.lazyBoxNames = {}, .waits = true}));
  EXPECT_EQ(logs.handler->recordsContaining("Could not read the launch wait preference").size(), 1u);
}

TEST_F(LocalStoresGateTest, TheSettlementSignal) {
  EXPECT_TRUE(haveLocalStoresSettled());  // nothing armed yet
  LocalStoresLaunchGate gate;
  EXPECT_FALSE(gate.shouldWait());
  armLocalStoresSettled();
  EXPECT_FALSE(haveLocalStoresSettled());
  EXPECT_TRUE(gate.shouldWait());  // no plan yet: waits while unsettled
  auto settled = localStoresSettled();
  markLocalStoresSettled();
  markLocalStoresSettled();  // the second call does nothing
  fa.flushMicrotasks();
  EXPECT_TRUE(settled.isCompleted());
  EXPECT_TRUE(haveLocalStoresSettled());
}

TEST_F(LocalStoresGateTest, RememberingTheFlagStoresItAndClearsTheCount) {
  testing::ScopedFeatureFlags flags;
  flags->on.insert("wait_for_local_stores_at_launch");
  stored(std::nullopt, 1);
  fa.run(recordUnfinishedLocalStoresWait());
  EXPECT_EQ(prefs.defaults->getInt(kUnfinishedLocalStoresWaitsKey), 2);
  fa.run(LocalStoresLaunchGate().rememberFlag());
  EXPECT_EQ(prefs.defaults->getBool(kWaitForLocalStoresAtLaunchKey), true);
  EXPECT_FALSE(prefs.defaults->contains(kUnfinishedLocalStoresWaitsKey));
  EXPECT_TRUE(neighbours->called("rememberBulletLazyOpenFlag"));
}

TEST_F(LocalStoresGateTest, TheWaitIsReportedWithTheLaunchPlan) {
  stored(true, 0);
  resolve();
  logLocalStoresWaited(rt::Duration::milliseconds(1250), false);
  auto sent = events.log->named("local_stores_waited");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].level, RizizerodadoLogLevel::INFO);
  EXPECT_EQ(sent[0].properties.dump(),
            R"({"wait_ms":1250,"account_stores_open":false,"waits_for_local_stores":true,"lazy_box_count":0})");
}

}  // namespace
}  // namespace direra
