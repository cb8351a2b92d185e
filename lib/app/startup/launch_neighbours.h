// What the launch sequence calls in subsystems that are built elsewhere, one small interface per owning
// subsystem, each named as that subsystem names its calls. Every body here is the null implementation: the call
// does nothing and succeeds. The owner installs its own implementation; tests install one scripted double.
//
// All interfaces share one virtual base, so a single double can answer every call by name.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "lib/util/installed.h"
#include "lib/util/marlune_date.h"
#include "platform/runtime/future.h"
#include "platform/runtime/stream.h"

namespace direra {

class LaunchCallee {
 public:
  virtual ~LaunchCallee() = default;

 protected:
  // The answer of an asynchronous call with no result; the null answer is done.
  virtual rt::Future<void> launchCall(std::string_view) { return rt::Future<void>::value(); }
  // A synchronous call with no result; the null call does nothing.
  virtual void launchCallSync(std::string_view) {}
};

// Subsystem 40, the account.
class AccountService : public virtual LaunchCallee {
 public:
  // Creates the account id when there is none. Null: creates nothing.
  virtual rt::Future<void> maybeCreateNewAccount() { return launchCall("maybeCreateNewAccount"); }
  // Completes when the account exists (or its creation failed).
  virtual rt::Future<void> waitForAccountCreation() { return launchCall("waitForAccountCreation"); }
  // Whether the account is a staff account; false on error. Null: the staff status.
  virtual rt::Future<bool> isEmployeeAccountSafely();
  virtual rt::Future<void> saveJoinDate(MarluneDate) { return launchCall("saveJoinDate"); }
  // Staff account and external seasonal-event tester account set-up.
  virtual rt::Future<void> setUpStaffAndTesterAccounts() { return launchCall("setUpStaffAndTesterAccounts"); }
};
using InstalledAccountService = Installed<AccountService, AccountService>;

// The app-links facility (deep links).
class AppLinks : public virtual LaunchCallee {
 public:
  // The link the app was opened with. Null: none.
  virtual rt::Future<std::optional<std::string>> getInitialLink();
  // Links that arrive while the app runs. Null: none ever.
  virtual rt::Stream<std::string> linkStream();
  virtual void startDeepLinkHandling() { launchCallSync("startDeepLinkHandling"); }
};
using InstalledAppLinks = Installed<AppLinks, AppLinks>;

// What the entry point owns: the navigator key, the native splash, the crash-report identifier, push token.
class AppEntryServices : public virtual LaunchCallee {
 public:
  virtual rt::Future<void> initGlobalNavigatorKey() { return launchCall("initGlobalNavigatorKey"); }
  virtual void removeNativeSplash() { launchCallSync("removeNativeSplash"); }
  virtual rt::Future<void> initializeFirebaseCrashlyticsIdentifierIfMobileApp() {
    return launchCall("initializeFirebaseCrashlyticsIdentifierIfMobileApp");
  }
  virtual rt::Future<void> initPostProcessFirebaseServices() { return launchCall("initPostProcessFirebaseServices"); }
};
using InstalledAppEntryServices = Installed<AppEntryServices, AppEntryServices>;

// Orientation and the device screen.
class DeviceScreen : public virtual LaunchCallee {
 public:
  virtual rt::Future<void> initializeDeviceScreen() { return launchCall("initializeDeviceScreen"); }
};
using InstalledDeviceScreen = Installed<DeviceScreen, DeviceScreen>;

// The SQL database and store mirroring: its launch side.
class DriftLaunch : public virtual LaunchCallee {
 public:
  // Starts opening the database for this launch.
  virtual void openDriftDatabaseForLaunch() { launchCallSync("openDriftDatabaseForLaunch"); }
  // The boxes whose contents come from the mirror first, so they may open lazily. Null: none.
  virtual std::set<std::string> lazyHiveBoxNamesAtLaunch() { return {}; }
  virtual rt::Future<void> prepareDriftMigrationForSession() { return launchCall("prepareDriftMigrationForSession"); }
  virtual rt::Future<void> hydrateDriftReadBoxesForSession() { return launchCall("hydrateDriftReadBoxesForSession"); }
  virtual rt::Future<void> settleLazyHiveBoxesForSession() { return launchCall("settleLazyHiveBoxesForSession"); }
  // The mirror's full read of a box, handed to the goal store when it settles its lazy box.
  virtual rt::Future<void> triggerDriftFullRead(std::string) { return launchCall("triggerDriftFullRead"); }
  virtual rt::Future<void> reconcileDriftMigrationBoxesOnStartup() {
    return launchCall("reconcileDriftMigrationBoxesOnStartup");
  }
  virtual rt::Future<void> maybeRunDriftHydrationPass() { return launchCall("maybeRunDriftHydrationPass"); }
};
using InstalledDriftLaunch = Installed<DriftLaunch, DriftLaunch>;

// The goal store: its lazy launch and the today store.
class BulletStoreLaunch : public virtual LaunchCallee {
 public:
  // Whether the goal box opens lazily this launch. Null: no.
  virtual bool bulletBoxOpensLazily() { return false; }
  virtual void startReadingSavedBulletIndex() { launchCallSync("startReadingSavedBulletIndex"); }
  virtual void markBulletLazyLaunchFellBack() { launchCallSync("markBulletLazyLaunchFellBack"); }
  // Settles the goal box for the session; `fullRead` is the SQL mirror's full read of the "bullet" box.
  virtual rt::Future<void> settleBulletBoxForSession(std::function<rt::Future<void>()>) {
    return launchCall("settleBulletBoxForSession");
  }
  virtual rt::Future<void> rememberBulletLazyOpenFlag() { return launchCall("rememberBulletLazyOpenFlag"); }
  virtual rt::Future<void> startTodayBulletsStore() { return launchCall("startTodayBulletsStore"); }
};
using InstalledBulletStoreLaunch = Installed<BulletStoreLaunch, BulletStoreLaunch>;

// Cloud backup: the launch side.
class CloudBackupLaunch : public virtual LaunchCallee {
 public:
  virtual rt::Future<void> applyAnonymizedBackupIsolation() { return launchCall("applyAnonymizedBackupIsolation"); }
  // True while an anonymised backup is loaded: the app must not reach the servers. Null: false.
  virtual bool isServerAccessBlocked() { return false; }
  virtual rt::Future<void> initCloudBackupLoginState() { return launchCall("initCloudBackupLoginState"); }
  virtual rt::Future<void> reconcileCloudBackupWithRemote() { return launchCall("reconcileCloudBackupWithRemote"); }
  virtual rt::Future<void> backfillSecureSignInPhoneNumber() { return launchCall("backfillSecureSignInPhoneNumber"); }
};
using InstalledCloudBackupLaunch = Installed<CloudBackupLaunch, CloudBackupLaunch>;

// Experiments, remote config and analytics.
class ExperimentsLaunch : public virtual LaunchCallee {
 public:
  virtual void touchExperimentDefinitions() { launchCallSync("touchExperimentDefinitions"); }
  virtual rt::Future<void> maybeInitializeAppstackIfMobileApp() {
    return launchCall("maybeInitializeAppstackIfMobileApp");
  }
  virtual rt::Future<void> maybeUpdateRemoteConfig() { return launchCall("maybeUpdateRemoteConfig"); }
  virtual rt::Future<void> repopulateAmplitudeAssignments() { return launchCall("repopulateAmplitudeAssignments"); }
  virtual rt::Future<void> initializeNativeExperimentAssignments() {
    return launchCall("initializeNativeExperimentAssignments");
  }
  virtual void maybeInitializePerformanceLogging() { launchCallSync("maybeInitializePerformanceLogging"); }
  virtual void setupFrameRateMonitoring() { launchCallSync("setupFrameRateMonitoring"); }
  virtual void setupFrameDelayMonitoring() { launchCallSync("setupFrameDelayMonitoring"); }
  virtual void setupFramePerformanceSampling() { launchCallSync("setupFramePerformanceSampling"); }
  virtual rt::Future<void> initializeAnalyticsClient() { return launchCall("initializeAnalyticsClient"); }
  virtual rt::Future<void> logHydrationBaseline(std::string) { return launchCall("logHydrationBaseline"); }
};
using InstalledExperimentsLaunch = Installed<ExperimentsLaunch, ExperimentsLaunch>;

// Downloadable assets and the asset bundle.
class DownloadableAssetsLaunch : public virtual LaunchCallee {
 public:
  virtual rt::Future<void> initializeDireraAssetBundle() { return launchCall("initializeDireraAssetBundle"); }
  virtual rt::Future<void> initializeAssetDownloadManager() { return launchCall("initializeAssetDownloadManager"); }
};
using InstalledDownloadableAssetsLaunch = Installed<DownloadableAssetsLaunch, DownloadableAssetsLaunch>;

// Attribution links.
class AttributionLaunch : public virtual LaunchCallee {
 public:
  virtual void maybeInitializeAdjustIfMobileApp() { launchCallSync("maybeInitializeAdjustIfMobileApp"); }
  // The advertising identifier; none when the SDK has none. Null: none.
  virtual rt::Future<std::optional<std::string>> getAdvertisingIdentifier();
};
using InstalledAttributionLaunch = Installed<AttributionLaunch, AttributionLaunch>;

// User state and build numbers.
class UserStateLaunch : public virtual LaunchCallee {
 public:
  virtual rt::Future<void> maybeSaveCurrentBuildNum() { return launchCall("maybeSaveCurrentBuildNum"); }
  virtual rt::Future<void> maybeSaveJoinBuildNum() { return launchCall("maybeSaveJoinBuildNum"); }
  virtual rt::Future<void> syncUserState() { return launchCall("syncUserState"); }
  virtual rt::Future<void> maybeLogEmployeeDeviceId() { return launchCall("maybeLogEmployeeDeviceId"); }
};
using InstalledUserStateLaunch = Installed<UserStateLaunch, UserStateLaunch>;

// The migration runner.
class MigrationsLaunch : public virtual LaunchCallee {
 public:
  virtual rt::Future<void> runPendingMigrations() { return launchCall("runPendingMigrations"); }
};
using InstalledMigrationsLaunch = Installed<MigrationsLaunch, MigrationsLaunch>;

// Focus mode and app blocking.
class FocusModeLaunch : public virtual LaunchCallee {
 public:
  virtual rt::Future<void> reconcileSession() { return launchCall("reconcileSession"); }
  virtual rt::Future<void> reconcileGuidedAppBlocker() { return launchCall("reconcileGuidedAppBlocker"); }
  virtual void setUpGuidedAppBlockerRangeListener() { launchCallSync("setUpGuidedAppBlockerRangeListener"); }
  virtual rt::Future<void> preloadMorningCheckInGoals() { return launchCall("preloadMorningCheckInGoals"); }
};
using InstalledFocusModeLaunch = Installed<FocusModeLaunch, FocusModeLaunch>;

// The feature subsystems the start-up list and the tertiary events start, each as its own interface.
class ItemsLaunch : public virtual LaunchCallee {  // item model and ownership
 public:
  virtual rt::Future<void> cleanupInvalidSavedArrangements() { return launchCall("cleanupInvalidSavedArrangements"); }
  virtual void initializePetItems() { launchCallSync("initializePetItems"); }
  virtual void initializeBirdhouseItems() { launchCallSync("initializeBirdhouseItems"); }
  virtual void startInventorySyncListener() { launchCallSync("startInventorySyncListener"); }
};
using InstalledItemsLaunch = Installed<ItemsLaunch, ItemsLaunch>;

class BirdhouseSceneLaunch : public virtual LaunchCallee {
 public:
  virtual void initializeBirdhouseLightSwitch() { launchCallSync("initializeBirdhouseLightSwitch"); }
};
using InstalledBirdhouseSceneLaunch = Installed<BirdhouseSceneLaunch, BirdhouseSceneLaunch>;

class ActionsLaunch : public virtual LaunchCallee {
 public:
  virtual void registerAllActions() { launchCallSync("registerAllActions"); }
};
using InstalledActionsLaunch = Installed<ActionsLaunch, ActionsLaunch>;

class StoriesLaunch : public virtual LaunchCallee {
 public:
  virtual rt::Future<void> initializeStories() { return launchCall("initializeStories"); }
};
using InstalledStoriesLaunch = Installed<StoriesLaunch, StoriesLaunch>;

class AudioLaunch : public virtual LaunchCallee {
 public:
  // Prepares the soundscape manager, then the audio service with the app's sound definitions.
  virtual rt::Future<void> initializeAudio() { return launchCall("initializeAudio"); }
};
using InstalledAudioLaunch = Installed<AudioLaunch, AudioLaunch>;

class SelfCareLaunch : public virtual LaunchCallee {
 public:
  virtual void setUpGuidedReminderScheduleSync() { launchCallSync("setUpGuidedReminderScheduleSync"); }
  virtual rt::Future<void> validateSelfCareAreas() { return launchCall("validateSelfCareAreas"); }
};
using InstalledSelfCareLaunch = Installed<SelfCareLaunch, SelfCareLaunch>;

class AppLifecycleLaunch : public virtual LaunchCallee {
 public:
  virtual rt::Future<void> maybeLogForegroundEvent() { return launchCall("maybeLogForegroundEvent"); }
};
using InstalledAppLifecycleLaunch = Installed<AppLifecycleLaunch, AppLifecycleLaunch>;

class LoggingLaunch : public virtual LaunchCallee {
 public:
  virtual rt::Future<void> maybeLogAccountIdMissing(std::string) { return launchCall("maybeLogAccountIdMissing"); }
};
using InstalledLoggingLaunch = Installed<LoggingLaunch, LoggingLaunch>;

class NotificationsLaunch : public virtual LaunchCallee {
 public:
  virtual rt::Future<void> initializeLocalNotifIfMobileApp() { return launchCall("initializeLocalNotifIfMobileApp"); }
  virtual void registerApplicationNotifs() { launchCallSync("registerApplicationNotifs"); }
  virtual rt::Future<void> logSentLocalNotifications() { return launchCall("logSentLocalNotifications"); }
  virtual rt::Future<void> logMissingBirdFaceImages() { return launchCall("logMissingBirdFaceImages"); }
  virtual rt::Future<void> syncFriendMatchingNotification() { return launchCall("syncFriendMatchingNotification"); }
  // The notification-settings listener, then the upload of the notification settings.
  virtual rt::Future<void> startNotificationSettingsSync() { return launchCall("startNotificationSettingsSync"); }
};
using InstalledNotificationsLaunch = Installed<NotificationsLaunch, NotificationsLaunch>;

class ReferralsLaunch : public virtual LaunchCallee {
 public:
  virtual void populateOldReferralsWithPendingRewardsSetting() {
    launchCallSync("populateOldReferralsWithPendingRewardsSetting");
  }
  virtual rt::Future<void> syncReferralFriends() { return launchCall("syncReferralFriends"); }
};
using InstalledReferralsLaunch = Installed<ReferralsLaunch, ReferralsLaunch>;

class GoalsLaunch : public virtual LaunchCallee {
 public:
  virtual rt::Future<void> maybeGenerateDailyAdaptiveGoalSuggestion() {
    return launchCall("maybeGenerateDailyAdaptiveGoalSuggestion");
  }
};
using InstalledGoalsLaunch = Installed<GoalsLaunch, GoalsLaunch>;

class FriendsLaunch : public virtual LaunchCallee {
 public:
  virtual void initializeFriendRelatedData() { launchCallSync("initializeFriendRelatedData"); }
  virtual rt::Future<void> syncAllFriendRelatedData() { return launchCall("syncAllFriendRelatedData"); }
  virtual rt::Future<void> fetchAndConsumePeerEvents() { return launchCall("fetchAndConsumePeerEvents"); }
  virtual rt::Future<void> syncPendingFriendRequests() { return launchCall("syncPendingFriendRequests"); }
  // The own friend record (for the account id) and the user record, with the cloud.
  virtual rt::Future<void> syncOwnFriendAndUserRecords() { return launchCall("syncOwnFriendAndUserRecords"); }
};
using InstalledFriendsLaunch = Installed<FriendsLaunch, FriendsLaunch>;

class MicropetsLaunch : public virtual LaunchCallee {
 public:
  virtual void initializeMicropetFamily() { launchCallSync("initializeMicropetFamily"); }
  virtual rt::Future<void> deleteOldIncompatibleMicropetEggs() {
    return launchCall("deleteOldIncompatibleMicropetEggs");
  }
};
using InstalledMicropetsLaunch = Installed<MicropetsLaunch, MicropetsLaunch>;

class HomeLaunch : public virtual LaunchCallee {
 public:
  virtual void initRootTabController() { launchCallSync("initRootTabController"); }
};
using InstalledHomeLaunch = Installed<HomeLaunch, HomeLaunch>;

// The remaining owners of tertiary events.
class InsightsLaunch : public virtual LaunchCallee {
 public:
  virtual rt::Future<void> initializeInsightBaseline() { return launchCall("initializeInsightBaseline"); }
};
using InstalledInsightsLaunch = Installed<InsightsLaunch, InsightsLaunch>;

class DayRecordLaunch : public virtual LaunchCallee {
 public:
  virtual rt::Future<void> repairFullEnergyDays() { return launchCall("repairFullEnergyDays"); }
};
using InstalledDayRecordLaunch = Installed<DayRecordLaunch, DayRecordLaunch>;

class GoodVibesLaunch : public virtual LaunchCallee {
 public:
  virtual rt::Future<void> processReceivedGoodVibes() { return launchCall("processReceivedGoodVibes"); }
  virtual rt::Future<void> removeIneligibleGoodVibesEvents() { return launchCall("removeIneligibleGoodVibesEvents"); }
  virtual rt::Future<void> archiveOldGoodVibesEvents() { return launchCall("archiveOldGoodVibesEvents"); }
};
using InstalledGoodVibesLaunch = Installed<GoodVibesLaunch, GoodVibesLaunch>;

class GiftsLaunch : public virtual LaunchCallee {
 public:
  virtual rt::Future<void> resumePendingUserGiftClaimThenSync() {
    return launchCall("resumePendingUserGiftClaimThenSync");
  }
  virtual rt::Future<void> validateGiftInventory() { return launchCall("validateGiftInventory"); }
  virtual rt::Future<void> syncGiveawayCampaigns() { return launchCall("syncGiveawayCampaigns"); }
};
using InstalledGiftsLaunch = Installed<GiftsLaunch, GiftsLaunch>;

class SupportRepairLaunch : public virtual LaunchCallee {
 public:
  virtual rt::Future<void> runSupportRepairs() { return launchCall("runSupportRepairs"); }
};
using InstalledSupportRepairLaunch = Installed<SupportRepairLaunch, SupportRepairLaunch>;

class BuddiesLaunch : public virtual LaunchCallee {
 public:
  virtual rt::Future<void> syncGoalBuddyInvitesAndChallenges() {
    return launchCall("syncGoalBuddyInvitesAndChallenges");
  }
  virtual rt::Future<void> syncSharedAccountabilityGoals() { return launchCall("syncSharedAccountabilityGoals"); }
};
using InstalledBuddiesLaunch = Installed<BuddiesLaunch, BuddiesLaunch>;

class ChallengesLaunch : public virtual LaunchCallee {
 public:
  virtual rt::Future<void> syncMonthlyChallengeInvites() { return launchCall("syncMonthlyChallengeInvites"); }
  virtual rt::Future<void> reassertSocialChallengeAnswerDelivery() {
    return launchCall("reassertSocialChallengeAnswerDelivery");
  }
};
using InstalledChallengesLaunch = Installed<ChallengesLaunch, ChallengesLaunch>;

class FriendQuestionsLaunch : public virtual LaunchCallee {
 public:
  virtual rt::Future<void> prefetchFriendQuestionCalendar() { return launchCall("prefetchFriendQuestionCalendar"); }
};
using InstalledFriendQuestionsLaunch = Installed<FriendQuestionsLaunch, FriendQuestionsLaunch>;

class HealthLaunch : public virtual LaunchCallee {
 public:
  virtual rt::Future<void> clearStaleHealthState() { return launchCall("clearStaleHealthState"); }
};
using InstalledHealthLaunch = Installed<HealthLaunch, HealthLaunch>;

class AnimationEngineLaunch : public virtual LaunchCallee {
 public:
  virtual void startDevicePixelRatioObserver() { launchCallSync("startDevicePixelRatioObserver"); }
};
using InstalledAnimationEngineLaunch = Installed<AnimationEngineLaunch, AnimationEngineLaunch>;

class ServerClientLaunch : public virtual LaunchCallee {
 public:
  virtual void startConnectivityListener() { launchCallSync("startConnectivityListener"); }
  virtual void registerQueuedRemoteCommandFactories() { launchCallSync("registerQueuedRemoteCommandFactories"); }
  virtual rt::Future<void> processRemoteCommandQueue() { return launchCall("processRemoteCommandQueue"); }
  virtual rt::Future<void> checkConnectivity(std::string) { return launchCall("checkConnectivity"); }
};
using InstalledServerClientLaunch = Installed<ServerClientLaunch, ServerClientLaunch>;

class HomeWidgetsLaunch : public virtual LaunchCallee {
 public:
  virtual rt::Future<void> updateWidgetEnabledStates() { return launchCall("updateWidgetEnabledStates"); }
  virtual rt::Future<void> logNativeWidgetInstalls(std::string) { return launchCall("logNativeWidgetInstalls"); }
  virtual rt::Future<void> queueGeneratedWidgetImages() { return launchCall("queueGeneratedWidgetImages"); }
  virtual rt::Future<void> syncMoodLogWidgetData() { return launchCall("syncMoodLogWidgetData"); }
};
using InstalledHomeWidgetsLaunch = Installed<HomeWidgetsLaunch, HomeWidgetsLaunch>;

}  // namespace direra
