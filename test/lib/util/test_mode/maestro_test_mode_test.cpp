#include "lib/util/test_mode/maestro_test_mode.h"

#include <gtest/gtest.h>

#include "lib/controller/settings/e2e_test_mode_source.h"
#include "lib/model/settings/direra_settings_manager.h"
#include "lib/util/test_mode/maestro_semantic_ids.h"
#include "lib/util/ui/maestro_frame_hooks.h"
#include "platform/host/launch_arguments.h"
#include "platform/ui/scheduler/ticker.h"
#include "test/lib/settings/settings_test_support.h"
#include "test/support/fake_account_id_source.h"
#include "test/support/fake_app_config.h"
#include "test/support/fake_maestro_launch_arguments.h"
#include "test/support/log_capture.h"

namespace direra {
namespace {

using K = DireraSettingType;
using Values = std::map<std::string, std::string, std::less<>>;

class MaestroTestMode : public ::testing::Test {
 public:
  void launch(bool testMode, Values values = {}) {
    args.set(testMode, std::move(values));
    fa().run(initializeMaestroTestStatus());
  }
  rt::testing::FakeAsync& fa() { return boxes.fa; }

  testing::SettingsBoxesFixture boxes;
  testing::ScopedMaestroLaunchArguments args;
  test_support::PrintCapture prints;
};

// Every boolean launch flag with its query.
struct FlagCase {
  std::string_view key;
  std::function<bool(MaestroTestMode&)> query;
};

std::vector<FlagCase> flagCases() {
  auto sync = [](bool (*f)()) { return [f](MaestroTestMode&) { return f(); }; };
  return {
      {maestro_args::skipNux, [](MaestroTestMode& t) { return t.fa().run(shouldMaestroSkipNux()); }},
      {maestro_args::skipDeviceCheck, [](MaestroTestMode& t) { return t.fa().run(shouldMaestroSkipDeviceCheck()); }},
      {maestro_args::skipStreakExtend, sync(shouldMaestroSkipStreakExtend)},
      {maestro_args::skipDayIntro, sync(shouldMaestroSkipDayIntro)},
      {maestro_args::skipSplash, sync(shouldMaestroSkipSplash)},
      {maestro_args::disableAnimations, sync(shouldMaestroDisableAnimations)},
      {maestro_args::fastForwardAnimations, sync(shouldMaestroFastForwardAnimations)},
      {maestro_args::skipBulletShadow, sync(shouldMaestroSkipBulletShadow)},
      {maestro_args::countBulletReads, sync(maestroCountBulletReads)},
      {maestro_args::forceSeasonalRewardHelpWindow, sync(shouldMaestroForceSeasonalRewardHelpWindow)},
      {maestro_args::skipFullEnergyFlow, sync(shouldMaestroSkipFullEnergyFlow)},
      {maestro_args::skipResurrectedUser, sync(shouldMaestroSkipResurrectedUser)},
      {maestro_args::keepSeasonalServerDateClamp, sync(shouldMaestroKeepSeasonalServerDateClamp)},
      {maestro_args::showDebug, sync(shouldMaestroShowDebug)},
      {maestro_args::fetchAmplitudeExperiments, sync(maestroFetchAmplitudeExperiments)},
  };
}

Values everything() {
  Values v;
  for (const auto& c : flagCases()) v.emplace(std::string(c.key), "true");
  v.emplace(maestro_args::bulletStressOps, "7");
  v.emplace(maestro_args::bulletStressSeed, "9");
  v.emplace(maestro_args::mockFriendCode, "friend-1");
  v.emplace(maestro_args::featureFlags, "screenshot_logger:on");
  v.emplace(maestro_args::birdRenderer, "rig");
  v.emplace(maestro_args::pinBirdFrame, "12");
  v.emplace(maestro_args::pinBirdStatus, "sleeping");
  v.emplace(maestro_args::launchNotifPayload, "{}");
  v.emplace(maestro_args::delayHiveOpenSeconds, "3");
  v.emplace(maestro_args::delayEachHiveBoxOpenMs, "40");
  v.emplace(maestro_args::anonymizedBackup, "true");
  v.emplace(maestro_args::serverUrl, "http://127.0.0.1:9");
  v.emplace(maestro_args::settings, R"({"firstName": "Maestro"})");
  v.emplace(maestro_args::joinDate, "2024-01-02");
  v.emplace(maestro_args::shopItemIds, "a,b");
  v.emplace(maestro_args::mockFriend, "x");
  return v;
}

TEST_F(MaestroTestMode, OutsideTheTestEverythingIsInert) {
  testing::ScopedAppConfig config;
  config.set(std::string(kMaestroAccountIdConfigKey), "maestro-account");
  launch(false, everything());
  int handlerCalls = 0;
  setMaestroLaunchHandler(MaestroLaunchStep::shopItemIds, [&](std::string) {
    ++handlerCalls;
    return rt::Future<void>::value();
  });
  setMaestroLaunchHandler(MaestroLaunchStep::mockFriend, [&](std::string) {
    ++handlerCalls;
    return rt::Future<void>::value();
  });

  EXPECT_FALSE(fa().run(isInMaestroTest()));
  EXPECT_FALSE(isInMaestroTestSync());
  for (auto& c : flagCases()) EXPECT_FALSE(c.query(*this)) << c.key;
  EXPECT_EQ(maestroBulletStressOps(), 2000);
  EXPECT_EQ(maestroBulletStressSeed(), 1);
  EXPECT_EQ(maestroMockFriendCode(), std::nullopt);
  EXPECT_EQ(getMaestroExperimentOverride("screenshot_logger"), std::nullopt);
  EXPECT_EQ(getMaestroBirdRenderer(), std::nullopt);
  EXPECT_EQ(getMaestroPinnedBirdFrame(), std::nullopt);
  EXPECT_EQ(getMaestroPinnedBirdStatusName(), std::nullopt);
  EXPECT_EQ(getMaestroLaunchNotifPayload(), std::nullopt);
  EXPECT_EQ(getMaestroDelayHiveOpenSeconds(), std::nullopt);
  EXPECT_EQ(getMaestroDelayEachHiveBoxOpenMs(), std::nullopt);
  EXPECT_FALSE(fa().run(fetchMaestroAnonymizedBackupArgument()));
  EXPECT_FALSE(isMaestroRunOnProductionFirestore());

  applyMaestroServerUrl();
  fa().run(applyMaestroSettings());
  fa().run(applyMaestroJoinDate());
  fa().run(applyMaestroAccountIdOverride());
  fa().run(applyMaestroShopItemIds());
  fa().run(applyMaestroMockFriend());
  EXPECT_EQ(getMaestroServerUrl(), std::nullopt);
  EXPECT_EQ(direraSettingsManager().getSetting<std::string>(K::firstName), "");
  EXPECT_EQ(direraSettingsManager().getSetting<std::optional<MarluneDate>>(K::joinDate), std::nullopt);
  EXPECT_EQ(direraSettingsManager().getSetting<std::string>(K::accountId), "");
  EXPECT_EQ(handlerCalls, 0);
  EXPECT_FALSE(hasMaestroShopItemIdsPin());
  EXPECT_FALSE(hasMaestroSeededFriends());

  {
    ui::ScopedTimeDilation dilation(1.0);
    applyMaestroAnimationFastForward();
    EXPECT_EQ(ui::timeDilation(), 1.0);
  }
  restoreMaestroLogcatDebugPrint();
  installMaestroRenderErrorSink();
  installMaestroFrameTimingSink();
  installMaestroRenderGeometrySink();
  maestroReportRenderError("boom");
  logMaestroLaunchMilestone();
  startMaestroMilestones();
  logMaestroMilestone("opened");
  recordMaestroAmplitudeEvent("app_open", {{"a", 1}});
  EXPECT_TRUE(maestroRecordedAmplitudeEvents().empty());
  EXPECT_TRUE(prints.lines().empty());
}

TEST_F(MaestroTestMode, EachLaunchFlagSwitchesOnlyItself) {
  for (const auto& flag : flagCases()) {
    resetMaestroTestStatusForTesting();
    launch(true, {{std::string(flag.key), "true"}});
    for (auto& other : flagCases()) {
      EXPECT_EQ(other.query(*this), other.key == flag.key) << "set " << flag.key << ", read " << other.key;
    }
  }
  // Absent, unreadable or false texts are off; a few spellings of true are on.
  for (const auto& [text, on] : std::vector<std::pair<std::string, bool>>{
           {"1", true}, {"TRUE", true}, {" yes ", true}, {"false", false}, {"", false}, {"maybe", false}}) {
    resetMaestroTestStatusForTesting();
    launch(true, {{std::string(maestro_args::skipSplash), text}});
    EXPECT_EQ(shouldMaestroSkipSplash(), on) << text;
  }
}

TEST_F(MaestroTestMode, StatusIsReadOnceAndAnUnreadableSourceMeansNoTest) {
  launch(true);
  args.set(false);
  fa().run(initializeMaestroTestStatus());
  EXPECT_TRUE(fa().run(isInMaestroTest()));
  EXPECT_EQ(args.source->reads, 1);

  resetMaestroTestStatusForTesting();
  args.source->fails = true;
  EXPECT_FALSE(fa().run(isInMaestroTest()));
  EXPECT_FALSE(isInMaestroTestSync());
}

TEST_F(MaestroTestMode, SyncStatusBeforeReadingFallsBackToTheTestAccount) {
  testing::ScopedAppConfig config;
  testing::ScopedAccountId account("someone");
  EXPECT_FALSE(isInMaestroTestSync());  // no test account configured
  config.set(std::string(kMaestroAccountIdConfigKey), "maestro-account");
  EXPECT_FALSE(isInMaestroTestSync());
  account.source->accountId = "maestro-account";
  EXPECT_TRUE(isInMaestroTestSync());
  EXPECT_TRUE(isMaestroAccountId());

  launch(false);
  EXPECT_FALSE(isInMaestroTestSync());  // once read, the status decides
  EXPECT_TRUE(isMaestroAccountId());
}

TEST_F(MaestroTestMode, AccountGivenByLaunchArgumentIsATestAccount) {
  testing::ScopedAccountId account("given");
  EXPECT_FALSE(isMaestroAccountId());
  launch(true, {{std::string(maestro_args::accountId), "given"}});
  EXPECT_TRUE(isMaestroAccountId());
  account.source->fails = true;
  EXPECT_FALSE(isMaestroAccountId());
}

TEST_F(MaestroTestMode, NumbersFallBackToTheirDefaults) {
  struct Case {
    std::string text;
    int64_t ops;
  };
  for (const auto& c : std::vector<Case>{{"50", 50}, {" 12 ", 12}, {"-3", -3}, {"1.5", 2000}, {"x", 2000}, {"", 2000},
                                         {"99999999999999999999", 2000}}) {
    resetMaestroTestStatusForTesting();
    launch(true, {{std::string(maestro_args::bulletStressOps), c.text},
                  {std::string(maestro_args::bulletStressSeed), c.text}});
    EXPECT_EQ(maestroBulletStressOps(), c.ops) << c.text;
    EXPECT_EQ(maestroBulletStressSeed(), c.ops == 2000 ? 1 : c.ops) << c.text;
  }
  resetMaestroTestStatusForTesting();
  launch(true, {{std::string(maestro_args::delayHiveOpenSeconds), "4"},
                {std::string(maestro_args::delayEachHiveBoxOpenMs), "soon"},
                {std::string(maestro_args::mockFriendCode), "friend-7"},
                {std::string(maestro_args::launchNotifPayload), R"({"notifType":"12"})"},
                {std::string(maestro_args::pinBirdStatus), "sleeping"}});
  EXPECT_EQ(getMaestroDelayHiveOpenSeconds(), 4);
  EXPECT_EQ(getMaestroDelayEachHiveBoxOpenMs(), std::nullopt);
  EXPECT_EQ(maestroMockFriendCode(), "friend-7");
  EXPECT_EQ(getMaestroLaunchNotifPayload(), R"({"notifType":"12"})");
  EXPECT_EQ(getMaestroPinnedBirdStatusName(), "sleeping");
}

TEST_F(MaestroTestMode, ExperimentOverridesComeFromFlagsAndExperimentsWhichWin) {
  launch(true, {{std::string(maestro_args::featureFlags), "screenshot_logger:on, support_help_modal:on ,bad"},
                {std::string(maestro_args::experiments), "support_help_modal:off,paywall:variant_b"}});
  EXPECT_EQ(getMaestroExperimentOverride("screenshot_logger"), "on");
  EXPECT_EQ(getMaestroExperimentOverride("support_help_modal"), "off");
  EXPECT_EQ(getMaestroExperimentOverride("paywall"), "variant_b");
  EXPECT_EQ(getMaestroExperimentOverride("bad"), std::nullopt);

  resetMaestroTestStatusForTesting();
  launch(true, {{std::string(maestro_args::experiments), R"({"paywall": "a", "count": 3})"}});
  EXPECT_EQ(getMaestroExperimentOverride("paywall"), "a");
  EXPECT_EQ(getMaestroExperimentOverride("count"), "3");

  resetMaestroTestStatusForTesting();
  test_support::LogCapture logs;
  launch(true, {{std::string(maestro_args::experiments), "{not json"}});
  EXPECT_EQ(getMaestroExperimentOverride("paywall"), std::nullopt);
}

TEST_F(MaestroTestMode, BirdRendererAndPinnedFrameReportUnreadableTexts) {
  struct Case {
    std::string renderer, frame;
    std::optional<MaestroBirdRenderer> expectedRenderer;
    std::optional<int64_t> expectedFrame;
    std::vector<std::string> printed;
  };
  const std::vector<Case> cases = {
      {"vectorAnimation", "0", MaestroBirdRenderer::vectorAnimation, 0, {}},
      {"rig", "120", MaestroBirdRenderer::rig, 120, {}},
      {"none", "7", MaestroBirdRenderer::none, 7, {}},
      {"lottie", "-1", std::nullopt, std::nullopt,
       {"maestroBirdRenderer: unknown \"lottie\"", "maestroPinBirdFrame: not a frame number \"-1\""}},
      {"", "ten", std::nullopt, std::nullopt,
       {"maestroBirdRenderer: unknown \"\"", "maestroPinBirdFrame: not a frame number \"ten\""}},
  };
  for (const auto& c : cases) {
    resetMaestroTestStatusForTesting();
    test_support::PrintCapture printed;
    launch(true, {{std::string(maestro_args::birdRenderer), c.renderer},
                  {std::string(maestro_args::pinBirdFrame), c.frame}});
    EXPECT_EQ(getMaestroBirdRenderer(), c.expectedRenderer) << c.renderer;
    EXPECT_EQ(getMaestroPinnedBirdFrame(), c.expectedFrame) << c.frame;
    EXPECT_EQ(printed.lines(), c.printed);
  }
}

TEST(MaestroPinnedFrameProgress, MapsAFrameIntoTheLoopBounds) {
  struct Case {
    int64_t f, n;
    double upper, lower, expected;
  };
  for (const auto& c : std::vector<Case>{
           {0, 100, 1.0, 0.0, 0.005},      // first frame, centred
           {99, 100, 1.0, 0.0, 0.995},
           {100, 100, 1.0, 0.0, 0.005},    // wraps
           {-1, 100, 1.0, 0.0, 0.995},     // never negative
           {5, 100, 0.5, 0.2, 0.255},      // loop 20..50
           {3, 10, 0.5, 0.5, 0.55},        // empty span counts as one frame
       }) {
    EXPECT_NEAR(maestroPinnedFrameProgress(c.f, c.n, c.upper, c.lower), c.expected, 1e-12) << c.f << "/" << c.n;
  }
}

TEST_F(MaestroTestMode, AnonymisedBackupArgumentIsReadAfreshAndFalseOnFailure) {
  args.set(true, {{std::string(maestro_args::anonymizedBackup), "true"}});
  EXPECT_TRUE(fa().run(fetchMaestroAnonymizedBackupArgument()));  // before initialisation too
  args.set(false, {{std::string(maestro_args::anonymizedBackup), "true"}});
  EXPECT_FALSE(fa().run(fetchMaestroAnonymizedBackupArgument()));
  args.set(true, {});
  EXPECT_FALSE(fa().run(fetchMaestroAnonymizedBackupArgument()));
  args.set(true, {{std::string(maestro_args::anonymizedBackup), "true"}});
  args.source->fails = true;
  EXPECT_FALSE(fa().run(fetchMaestroAnonymizedBackupArgument()));
}

TEST_F(MaestroTestMode, ProductionFirestoreMeansNoEmulatorHost) {
  launch(true);
  EXPECT_TRUE(isMaestroRunOnProductionFirestore());
  resetMaestroTestStatusForTesting();
  launch(true, {{std::string(maestro_args::firestoreEmulatorHost), "127.0.0.1:8080"}});
  EXPECT_FALSE(isMaestroRunOnProductionFirestore());
  EXPECT_EQ(getMaestroFirestoreEmulatorHost(), "127.0.0.1:8080");
}

TEST_F(MaestroTestMode, SettingsOverridesAreWrittenAndBadOnesSkipped) {
  test_support::LogCapture logs;
  launch(true, {{std::string(maestro_args::settings),
                 R"({"firstName": "Maestro", "isBatteryInSaveMode": true, "joinHour": 9, "noSuchSetting": 1,
                     "allSoundEnabled": "not a bool"})"}});
  fa().run(applyMaestroSettings());
  auto& m = direraSettingsManager();
  EXPECT_EQ(m.getSetting<std::string>(K::firstName), "Maestro");
  EXPECT_TRUE(m.getSetting<bool>(K::isBatteryInSaveMode));
  EXPECT_EQ(m.getSetting<int64_t>(K::joinHour), 9);
  EXPECT_TRUE(m.getSetting<bool>(K::allSoundEnabled));  // unchanged
  EXPECT_EQ(logs.handler->recordsContaining("noSuchSetting").size(), 1u);
  EXPECT_EQ(logs.handler->recordsContaining("allSoundEnabled").size(), 1u);

  resetMaestroTestStatusForTesting();
  launch(true, {{std::string(maestro_args::settings), "[1, 2"}});
  fa().run(applyMaestroSettings());
  EXPECT_EQ(logs.handler->recordsContaining("not a JSON object").size(), 1u);
  EXPECT_EQ(m.getSetting<std::string>(K::firstName), "Maestro");
}

TEST_F(MaestroTestMode, JoinDateAndAccountIdAreSaved) {
  testing::ScopedAppConfig config;
  config.set(std::string(kMaestroAccountIdConfigKey), "maestro-account");
  launch(true, {{std::string(maestro_args::joinDate), "2024-01-02"}});
  auto& m = direraSettingsManager();
  fa().run(applyMaestroJoinDate());
  EXPECT_EQ(m.getSetting<std::optional<MarluneDate>>(K::joinDate), MarluneDate(2024, 1, 2));
  fa().run(applyMaestroAccountIdOverride());
  EXPECT_EQ(m.getSetting<std::string>(K::accountId), "maestro-account");

  resetMaestroTestStatusForTesting();
  test_support::LogCapture logs;
  launch(true, {{std::string(maestro_args::joinDate), "yesterday"}});
  fa().run(applyMaestroJoinDate());
  EXPECT_EQ(m.getSetting<std::optional<MarluneDate>>(K::joinDate), MarluneDate(2024, 1, 2));
}

TEST_F(MaestroTestMode, ServerUrlFailsLoudlyWhenTheArgumentsCannotBeRead) {
  launch(true, {{std::string(maestro_args::serverUrl), "http://127.0.0.1:8099"}});
  applyMaestroServerUrl();
  EXPECT_EQ(getMaestroServerUrl(), "http://127.0.0.1:8099");
  args.source->fails = true;
  EXPECT_THROW(applyMaestroServerUrl(), MaestroIsolationException);
}

TEST_F(MaestroTestMode, LaunchStepsRunTheirOwnersHandlerWithTheArgument) {
  launch(true, {{std::string(maestro_args::shopItemIds), "hat-red,hat-blue"},
                {std::string(maestro_args::mockFriend), "friend"},
                {std::string(maestro_args::homePets), "2"}});
  std::vector<std::string> received;
  auto record = [&](std::string value) {
    received.push_back(std::move(value));
    return rt::Future<void>::value();
  };
  setMaestroLaunchHandler(MaestroLaunchStep::shopItemIds, record);
  setMaestroLaunchHandler(MaestroLaunchStep::mockFriend, record);
  setMaestroLaunchHandler(MaestroLaunchStep::mockGoals, record);
  EXPECT_FALSE(hasMaestroShopItemIdsPin());
  fa().run(applyMaestroShopItemIds());
  fa().run(applyMaestroMockFriend());
  fa().run(applyMaestroMockGoals());  // no argument: not run
  test_support::LogCapture logs;
  fa().run(applyMaestroHomePets());   // no handler: a warning
  EXPECT_EQ(received, (std::vector<std::string>{"hat-red,hat-blue", "friend"}));
  EXPECT_TRUE(hasMaestroShopItemIdsPin());
  EXPECT_TRUE(hasMaestroSeededFriends());
  EXPECT_EQ(logs.handler->recordsContaining("maestroHomePets").size(), 1u);

  setMaestroLaunchHandler(MaestroLaunchStep::shopItemIds, [](std::string) -> rt::Future<void> {
    return rt::Future<void>::error(std::make_exception_ptr(std::runtime_error("no shop")));
  });
  EXPECT_THROW(fa().run(applyMaestroShopItemIds()), std::runtime_error);
}

TEST_F(MaestroTestMode, InstrumentationPrintsOnlyWhatIsInstalled) {
  launch(true, {{std::string(maestro_args::fastForwardAnimations), "true"}});
  {
    ui::ScopedTimeDilation dilation(1.0);
    applyMaestroAnimationFastForward();
    EXPECT_DOUBLE_EQ(ui::timeDilation(), 0.02);
  }
  maestroReportRenderError("before install");
  installMaestroRenderErrorSink();
  installMaestroFrameTimingSink();
  maestroReportRenderError("overflow");
  maestroReportFrameTiming(1200, 800);
  maestroReportRenderGeometry("bird", 1, 2, 3, 4);  // its sink is not installed
  EXPECT_TRUE(installedMaestroSinks().renderError);
  EXPECT_FALSE(installedMaestroSinks().renderGeometry);

  fa().elapse(rt::Duration::milliseconds(1500));
  logMaestroLaunchMilestone();
  startMaestroMilestones();
  fa().elapse(rt::Duration::milliseconds(250));
  logMaestroMilestone("chest_shown");  // no binding: printed at once
  recordMaestroAmplitudeEvent("chest_open", {{"count", 2}});
  EXPECT_EQ(prints.lines(), (std::vector<std::string>{"DIRERA_RENDER_ERROR overflow",
                                                      "DIRERA_FRAME build_us=1200 raster_us=800",
                                                      "DIRERA_PERF_OP op=launch m=drift_hydrated ms=1500",
                                                      "DIRERA_PERF_OP op=chest_open m=chest_shown ms=250",
                                                      R"(DIRERA_ANALYTICS_EVENT chest_open {"count":2})"}));
  ASSERT_EQ(maestroRecordedAmplitudeEvents().size(), 1u);
  EXPECT_EQ(maestroRecordedAmplitudeEvents()[0].first, "chest_open");
}

TEST_F(MaestroTestMode, OverlayMarkerAndGuidedWidgetPinConfirmation) {
  EXPECT_EQ(backgroundGoalRewardsMarker(), std::nullopt);
  backgroundGoalRewardsGrantedNotifier().setValue(3);
  EXPECT_EQ(backgroundGoalRewardsMarker(), "app.background_goal_rewards.3");

  int polls = 0;
  auto enabledOnThird = [&]() -> rt::Future<bool> {
    ++polls;
    if (polls == 1) return rt::Future<bool>::error(std::make_exception_ptr(std::runtime_error("channel")));
    return rt::Future<bool>::value(polls == 3);
  };
  auto started = fa().nowMicros();
  fa().run(confirmGuidedExperienceWidgetPinned(enabledOnThird));
  EXPECT_EQ(polls, 3);
  EXPECT_EQ(fa().nowMicros() - started, 1000 * 1000);
  EXPECT_TRUE(maestroGuidedExperienceWidgetPinnedNotifier().value());

  maestroGuidedExperienceWidgetPinnedNotifier().setValue(false);
  polls = 0;
  fa().run(confirmGuidedExperienceWidgetPinned([&] {
    ++polls;
    return rt::Future<bool>::value(false);
  }));
  EXPECT_EQ(polls, 40);
  EXPECT_FALSE(maestroGuidedExperienceWidgetPinnedNotifier().value());
}

TEST_F(MaestroTestMode, HostLaunchArgumentsReachTheTestMode) {
  InstalledMaestroLaunchArgumentsSource::set(nullptr);  // the host's arguments; the scope restores the fake
  host::setLaunchArguments(host::parseLaunchArguments({"--test-mode", "maestroSkipSplash=true"}));
  fa().run(initializeMaestroTestStatus());
  EXPECT_TRUE(isInMaestroTestSync());
  EXPECT_TRUE(shouldMaestroSkipSplash());
  host::setLaunchArguments({});
}

TEST_F(MaestroTestMode, AnswersTheSettingsStoresQuestion) {
  auto previous = InstalledE2eTestModeSource::get();
  installMaestroTestModeSources();
  args.set(true);
  EXPECT_TRUE(fa().run(InstalledE2eTestModeSource::get()->isInMaestroTest()));
  InstalledE2eTestModeSource::set(previous);
}

TEST(MaestroSemanticIds, FormsEveryIdentifier) {
  using S = MaestroSemanticIds;
  EXPECT_EQ(S::itemTile("hat-red-1"), "item.tile.hat_red_1");
  EXPECT_EQ(S::shopItemAtIndex(3), "shop.item.3");
  EXPECT_EQ(S::goodVibesOption("sendHug"), "good_vibes.option.send_hug");
  EXPECT_EQ(S::goodVibesOption("hug"), "good_vibes.option.hug");
  EXPECT_EQ(S::profileChallengeAward("spring_2024"), "profile.challenge_award.spring_2024");
  EXPECT_EQ(S::reportIssueOption(0), "report_issue.option.0");
  EXPECT_EQ(S::treeTownNotifsFriendRow("AbC9"), "dialog.tree_town_notifs.friend.abc9");
  EXPECT_EQ(S::debugStoriesRow("s1"), "debug.stories.row.s1");
  EXPECT_EQ(S::debugDriftBox("bullets"), "debug.drift.box.bullets");
  EXPECT_EQ(S::debugDriftBoxOverrideMirrored("b"), "debug.drift.box.b.override_mirrored");
  EXPECT_EQ(S::debugDriftBoxOverrideDriftRead("b"), "debug.drift.box.b.override_drift_read");
  EXPECT_EQ(S::debugDriftBoxOverrideWritePrimary("b"), "debug.drift.box.b.override_drift_write_primary");
  EXPECT_EQ(S::debugDriftBoxOverrideOff("b"), "debug.drift.box.b.override_off");
  EXPECT_EQ(S::seasonalEventScreenForType("winter"), "screen.seasonal_event.winter");
  EXPECT_EQ(S::seasonalEventTierClaim(true, 4), "seasonal_event.tier_claim.plus.4");
  EXPECT_EQ(S::seasonalEventTierClaim(false, 4), "seasonal_event.tier_claim.free.4");
  EXPECT_EQ(S::seasonalEventFreeTierClaimed(2), "seasonal_event.free_tier_claimed.2");
  EXPECT_EQ(camelToSnakeCase("sendHTTPRequest"), "send_http_request");
}

}  // namespace
}  // namespace direra
