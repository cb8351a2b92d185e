#include "lib/app/startup/launch_sequence.h"

#include <gtest/gtest.h>

#include "lib/app/startup/app_init_step_recorder.h"
#include "lib/app/startup/local_stores_gate.h"
#include "lib/model/settings/direra_settings_manager.h"
#include "lib/util/test_mode/maestro_test_mode.h"
#include "test/lib/data/hive/hive_test_env.h"
#include "test/support/fake_maestro_launch_arguments.h"
#include "test/support/fake_performance_tracer.h"
#include "test/support/fake_preferences_store.h"
#include "test/support/log_capture.h"
#include "test/support/scripted_launch_neighbours.h"

namespace direra::testing {
namespace {

using rt::Duration;

// The start-up list in order; members of a parallel group are joined with "+".
const std::vector<std::string> kStartupList = {
    "initializeMaestroTestStatus", "initGlobalNavigatorKey", "configureUrlStrategy", "initializeDeviceScreen",
    "ensureTimeZonesInitialized", "openDireraAppHiveBoxes", "applyAnonymizedBackupIsolation",
    "applyMaestroServerUrl", "prepareDriftMigrationForSession", "hydrateDriftReadBoxesForSession",
    "settleLocalStoresForSession", "cleanupInvalidSavedArrangements", "initializeBirdhouseLightSwitch",
    "initializeDireraAssetBundle", "initializeRemoteFile", "initializeAssetDownloadManager",
    "reset direraserver concurrency system", "maybePopulateAndroidSdk", "maybeCreateNewAccount",
    "applyMaestroAccountIdOverride", "maybeInitializeAdjustIfMobileApp", "maybeInitializeAppstackIfMobileApp",
    "registerAllActions", "maybeSaveCurrentBuildNum+maybeSaveJoinBuildNum",
    "maybeUpdateRemoteConfig+repopulateAmplitudeAssignments+initializeStories+initializeAudio",
    "initializeNativeExperimentAssignments", "reconcileSession", "reconcileGuidedAppBlocker",
    "setUpGuidedAppBlockerRangeListener", "setUpGuidedReminderScheduleSync", "runPendingMigrations",
    "maybeLogForegroundEvent", "maybeLogAccountIdMissing", "initCloudBackupLoginState",
    "reconcileCloudBackupWithRemote", "initializeFirebaseCrashlyticsIdentifierIfMobileApp",
    "initPostProcessFirebaseServices", "safeStartAllProviders", "BlocObserver", "initializePerformanceCaching",
    "initializeLocalNotifIfMobileApp", "populateOldReferralsWithPendingRewardsSetting",
    "maybeGenerateDailyAdaptiveGoalSuggestion", "initializePetItems", "initializeFriendRelatedData",
    "initializeBirdhouseItems", "initializeMicropetFamily", "registerApplicationNotifs", "initRootTabController",
    "initializeTertiaryEvents", "reconcileDriftMigrationBoxesOnStartup", "maybeRunDriftHydrationPass",
    "maybeInitializePerformanceLogging", "setupFrameRateMonitoring", "setupFrameDelayMonitoring",
    "setupFramePerformanceSampling", "startTodayBulletsStore", "preloadMorningCheckInGoals"};

std::vector<const PerfMonitoredStep*> flatten(const std::vector<PerfMonitoredItem>& items) {
  std::vector<const PerfMonitoredStep*> steps;
  for (auto& item : items) {
    if (auto* step = std::get_if<PerfMonitoredStep>(&item)) {
      steps.push_back(step);
    } else {
      for (auto& member : std::get<std::vector<PerfMonitoredStep>>(item)) steps.push_back(&member);
    }
  }
  return steps;
}

const PerfMonitoredStep& stepNamed(const std::vector<PerfMonitoredItem>& items, const std::string& name) {
  for (auto* step : flatten(items)) {
    if (step->name() == name) return *step;
  }
  throw std::logic_error("no step " + name);
}

TEST(StartupListTest, AllFiftyEightStepsInOrderWithTheirLimitsAndGroups) {
  auto items = initializeBeforeAppSteps({.lazyBoxNames = {}, .waits = false});
  std::vector<std::string> names;
  for (auto& item : items) {
    if (auto* step = std::get_if<PerfMonitoredStep>(&item)) {
      names.push_back(step->name());
    } else {
      std::string joined;
      for (auto& member : std::get<std::vector<PerfMonitoredStep>>(item)) joined += (joined.empty() ? "" : "+") + member.name();
      names.push_back(joined);
    }
  }
  EXPECT_EQ(names, kStartupList);

  struct Limit {
    std::string step;
    std::optional<Duration> timeout;
    bool background;
  };
  for (const auto& [step, timeout, background] : std::vector<Limit>{
           {"openDireraAppHiveBoxes", Duration::seconds(10), false},
           {"prepareDriftMigrationForSession", Duration::seconds(15), false},
           {"hydrateDriftReadBoxesForSession", Duration::seconds(8), false},
           {"settleLocalStoresForSession", Duration::seconds(30), false},
           {"maybeInitializeAppstackIfMobileApp", Duration::seconds(2), false},
           {"maybeUpdateRemoteConfig", Duration::seconds(2), false},
           {"initializeAudio", std::nullopt, false},
           {"maybeCreateNewAccount", std::nullopt, false},
           {"reconcileGuidedAppBlocker", std::nullopt, true},
           {"runPendingMigrations", std::nullopt, true},
           {"reconcileCloudBackupWithRemote", std::nullopt, true},
           {"safeStartAllProviders", std::nullopt, true},
           {"maybeGenerateDailyAdaptiveGoalSuggestion", std::nullopt, true},
           {"reconcileDriftMigrationBoxesOnStartup", std::nullopt, true},
           {"maybeRunDriftHydrationPass", std::nullopt, true},
           {"startTodayBulletsStore", Duration::seconds(30), false},
       }) {
    auto& s = stepNamed(items, step);
    EXPECT_EQ(s.timeout(), timeout) << step;
    EXPECT_EQ(s.skipAsyncAwait(), background) << step;
    EXPECT_FALSE(s.isBarrier()) << step;
  }
  EXPECT_TRUE(stepNamed(items, "maybeRunDriftHydrationPass").skipIfWeb());

  // When the root waits for the local stores, the settling and the today store are waited for without limit.
  auto waiting = initializeBeforeAppSteps({.lazyBoxNames = {"tag"}, .waits = true});
  int barriers = 0;
  for (auto* s : flatten(waiting)) barriers += s->isBarrier();
  EXPECT_EQ(barriers, 2);
  EXPECT_TRUE(stepNamed(waiting, "settleLocalStoresForSession").isBarrier());
  EXPECT_TRUE(stepNamed(waiting, "startTodayBulletsStore").isBarrier());
}

class LaunchSequenceTest : public HiveTest {
 protected:
  void SetUp() override {
    HiveTest::SetUp();
    resetLocalStoresGateForTesting();
    resetLaunchSequenceForTesting();
    arguments.set(false);
  }
  void TearDown() override {
    neighbours->releaseHangs();
    fa.runUntilIdle();
    recorder->finish();
    AppInitStepRecorder::clearCurrentForTesting();
    resetLocalStoresGateForTesting();
    resetLaunchSequenceForTesting();
    HiveTest::TearDown();
  }

  void launch() {
    fa.run(bringUpHiveBeforeApp(recorder));
    fa.run(initializeBeforeApp(recorder));
  }
  std::vector<std::string> recordedNames() {
    std::vector<std::string> names;
    for (auto& r : recorder->results()) names.push_back(r->name);
    return names;
  }
  AppInitStepResult& result(const std::string& name) {
    for (auto& r : recorder->results()) {
      if (r->name == name) return *r;
    }
    throw std::logic_error("no result " + name);
  }

  ScopedLaunchNeighbours neighbours;
  ScopedFakePreferences prefs;
  ScopedMaestroLaunchArguments arguments;
  ScopedRecordingPerformanceTracer tracer;
  test_support::LogCapture logs;
  std::shared_ptr<AppInitStepRecorder> recorder = std::make_shared<AppInitStepRecorder>();
};

TEST_F(LaunchSequenceTest, EveryStepIsRecordedInOrderAndSettlesOnAQuietLaunch) {
  launch();
  std::vector<std::string> expected = {"registerAllDireraObjects", "prepareDireraAppHive"};
  for (auto& item : kStartupList) {
    size_t start = 0;
    for (size_t plus = item.find('+'); ; plus = item.find('+', start)) {
      expected.push_back(item.substr(start, plus == std::string::npos ? plus : plus - start));
      if (plus == std::string::npos) break;
      start = plus + 1;
    }
  }
  EXPECT_EQ(recordedNames(), expected);
  fa.elapse(Duration::seconds(30));  // background steps and delayed tertiary work
  for (auto& r : recorder->results()) EXPECT_EQ(r->status, AppInitStepStatus::success) << r->name;
  EXPECT_FALSE(recorder->shouldReport());
  EXPECT_TRUE(haveLocalStoresSettled());
  EXPECT_EQ(logs.handler->recordsContaining("LOG SESSION START").size(), 1u);
  EXPECT_EQ(tracer->transactionsNamed("app.hive_before_app").size(), 1u);
  EXPECT_EQ(tracer->transactionsNamed("app.initialize_before_app").size(), 1u);
  // Before the list: the database starts opening and the experiment definitions are built.
  EXPECT_LT(neighbours->indexOf("openDriftDatabaseForLaunch"), neighbours->indexOf("initGlobalNavigatorKey"));
  EXPECT_LT(neighbours->indexOf("touchExperimentDefinitions"), neighbours->indexOf("initGlobalNavigatorKey"));
}

TEST_F(LaunchSequenceTest, SlowAccountCreationTimesOutAfterOneSecondAndTheListGoesOn) {
  neighbours->script("maybeCreateNewAccount", LaunchCallScript::take(Duration::seconds(3)));
  neighbours->script("reconcileSession", LaunchCallScript::fail("focus broken"));
  launch();
  EXPECT_EQ(result("maybeCreateNewAccount").status, AppInitStepStatus::timedOut);
  EXPECT_EQ(result("maybeCreateNewAccount").durationMs, 1000);
  EXPECT_EQ(result("reconcileSession").status, AppInitStepStatus::failure);
  EXPECT_EQ(result("preloadMorningCheckInGoals").status, AppInitStepStatus::success);
  EXPECT_TRUE(recorder->shouldReport());
}

TEST_F(LaunchSequenceTest, TheStoresAreMarkedSettledEvenWhenTheListEndsWithTheIsolationError) {
  neighbours->script("initGlobalNavigatorKey",
                     LaunchCallScript::failWith(std::make_exception_ptr(MaestroIsolationException("production"))));
  fa.run(bringUpHiveBeforeApp(recorder));
  auto init = initializeBeforeApp(recorder);
  EXPECT_THROW(fa.run(init), MaestroIsolationException);
  EXPECT_TRUE(haveLocalStoresSettled());
  EXPECT_FALSE(neighbours->called("initializeDeviceScreen"));
}

TEST_F(LaunchSequenceTest, AWaitingPlanWaitsForTheLocalStoresWithoutLimit) {
  prefs.defaults->setBool(kWaitForLocalStoresAtLaunchKey, true);
  neighbours->script("settleLazyHiveBoxesForSession", LaunchCallScript::take(Duration::seconds(45)));
  launch();
  EXPECT_EQ(result("settleLocalStoresForSession").status, AppInitStepStatus::success);
  EXPECT_GE(*result("settleLocalStoresForSession").durationMs, 45000);
}

TEST_F(LaunchSequenceTest, ANonWaitingPlanCutsTheSettlingAtThirtySeconds) {
  neighbours->script("settleLazyHiveBoxesForSession", LaunchCallScript::hang());
  launch();
  EXPECT_EQ(result("settleLocalStoresForSession").status, AppInitStepStatus::timedOut);
  EXPECT_EQ(result("settleLocalStoresForSession").durationMs, 30000);
}

TEST_F(LaunchSequenceTest, TheOpenedLinkIsLoggedAndAHangingLookUpIsGivenUpAfterFiveSeconds) {
  neighbours->initialLink = "direra://open/goal";
  fa.run(checkDynamicLinksBeforeLaunch());
  EXPECT_EQ(logs.handler->recordsContaining("Initial App Link: direra://open/goal").size(), 1u);

  neighbours->script("getInitialLink", LaunchCallScript::hang());
  auto start = fa.nowMicros();
  fa.run(checkDynamicLinksBeforeLaunch());
  EXPECT_EQ(fa.nowMicros() - start, 5000000);
  EXPECT_EQ(logs.handler->recordsContaining("Failed to check dynamic links").size(), 1u);
}

TEST_F(LaunchSequenceTest, TertiaryEventsStartInTheirOrder) {
  flags->on.insert("good_vibes_archival_enabled");
  neighbours->advertisingIdentifier = "idfa-1";
  prepare();
  fa.run(openDireraAppHiveBoxes({}));
  initializeTertiaryEvents();
  fa.elapse(Duration::seconds(11));
  std::vector<std::string> order = {
      "setUpStaffAndTesterAccounts", "initializeAnalyticsClient", "initializeInsightBaseline",
      "logSentLocalNotifications", "repairFullEnergyDays", "syncAllFriendRelatedData", "syncReferralFriends",
      "processReceivedGoodVibes", "removeIneligibleGoodVibesEvents", "archiveOldGoodVibesEvents",
      "logMissingBirdFaceImages", "resumePendingUserGiftClaimThenSync", "runSupportRepairs",
      "fetchAndConsumePeerEvents", "syncGoalBuddyInvitesAndChallenges", "syncFriendMatchingNotification",
      "syncPendingFriendRequests", "syncSharedAccountabilityGoals", "syncMonthlyChallengeInvites",
      "validateGiftInventory", "startDeepLinkHandling", "getAdvertisingIdentifier",
      "syncOwnFriendAndUserRecords", "startNotificationSettingsSync",
      "deleteOldIncompatibleMicropetEggs", "clearStaleHealthState", "prefetchFriendQuestionCalendar",
      "startInventorySyncListener", "validateSelfCareAreas", "syncGiveawayCampaigns", "updateWidgetEnabledStates",
      "backfillSecureSignInPhoneNumber", "startDevicePixelRatioObserver", "startConnectivityListener",
      "registerQueuedRemoteCommandFactories", "reassertSocialChallengeAnswerDelivery",
      "processRemoteCommandQueue", "checkConnectivity", "logNativeWidgetInstalls", "logHydrationBaseline"};
  std::vector<std::string> seen;
  for (auto& call : neighbours->calls) {
    if (std::find(order.begin(), order.end(), call) != order.end()) seen.push_back(call);
  }
  EXPECT_EQ(seen, order);
  // At start-up the idempotent part does nothing: no account wait, no remote-config refresh.
  EXPECT_FALSE(neighbours->called("waitForAccountCreation"));
  EXPECT_EQ(direraSettingsManager().getSetting<std::string>(DireraSettingType::appleIdfa), "idfa-1");
  EXPECT_EQ(logs.handler->recordsContaining("Sync user state is done").size(), 1u);
}

TEST_F(LaunchSequenceTest, AnErrorWhileStartingTertiaryEventsSkipsTheRest) {
  neighbours->script("startDeepLinkHandling", LaunchCallScript::fail("links broken"));
  initializeTertiaryEvents();
  EXPECT_EQ(logs.handler->recordsContaining("Initalization Error").size(), 1u);
  EXPECT_TRUE(neighbours->called("validateGiftInventory"));
  EXPECT_FALSE(neighbours->called("getAdvertisingIdentifier"));
  EXPECT_FALSE(neighbours->called("startInventorySyncListener"));
}

TEST_F(LaunchSequenceTest, UnderTheTestModeOrABlockedServerTheTertiaryEventsOnlyStartLinkHandling) {
  neighbours->serverAccessBlocked = true;
  initializeTertiaryEvents();
  EXPECT_TRUE(neighbours->calls.empty());

  arguments.set(true);
  fa.run(initializeMaestroTestStatus());
  initializeTertiaryEvents();
  EXPECT_EQ(neighbours->calls, std::vector<std::string>{"startDeepLinkHandling"});
}

TEST_F(LaunchSequenceTest, TheIdempotentPartWaitsForTheAccountThenRefreshesRemoteConfig) {
  neighbours->script("waitForAccountCreation", LaunchCallScript::take(Duration::seconds(2)));
  fa.run(initializeIdempotentTertiaryEvents());
  EXPECT_LT(neighbours->indexOf("waitForAccountCreation"), neighbours->indexOf("maybeUpdateRemoteConfig"));
  neighbours->script("maybeUpdateRemoteConfig", LaunchCallScript::fail());
  fa.run(initializeIdempotentTertiaryEvents());
  EXPECT_EQ(logs.handler->recordsContaining("(re)Initalization Error").size(), 1u);
}

TEST_F(LaunchSequenceTest, AnOversizedBoxIsRebuiltBehindTheRebuildScreen) {
  flags->on.insert("hive_oversized_box_rebuild");
  prepare({"tag"});
  writeBox("tag", 10);
  setHiveRebuildHooks({.oversizedBoxBytes = 1});
  fa.run(rebuildOversizedBoxesBehindStartupScreen());
  EXPECT_TRUE(hiveRebuildScreenWasShown());
  EXPECT_TRUE(neighbours->called("removeNativeSplash"));
  fa.run(openDireraAppHiveBoxes({}));
  fa.elapse(Duration::seconds(10));
  EXPECT_EQ(events.log->named("hive_oversized_box_rebuilt").size(), 1u);
}

TEST_F(LaunchSequenceTest, WithoutOversizedBoxesBringUpShowsNoRebuildScreen) {
  fa.run(bringUpHiveBeforeApp(recorder));
  EXPECT_FALSE(hiveRebuildScreenWasShown());
  EXPECT_FALSE(neighbours->called("removeNativeSplash"));
  EXPECT_TRUE(direraAppHivePrepared());
}

}  // namespace
}  // namespace direra::testing
