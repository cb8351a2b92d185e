#include "lib/app/startup/launch_sequence.h"

#include "lib/app/startup/app_init_step_recorder.h"
#include "lib/app/startup/hive_rebuild_startup_screen.h"
#include "lib/app/startup/launch_neighbours.h"
#include "lib/app/startup/local_stores_gate.h"
#include "lib/data/hive/hive_corruption.h"
#include "lib/data/hive/hive_initializer.h"
#include "lib/data/hive/hive_legacy_checks.h"
#include "lib/data/hive/hive_rebuild.h"
#include "lib/data/hive/hive_registrar.h"
#include "lib/data/providers/direra_data_provider_registry.h"
#include "lib/logging/log.h"
#include "lib/model/settings/direra_settings_manager.h"
#include "lib/server/api/rizizerodado_client.h"
#include "lib/server/neighbours/feature_flags.h"
#include "lib/server/remote_file/remote_file_cache.h"
#include "lib/util/emoji/emoji_catalogue.h"
#include "lib/util/test_mode/maestro_test_mode.h"
#include "lib/util/time_zones.h"
#include "platform/ui/widgets/binding.h"

namespace direra {

namespace {

using rt::Duration;

constexpr Duration kOpenBoxesTimeout = Duration::seconds(10);
constexpr Duration kInitialLinkTimeout = Duration::seconds(5);
constexpr Duration kHydrationBaselineDelay = Duration::seconds(10);

bool& rebuildScreenShown() {
  static bool shown = false;
  return shown;
}

PerfMonitoredStepOptions limit(Duration d) { return {.timeout = d}; }
PerfMonitoredStepOptions web(std::optional<Duration> d = std::nullopt) { return {.timeout = d, .skipIfWeb = true}; }
constexpr PerfMonitoredStepOptions kBackground{.skipAsyncAwait = true};

// 30 s, or no limit at all when the root waits for the local stores.
PerfMonitoredStepOptions settlingLimit(const LocalStoresLaunchPlan& plan) {
  return {.timeout = Duration::seconds(30), .isBarrier = plan.waits};
}

// The state-holder library's global observer; it adds nothing to the library's default behaviour, and no
// state holder of this build reports to one, so installing it is only a mark.
void installPerformanceBlocObserver() {}

void resetServerConcurrency() {
  auto& manager = rizizerodadoRequestConcurrencyManager();
  manager.applyConfiguredLimit();
  manager.tracker().clear();
}

// The advertising identifier, saved as a setting when the attribution SDK has one.
rt::Future<void> saveAdvertisingIdentifier() {
  auto asked = InstalledAttributionLaunch::get()->getAdvertisingIdentifier();
  auto identifier = co_await asked;
  if (!identifier) co_return;
  auto save = direraSettingsManager().saveSetting<std::string>(DireraSettingType::appleIdfa, *identifier);
  co_await save;
}

void startGoodVibes() {
  auto goodVibes = InstalledGoodVibesLaunch::get();
  rt::unawaited(goodVibes->processReceivedGoodVibes());
  rt::unawaited(goodVibes->removeIneligibleGoodVibesEvents());
  if (isFeatureFlagOn("good_vibes_archival_enabled")) rt::unawaited(goodVibes->archiveOldGoodVibesEvents());
}

rt::Future<void> queueWidgetImagesThenSyncMoodLog() {
  auto widgets = InstalledHomeWidgetsLaunch::get();
  auto images = widgets->queueGeneratedWidgetImages();
  co_await images;
  auto moodLog = widgets->syncMoodLogWidgetData();
  co_await moodLog;
}

void startTertiaryEvents() {
  rt::unawaited(initializeIdempotentTertiaryEvents(true));
  rt::unawaited(InstalledAccountService::get()->setUpStaffAndTesterAccounts());
  rt::unawaited(InstalledExperimentsLaunch::get()->initializeAnalyticsClient());
  rt::unawaited(InstalledInsightsLaunch::get()->initializeInsightBaseline());
  auto notifications = InstalledNotificationsLaunch::get();
  rt::unawaited(notifications->logSentLocalNotifications());
  rt::unawaited(InstalledDayRecordLaunch::get()->repairFullEnergyDays());
  auto friends = InstalledFriendsLaunch::get();
  rt::unawaited(friends->syncAllFriendRelatedData());
  rt::unawaited(InstalledReferralsLaunch::get()->syncReferralFriends());
  startGoodVibes();
  rt::unawaited(notifications->logMissingBirdFaceImages());
  auto gifts = InstalledGiftsLaunch::get();
  rt::unawaited(gifts->resumePendingUserGiftClaimThenSync());
  rt::unawaited(InstalledSupportRepairLaunch::get()->runSupportRepairs());
  rt::unawaited(friends->fetchAndConsumePeerEvents());
  auto buddies = InstalledBuddiesLaunch::get();
  auto challenges = InstalledChallengesLaunch::get();
  rt::unawaited(buddies->syncGoalBuddyInvitesAndChallenges());
  rt::unawaited(notifications->syncFriendMatchingNotification());
  rt::unawaited(friends->syncPendingFriendRequests());
  rt::unawaited(buddies->syncSharedAccountabilityGoals());
  rt::unawaited(challenges->syncMonthlyChallengeInvites());
  rt::unawaited(gifts->validateGiftInventory());
  rt::unawaited(recordTimezoneSwitch());
  InstalledAppLinks::get()->startDeepLinkHandling();
  maybeSyncUserState();
  rt::unawaited(saveAdvertisingIdentifier());
  rt::unawaited(friends->syncOwnFriendAndUserRecords());
  rt::unawaited(notifications->startNotificationSettingsSync());
  rt::unawaited(InstalledUserStateLaunch::get()->maybeLogEmployeeDeviceId());
  rt::unawaited(InstalledMicropetsLaunch::get()->deleteOldIncompatibleMicropetEggs());
  rt::unawaited(InstalledHealthLaunch::get()->clearStaleHealthState());
  rt::unawaited(InstalledFriendQuestionsLaunch::get()->prefetchFriendQuestionCalendar());
  rt::unawaited(checkForSettingsUsingDeprecatedTypes());
  InstalledItemsLaunch::get()->startInventorySyncListener();
  rt::unawaited(InstalledSelfCareLaunch::get()->validateSelfCareAreas());
  rt::unawaited(gifts->syncGiveawayCampaigns());
  auto widgets = InstalledHomeWidgetsLaunch::get();
  rt::unawaited(widgets->updateWidgetEnabledStates());
  rt::unawaited(hiveCorruptionCheck(HiveCorruptionCheckSource::coldStart));
  rt::unawaited(rt::delayed(kHydrationBaselineDelay, [] {
    return InstalledExperimentsLaunch::get()->logHydrationBaseline("startup");
  }));
  rt::unawaited(InstalledCloudBackupLaunch::get()->backfillSecureSignInPhoneNumber());
  InstalledAnimationEngineLaunch::get()->startDevicePixelRatioObserver();
  auto server = InstalledServerClientLaunch::get();
  server->startConnectivityListener();
  server->registerQueuedRemoteCommandFactories();
  rt::unawaited(challenges->reassertSocialChallengeAnswerDelivery());
  rt::unawaited(server->processRemoteCommandQueue());
  rt::unawaited(server->checkConnectivity("app_init"));
  rt::unawaited(widgets->logNativeWidgetInstalls("app_launch"));
  if (auto* binding = ui::WidgetsBinding::instance()) {
    binding->addPostFrameCallback([](rt::Duration) { rt::unawaited(queueWidgetImagesThenSyncMoodLog()); });
  }
}

}  // namespace

bool hiveRebuildScreenWasShown() { return rebuildScreenShown(); }

rt::Future<void> bringUpHiveBeforeApp(std::shared_ptr<AppInitStepRecorder> recorder) {
  std::exception_ptr failure;
  try {
    std::vector<PerfMonitoredItem> steps;
    steps.emplace_back(PerfMonitoredStep("registerAllDireraObjects", registerAllDireraObjects));
    steps.emplace_back(
        PerfMonitoredStep("prepareDireraAppHive", [] { return prepareDireraAppHive(); }, limit(kOpenBoxesTimeout)));
    auto run = runPerfMonitoredSteps(std::move(steps), {.transactionName = "app.hive_before_app",
                                                        .transactionOp = "app.init",
                                                        .recorder = recorder});
    co_await run;
    if (direraAppHivePrepared()) {
      auto initializer = HiveInitializer::instance();
      auto asked = initializer->boxesNeedingRebuild();
      auto oversized = co_await asked;
      if (!oversized.empty()) {
        InstalledAppEntryServices::get()->removeNativeSplash();
        rebuildScreenShown() = true;
        if (auto* binding = ui::WidgetsBinding::instance()) {
          binding->runApp(std::make_shared<HiveRebuildStartupScreen>(HiveRebuildStartupScreen::Args{.record = oversized.front()}));
        }
        auto rebuilt = initializer->rebuildOversizedBoxes();
        co_await rebuilt;
      }
    }
  } catch (...) {
    failure = std::current_exception();
  }
  clearRebuildInProgress();
  if (failure) std::rethrow_exception(failure);
}

std::vector<PerfMonitoredItem> initializeBeforeAppSteps(const LocalStoresLaunchPlan& plan) {
  auto lazyBoxNames = plan.lazyBoxNames;
  std::vector<PerfMonitoredItem> steps;
  auto add = [&steps](PerfMonitoredStep step) { steps.emplace_back(std::move(step)); };
  using S = PerfMonitoredStep;
  add(S("initializeMaestroTestStatus", initializeMaestroTestStatus));
  add(S("initGlobalNavigatorKey", [] { return InstalledAppEntryServices::get()->initGlobalNavigatorKey(); }));
  add(S("configureUrlStrategy", [] {}));  // no effect on this platform
  add(S("initializeDeviceScreen", [] { return InstalledDeviceScreen::get()->initializeDeviceScreen(); }, web()));
  add(S("ensureTimeZonesInitialized", ensureTimeZonesInitialized));
  add(S("openDireraAppHiveBoxes", [lazyBoxNames] { return openDireraAppHiveBoxes(lazyBoxNames); },
        limit(kOpenBoxesTimeout)));
  add(S("applyAnonymizedBackupIsolation",
        [] { return InstalledCloudBackupLaunch::get()->applyAnonymizedBackupIsolation(); }));
  add(S("applyMaestroServerUrl", applyMaestroServerUrl));
  add(S("prepareDriftMigrationForSession",
        [] { return InstalledDriftLaunch::get()->prepareDriftMigrationForSession(); }, web(Duration::seconds(15))));
  add(S("hydrateDriftReadBoxesForSession",
        [] { return InstalledDriftLaunch::get()->hydrateDriftReadBoxesForSession(); }, web(Duration::seconds(8))));
  add(S("settleLocalStoresForSession", settleLocalStoresForSession, settlingLimit(plan)));
  add(S("cleanupInvalidSavedArrangements", [] { return InstalledItemsLaunch::get()->cleanupInvalidSavedArrangements(); }));
  add(S("initializeBirdhouseLightSwitch",
        [] { InstalledBirdhouseSceneLaunch::get()->initializeBirdhouseLightSwitch(); }));
  add(S("initializeDireraAssetBundle",
        [] { return InstalledDownloadableAssetsLaunch::get()->initializeDireraAssetBundle(); }));
  add(S("initializeRemoteFile", initializeRemoteFile, web()));
  add(S("initializeAssetDownloadManager",
        [] { return InstalledDownloadableAssetsLaunch::get()->initializeAssetDownloadManager(); }));
  add(S("reset direraserver concurrency system", resetServerConcurrency));
  add(S("maybePopulateAndroidSdk", [] { return rt::Future<void>::value(); }));  // no effect on this platform
  add(S("maybeCreateNewAccount", [] { return InstalledAccountService::get()->maybeCreateNewAccount(); }));
  add(S("applyMaestroAccountIdOverride", applyMaestroAccountIdOverride));
  add(S("maybeInitializeAdjustIfMobileApp", [] { InstalledAttributionLaunch::get()->maybeInitializeAdjustIfMobileApp(); }));
  add(S("maybeInitializeAppstackIfMobileApp",
        [] { return InstalledExperimentsLaunch::get()->maybeInitializeAppstackIfMobileApp(); }, limit(Duration::seconds(2))));
  add(S("registerAllActions", [] { InstalledActionsLaunch::get()->registerAllActions(); }));
  steps.emplace_back(std::vector<S>{
      S("maybeSaveCurrentBuildNum", [] { return InstalledUserStateLaunch::get()->maybeSaveCurrentBuildNum(); }, web()),
      S("maybeSaveJoinBuildNum", [] { return InstalledUserStateLaunch::get()->maybeSaveJoinBuildNum(); })});
  steps.emplace_back(std::vector<S>{
      S("maybeUpdateRemoteConfig", [] { return InstalledExperimentsLaunch::get()->maybeUpdateRemoteConfig(); },
        limit(Duration::seconds(2))),
      S("repopulateAmplitudeAssignments",
        [] { return InstalledExperimentsLaunch::get()->repopulateAmplitudeAssignments(); }),
      S("initializeStories", [] { return InstalledStoriesLaunch::get()->initializeStories(); }),
      S("initializeAudio", [] { return InstalledAudioLaunch::get()->initializeAudio(); })});
  add(S("initializeNativeExperimentAssignments",
        [] { return InstalledExperimentsLaunch::get()->initializeNativeExperimentAssignments(); }));
  add(S("reconcileSession", [] { return InstalledFocusModeLaunch::get()->reconcileSession(); }));
  add(S("reconcileGuidedAppBlocker", [] { return InstalledFocusModeLaunch::get()->reconcileGuidedAppBlocker(); },
        kBackground));
  add(S("setUpGuidedAppBlockerRangeListener",
        [] { InstalledFocusModeLaunch::get()->setUpGuidedAppBlockerRangeListener(); }));
  add(S("setUpGuidedReminderScheduleSync", [] { InstalledSelfCareLaunch::get()->setUpGuidedReminderScheduleSync(); }));
  add(S("runPendingMigrations", [] { return InstalledMigrationsLaunch::get()->runPendingMigrations(); }, kBackground));
  add(S("maybeLogForegroundEvent", [] { return InstalledAppLifecycleLaunch::get()->maybeLogForegroundEvent(); }));
  add(S("maybeLogAccountIdMissing",
        [] { rt::unawaited(InstalledLoggingLaunch::get()->maybeLogAccountIdMissing("app-init")); }));
  add(S("initCloudBackupLoginState", [] { return InstalledCloudBackupLaunch::get()->initCloudBackupLoginState(); }));
  add(S("reconcileCloudBackupWithRemote",
        [] { return InstalledCloudBackupLaunch::get()->reconcileCloudBackupWithRemote(); }, kBackground));
  add(S("initializeFirebaseCrashlyticsIdentifierIfMobileApp",
        [] { return InstalledAppEntryServices::get()->initializeFirebaseCrashlyticsIdentifierIfMobileApp(); }));
  add(S("initPostProcessFirebaseServices",
        [] { return InstalledAppEntryServices::get()->initPostProcessFirebaseServices(); }, web()));
  add(S("safeStartAllProviders", [] { return DireraDataProviderRegistry::instance().safeStartAllProviders(); },
        kBackground));
  add(S("BlocObserver", installPerformanceBlocObserver));
  add(S("initializePerformanceCaching", initializePerformanceCaching));
  add(S("initializeLocalNotifIfMobileApp",
        [] { return InstalledNotificationsLaunch::get()->initializeLocalNotifIfMobileApp(); }));
  add(S("populateOldReferralsWithPendingRewardsSetting",
        [] { InstalledReferralsLaunch::get()->populateOldReferralsWithPendingRewardsSetting(); }));
  add(S("maybeGenerateDailyAdaptiveGoalSuggestion",
        [] { return InstalledGoalsLaunch::get()->maybeGenerateDailyAdaptiveGoalSuggestion(); }, kBackground));
  add(S("initializePetItems", [] { InstalledItemsLaunch::get()->initializePetItems(); }));
  add(S("initializeFriendRelatedData", [] { InstalledFriendsLaunch::get()->initializeFriendRelatedData(); }));
  add(S("initializeBirdhouseItems", [] { InstalledItemsLaunch::get()->initializeBirdhouseItems(); }));
  add(S("initializeMicropetFamily", [] { InstalledMicropetsLaunch::get()->initializeMicropetFamily(); }));
  add(S("registerApplicationNotifs", [] { InstalledNotificationsLaunch::get()->registerApplicationNotifs(); }));
  add(S("initRootTabController", [] { InstalledHomeLaunch::get()->initRootTabController(); }));
  add(S("initializeTertiaryEvents", initializeTertiaryEvents));
  add(S("reconcileDriftMigrationBoxesOnStartup",
        [] { return InstalledDriftLaunch::get()->reconcileDriftMigrationBoxesOnStartup(); }, kBackground));
  add(S("maybeRunDriftHydrationPass", [] { return InstalledDriftLaunch::get()->maybeRunDriftHydrationPass(); },
        {.skipAsyncAwait = true, .skipIfWeb = true}));
  add(S("maybeInitializePerformanceLogging",
        [] { InstalledExperimentsLaunch::get()->maybeInitializePerformanceLogging(); }));
  add(S("setupFrameRateMonitoring", [] { InstalledExperimentsLaunch::get()->setupFrameRateMonitoring(); }));
  add(S("setupFrameDelayMonitoring", [] { InstalledExperimentsLaunch::get()->setupFrameDelayMonitoring(); }));
  add(S("setupFramePerformanceSampling", [] { InstalledExperimentsLaunch::get()->setupFramePerformanceSampling(); }));
  add(S("startTodayBulletsStore", [] { return InstalledBulletStoreLaunch::get()->startTodayBulletsStore(); },
        settlingLimit(plan)));
  add(S("preloadMorningCheckInGoals", [] { return InstalledFocusModeLaunch::get()->preloadMorningCheckInGoals(); }));
  return steps;
}

rt::Future<void> initializeBeforeApp(std::shared_ptr<AppInitStepRecorder> recorder) {
  armLocalStoresSettled();
  std::exception_ptr failure;
  try {
    auto resolving = resolveLocalStoresLaunchPlan();
    auto plan = co_await resolving;
    InstalledDriftLaunch::get()->openDriftDatabaseForLaunch();
    InstalledExperimentsLaunch::get()->touchExperimentDefinitions();
    auto run = runPerfMonitoredSteps(initializeBeforeAppSteps(plan), {.transactionName = "app.initialize_before_app",
                                                                      .transactionOp = "app.init",
                                                                      .recorder = recorder});
    co_await run;
  } catch (...) {
    failure = std::current_exception();
  }
  // Settled in every case, so the root never waits for a settlement that will not come.
  markLocalStoresSettled();
  if (failure) std::rethrow_exception(failure);
  auto links = checkDynamicLinksBeforeLaunch();
  co_await links;
  Logger::d("LOG SESSION START", "SESSION");
}

rt::Future<void> checkDynamicLinksBeforeLaunch() {
  constexpr const char* kTag = "checkDynamicLinksBeforeLaunch";
  try {
    auto asked = InstalledAppLinks::get()->getInitialLink().timeout(kInitialLinkTimeout);
    auto link = co_await asked;
    if (link) Logger::i("Initial App Link: " + *link, kTag);
  } catch (...) {
    Logger::e(std::current_exception(), "Failed to check dynamic links", kTag);
  }
}

void initializeTertiaryEvents() {
  bool testMode = isInMaestroTestSync();
  if (testMode || InstalledCloudBackupLaunch::get()->isServerAccessBlocked()) {
    if (testMode) InstalledAppLinks::get()->startDeepLinkHandling();
    return;
  }
  try {
    startTertiaryEvents();
  } catch (...) {
    Logger::e(std::current_exception(), "Initalization Error", "Main");
  }
}

rt::Future<void> initializeIdempotentTertiaryEvents(bool skipAppStartupUpdates) {
  if (skipAppStartupUpdates) co_return;
  try {
    auto account = InstalledAccountService::get()->waitForAccountCreation();
    co_await account;
    auto refresh = InstalledExperimentsLaunch::get()->maybeUpdateRemoteConfig();
    co_await refresh;
  } catch (...) {
    Logger::e(std::current_exception(), "(re)Initalization Error", "Main");
  }
}

void maybeSyncUserState() {
  try {
    InstalledUserStateLaunch::get()->syncUserState().then([] { Logger::d("Sync user state is done", "App"); });
  } catch (...) {
    Logger::e(std::current_exception(), "Failed to initialize", "SyncUserState");
  }
}

void initializePerformanceCaching() { initializeEmojiCaching(); }

void resetLaunchSequenceForTesting() { rebuildScreenShown() = false; }

}  // namespace direra
