// The end-to-end test mode: whether the app runs under the UI test harness, the launch flags and values the
// harness passes, and the launch set-up it asks for. Everything here is inert outside the test mode: every
// apply… does nothing, every flag is false and every forced value is none.
//
// Launch arguments come from the desktop host ("--test-mode" plus key=value pairs, see README "Testing") and
// are read once, by initializeMaestroTestStatus.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/util/installed.h"
#include "platform/foundation/change_notifier.h"
#include "platform/host/launch_arguments.h"
#include "platform/runtime/future.h"

namespace direra {

// ---- Where the launch arguments come from ----

using MaestroLaunchArguments = host::LaunchArguments;

class MaestroLaunchArgumentsSource {
 public:
  virtual ~MaestroLaunchArgumentsSource() = default;
  // May throw when the arguments cannot be read.
  virtual MaestroLaunchArguments read() = 0;
};

// The desktop host's launch arguments (none given: not under the test).
class HostMaestroLaunchArgumentsSource final : public MaestroLaunchArgumentsSource {
 public:
  MaestroLaunchArguments read() override;
};

using InstalledMaestroLaunchArgumentsSource = Installed<MaestroLaunchArgumentsSource, HostMaestroLaunchArgumentsSource>;

// The launch argument keys (documented in README "Testing").
namespace maestro_args {
inline constexpr std::string_view skipNux = "maestroSkipNux";
inline constexpr std::string_view skipDeviceCheck = "maestroSkipDeviceCheck";
inline constexpr std::string_view skipStreakExtend = "maestroSkipStreakExtend";
inline constexpr std::string_view skipDayIntro = "maestroSkipDayIntro";
inline constexpr std::string_view skipSplash = "maestroSkipSplash";
inline constexpr std::string_view disableAnimations = "maestroDisableAnimations";
inline constexpr std::string_view fastForwardAnimations = "maestroFastForwardAnimations";
inline constexpr std::string_view firestoreEmulatorHost = "maestroFirestoreEmulatorHost";
inline constexpr std::string_view authEmulatorHost = "maestroAuthEmulatorHost";
inline constexpr std::string_view settings = "maestroSettings";
inline constexpr std::string_view skipBulletShadow = "maestroSkipBulletShadow";
inline constexpr std::string_view countBulletReads = "maestroCountBulletReads";
inline constexpr std::string_view bulletStressOps = "maestroBulletStressOps";
inline constexpr std::string_view bulletStressSeed = "maestroBulletStressSeed";
inline constexpr std::string_view mockFriendCode = "maestroMockFriendCode";
inline constexpr std::string_view forceSeasonalRewardHelpWindow = "maestroForceSeasonalRewardHelpWindow";
inline constexpr std::string_view skipFullEnergyFlow = "maestroSkipFullEnergyFlow";
inline constexpr std::string_view skipResurrectedUser = "maestroSkipResurrectedUser";
inline constexpr std::string_view keepSeasonalServerDateClamp = "maestroKeepSeasonalServerDateClamp";
inline constexpr std::string_view showDebug = "shouldMaestroShowDebug";
inline constexpr std::string_view featureFlags = "maestroFeatureFlags";
inline constexpr std::string_view experiments = "maestroExperiments";
inline constexpr std::string_view fetchAmplitudeExperiments = "maestroFetchAmplitudeExperiments";
inline constexpr std::string_view birdRenderer = "maestroBirdRenderer";
inline constexpr std::string_view pinBirdFrame = "maestroPinBirdFrame";
inline constexpr std::string_view pinBirdStatus = "maestroPinBirdStatus";
inline constexpr std::string_view accountId = "maestroAccountId";
inline constexpr std::string_view anonymizedBackup = "maestroAnonymizedBackup";
inline constexpr std::string_view serverUrl = "maestroServerUrl";
inline constexpr std::string_view delayHiveOpenSeconds = "maestroDelayHiveOpenSeconds";
inline constexpr std::string_view delayEachHiveBoxOpenMs = "maestroDelayEachHiveBoxOpenMs";
inline constexpr std::string_view launchNotifPayload = "maestroLaunchNotifPayload";
inline constexpr std::string_view joinDate = "maestroJoinDate";
inline constexpr std::string_view checkInYesterday = "maestroCheckInYesterday";
inline constexpr std::string_view seasonalEventDaysCompleted = "maestroSeasonalEventDaysCompleted";
inline constexpr std::string_view mockFriend = "maestroMockFriend";
inline constexpr std::string_view mockTreeTownNotifs = "maestroMockTreeTownNotifs";
inline constexpr std::string_view homePets = "maestroHomePets";
inline constexpr std::string_view mockGoals = "maestroMockGoals";
inline constexpr std::string_view mockGoalBuddyChallenges = "maestroMockGoalBuddyChallenges";
inline constexpr std::string_view mockRecurringGoals = "maestroMockRecurringGoals";
inline constexpr std::string_view legacyJourneyGoal = "maestroLegacyJourneyGoal";
inline constexpr std::string_view inventoryItems = "maestroInventoryItems";
inline constexpr std::string_view shopItemIds = "maestroShopItemIds";
}  // namespace maestro_args

// The configuration key of the harness's built-in test account id.
inline constexpr std::string_view kMaestroAccountIdConfigKey = "MAESTRO_ACCOUNT_ID";

// ---- Status ----

// Reads the status and, under the test, every launch argument; once per process (later calls do nothing).
rt::Future<void> initializeMaestroTestStatus();
// Initialises when needed, then the cached status.
rt::Future<bool> isInMaestroTest();
// The cached status; before it is read, whether the account id is the built-in test account id.
bool isInMaestroTestSync();
// The signed-in account id is the built-in test account id or the one given by launch argument.
bool isMaestroAccountId();
// Forgets the cached status and values (tests).
void resetMaestroTestStatusForTesting();
// Puts this test mode behind the neighbours that asked for it before it existed (the settings store's
// reports, through InstalledE2eTestModeSource). Start-up calls it once.
void installMaestroTestModeSources();

// ---- Launch flags and values (false or none outside the test) ----

rt::Future<bool> shouldMaestroSkipNux();
rt::Future<bool> shouldMaestroSkipDeviceCheck();
bool shouldMaestroSkipStreakExtend();
bool shouldMaestroSkipDayIntro();
bool shouldMaestroSkipSplash();
bool shouldMaestroDisableAnimations();
bool shouldMaestroFastForwardAnimations();
bool shouldMaestroSkipBulletShadow();
bool maestroCountBulletReads();
// The launch values as whole numbers; 2000 and 1 when absent, not whole numbers, or outside the test.
int64_t maestroBulletStressOps();
int64_t maestroBulletStressSeed();
std::optional<std::string> maestroMockFriendCode();
bool shouldMaestroForceSeasonalRewardHelpWindow();
bool shouldMaestroSkipFullEnergyFlow();
bool shouldMaestroSkipResurrectedUser();
bool shouldMaestroKeepSeasonalServerDateClamp();
bool shouldMaestroShowDebug();
bool maestroFetchAmplitudeExperiments();
// The value forced for an experiment or feature-flag key; the experiments' pair wins over the flags'.
std::optional<std::string> getMaestroExperimentOverride(std::string_view key);
// Reads the launch arguments afresh: under the test and asking for anonymised-backup mode; false on failure.
rt::Future<bool> fetchMaestroAnonymizedBackupArgument();
// Under the test with no emulator host for the cloud document store.
bool isMaestroRunOnProductionFirestore();
std::optional<std::string> getMaestroFirestoreEmulatorHost();
std::optional<std::string> getMaestroAuthEmulatorHost();
std::optional<int64_t> getMaestroDelayHiveOpenSeconds();
std::optional<int64_t> getMaestroDelayEachHiveBoxOpenMs();

enum class MaestroBirdRenderer { vectorAnimation, rig, none };
std::optional<MaestroBirdRenderer> getMaestroBirdRenderer();
std::optional<int64_t> getMaestroPinnedBirdFrame();
// The controller value that shows pinned frame f of an n-frame animation looping between the bounds.
double maestroPinnedFrameProgress(int64_t f, int64_t n, double upper, double lower);
// The name of the pet status the harness pins (the pet feature maps it to its status).
std::optional<std::string> getMaestroPinnedBirdStatusName();
std::optional<std::string> getMaestroLaunchNotifPayload();
// Set by applyMaestroServerUrl: the API server the test runs against.
std::optional<std::string> getMaestroServerUrl();
bool hasMaestroShopItemIdsPin();
bool hasMaestroSeededFriends();

// ---- Launch set-up ----

class MaestroIsolationException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The settings overrides: a JSON object of setting names and stored values, written through the settings store.
rt::Future<void> applyMaestroSettings();
// Saves the join date ("yyyy-MM-dd").
rt::Future<void> applyMaestroJoinDate();
// Points the API client at the test server (getMaestroServerUrl); throws MaestroIsolationException when the
// launch arguments could not be read.
void applyMaestroServerUrl();
// Saves the built-in test account id as the account id when it differs.
rt::Future<void> applyMaestroAccountIdOverride();

// The launch set-ups whose data belong to other features: each owner registers a handler, which gets the launch
// argument's text; under the test a step with a value runs its handler, otherwise nothing happens.
enum class MaestroLaunchStep {
  checkInYesterday,
  seasonalEventDaysCompleted,
  mockFriend,
  mockTreeTownNotifs,
  homePets,
  mockGoals,
  mockGoalBuddyChallenges,
  mockRecurringGoals,
  legacyJourneyGoal,
  inventoryItems,
  shopItemIds,
};
using MaestroLaunchHandler = std::function<rt::Future<void>(std::string value)>;
void setMaestroLaunchHandler(MaestroLaunchStep step, MaestroLaunchHandler handler);
rt::Future<void> applyMaestroCheckInYesterday();
rt::Future<void> applyMaestroSeasonalEventDaysCompleted();
rt::Future<void> applyMaestroMockFriend();
rt::Future<void> applyMaestroMockTreeTownNotifs();
rt::Future<void> applyMaestroHomePets();
rt::Future<void> applyMaestroMockGoals();
rt::Future<void> applyMaestroMockGoalBuddyChallenges();
rt::Future<void> applyMaestroMockRecurringGoals();
rt::Future<void> applyMaestroLegacyJourneyGoal();
rt::Future<void> applyMaestroInventoryItems();
rt::Future<void> applyMaestroShopItemIds();

// ---- Instrumentation ----

// The toolkit's side (time dilation, milestones printed after a frame) is in lib/util/ui/maestro_frame_hooks.h.
// Diagnostic sinks: under the test each prints its lines ("DIRERA_..."), otherwise nothing is installed.
void restoreMaestroLogcatDebugPrint();
void installMaestroRenderErrorSink();
void installMaestroFrameTimingSink();
void installMaestroRenderGeometrySink();
struct MaestroSinks {
  bool debugPrint = false, renderError = false, frameTiming = false, renderGeometry = false;
};
MaestroSinks installedMaestroSinks();
// What the installed sinks are fed by the toolkit and the render code; nothing is printed without the sink.
void maestroReportRenderError(std::string_view message);
void maestroReportFrameTiming(int64_t buildMicros, int64_t rasterMicros);
void maestroReportRenderGeometry(std::string_view name, double x, double y, double width, double height);

// Prints "DIRERA_PERF_OP op=launch m=drift_hydrated ms=<ms since launch>" under the test.
void logMaestroLaunchMilestone();
// Starts the stopwatch "chest_open"; printMaestroMilestone prints "DIRERA_PERF_OP op=chest_open m=<name>
// ms=<elapsed>" at once. Both only under the test.
void startMaestroMilestones();
void printMaestroMilestone(const std::string& name);

// Analytics events recorded under the test for assertions; each is also printed as
// "DIRERA_ANALYTICS_EVENT <name> <properties JSON>".
void recordMaestroAmplitudeEvent(std::string wireName, nlohmann::ordered_json wireProperties);
std::vector<std::pair<std::string, nlohmann::ordered_json>> maestroRecordedAmplitudeEvents();

// Notifiers shown by the test overlay.
foundation::ValueNotifier<int64_t>& backgroundGoalRewardsGrantedNotifier();
foundation::ValueNotifier<int64_t>& guidedExperienceWidgetDrainAppliedNotifier();
foundation::ValueNotifier<bool>& maestroGuidedExperienceWidgetPinnedNotifier();
// The overlay's marker for background goal rewards: "app.background_goal_rewards.<count>" while above 0.
std::optional<std::string> backgroundGoalRewardsMarker();

// Polls isEnabled up to 40 times, 500 ms apart; when it answers true, sets the pinned notifier and stops.
// A failing poll counts as not enabled.
rt::Future<void> confirmGuidedExperienceWidgetPinned(std::function<rt::Future<bool>()> isEnabled);

}  // namespace direra
