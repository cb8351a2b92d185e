#include "lib/util/test_mode/maestro_test_mode.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>

#include "lib/config/app_config.h"
#include "lib/controller/settings/e2e_test_mode_source.h"
#include "lib/logging/core/debug_print.h"
#include "lib/logging/log.h"
#include "lib/model/settings/direra_settings_manager.h"
#include "lib/server/neighbours/account_id.h"
#include "lib/util/marlune_date.h"
#include "lib/util/text_helpers.h"
#include "platform/foundation/json_reading.h"
#include "platform/runtime/timer.h"

namespace direra {

namespace {

constexpr std::string_view kTag = "Maestro";
constexpr int64_t kDefaultBulletStressOps = 2000;
constexpr int64_t kDefaultBulletStressSeed = 1;

// The test mode's state, read once and used on the event loop only.
struct State {
  bool read = false;
  bool inTest = false;
  MaestroLaunchArguments args;
  std::optional<MaestroBirdRenderer> birdRenderer;
  std::optional<int64_t> pinnedFrame;
  std::map<std::string, std::string, std::less<>> experimentOverrides;
  std::optional<std::string> serverUrl;
  bool shopItemIdsPinned = false;
  bool seededFriends = false;
  MaestroSinks sinks;
  rt::Stopwatch sinceLaunch;
  rt::Stopwatch chestOpen;
  std::vector<std::pair<std::string, nlohmann::ordered_json>> events;
};

State& state() {
  static State s;
  return s;
}

std::map<MaestroLaunchStep, MaestroLaunchHandler>& handlers() {
  static std::map<MaestroLaunchStep, MaestroLaunchHandler> h;
  return h;
}

std::optional<int64_t> wholeNumber(std::string_view text) {
  auto t = trim(text);
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  int64_t v = 0;
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || ec != std::errc() || ptr != t.data() + t.size()) return std::nullopt;
  return v;
}

std::optional<std::string> argument(std::string_view key) {
  const auto& s = state();
  return s.inTest ? s.args.value(key) : std::nullopt;
}

bool isTruthy(std::string_view text) {
  auto t = asciiLowerCase(trim(text));
  return t == "true" || t == "1" || t == "yes" || t == "on";
}

bool flag(std::string_view key) {
  auto v = argument(key);
  return v && isTruthy(*v);
}

// "key:value,key:value" or a JSON object of texts.
void parseOverridePairs(const std::string& text, std::map<std::string, std::string, std::less<>>& into) {
  auto t = trim(text);
  if (t.starts_with("{")) {
    auto json = foundation::parseJsonOrDiscarded(t);
    if (!json.is_object()) {
      Logger::w("Launch overrides are not a JSON object", kTag);
      return;
    }
    for (const auto& [key, value] : json.items()) {
      into.insert_or_assign(key, value.is_string() ? value.get<std::string>() : value.dump());
    }
    return;
  }
  size_t start = 0;
  while (start < t.size()) {
    auto end = t.find(',', start);
    if (end == std::string::npos) end = t.size();
    auto pair = std::string_view(t).substr(start, end - start);
    auto colon = pair.find(':');
    if (colon != std::string_view::npos) {
      auto key = trim(pair.substr(0, colon));
      if (!key.empty()) into.insert_or_assign(key, trim(pair.substr(colon + 1)));
    }
    start = end + 1;
  }
}

void readArguments(State& s) {
  if (auto v = argument(maestro_args::birdRenderer)) {
    auto t = trim(*v);
    if (t == "vectorAnimation") {
      s.birdRenderer = MaestroBirdRenderer::vectorAnimation;
    } else if (t == "rig") {
      s.birdRenderer = MaestroBirdRenderer::rig;
    } else if (t == "none") {
      s.birdRenderer = MaestroBirdRenderer::none;
    } else {
      vexa::debugPrint("maestroBirdRenderer: unknown \"" + *v + "\"");
    }
  }
  if (auto v = argument(maestro_args::pinBirdFrame)) {
    auto n = wholeNumber(*v);
    if (n && *n >= 0) {
      s.pinnedFrame = n;
    } else {
      vexa::debugPrint("maestroPinBirdFrame: not a frame number \"" + *v + "\"");
    }
  }
  // The experiments are read last so that their pair wins on a clash.
  if (auto v = argument(maestro_args::featureFlags)) parseOverridePairs(*v, s.experimentOverrides);
  if (auto v = argument(maestro_args::experiments)) parseOverridePairs(*v, s.experimentOverrides);
}

boxstore::Value toStoredValue(const nlohmann::json& json) {
  if (json.is_null()) return boxstore::Value();
  if (json.is_boolean()) return boxstore::Value(json.get<bool>());
  if (json.is_number_integer()) return boxstore::Value(json.get<int64_t>());
  if (json.is_number()) return boxstore::Value(json.get<double>());
  if (json.is_string()) return boxstore::Value(json.get<std::string>());
  if (json.is_array()) {
    boxstore::List list;
    for (const auto& e : json) list.push_back(toStoredValue(e));
    return boxstore::Value(std::move(list));
  }
  boxstore::TextMap map;
  for (const auto& [key, value] : json.items()) map.set(key, toStoredValue(value));
  return boxstore::Value(std::move(map));
}

// Whether the JSON value has the setting's plain type, so that a wrong type is refused rather than stored as
// the type's empty value.
bool fitsSettingType(const MarluneSettingConfigBase& config, const nlohmann::json& value) {
  const auto& t = config.valueType;
  if (t == typeid(bool)) return value.is_boolean();
  if (t == typeid(int64_t)) return value.is_number_integer();
  if (t == typeid(double)) return value.is_number();
  if (t == typeid(std::string)) return value.is_string();
  if (t == typeid(std::optional<bool>)) return value.is_boolean() || value.is_null();
  if (t == typeid(std::optional<int64_t>)) return value.is_number_integer() || value.is_null();
  if (t == typeid(std::optional<double>)) return value.is_number() || value.is_null();
  if (t == typeid(std::optional<std::string>)) return value.is_string() || value.is_null();
  return true;
}

std::optional<DireraSettingType> settingKeyNamed(std::string_view name) {
  for (size_t i = 0; i < kDireraSettingTypeCount; ++i) {
    auto key = static_cast<DireraSettingType>(i);
    if (direraSettingTypeName(key) == name) return key;
  }
  return std::nullopt;
}

rt::Future<void> runLaunchStep(MaestroLaunchStep step, std::string_view key) {
  auto value = argument(key);
  if (!value) co_return;
  if (step == MaestroLaunchStep::shopItemIds) state().shopItemIdsPinned = true;
  if (step == MaestroLaunchStep::mockFriend) state().seededFriends = true;
  auto it = handlers().find(step);
  if (it == handlers().end() || !it->second) {
    Logger::w("No handler for the launch set-up " + std::string(key), kTag);
    co_return;
  }
  auto handler = it->second;
  auto run = handler(*value);
  co_await run;
}

void printLine(const std::string& line) { vexa::debugPrint(line); }

}  // namespace

MaestroLaunchArguments HostMaestroLaunchArgumentsSource::read() {
  return host::launchArguments().value_or(MaestroLaunchArguments{});
}

// ---- Status ----

rt::Future<void> initializeMaestroTestStatus() {
  auto& s = state();
  if (s.read) co_return;
  s.read = true;
  s.sinceLaunch.start();
  try {
    s.args = InstalledMaestroLaunchArgumentsSource::get()->read();
  } catch (...) {
    Logger::w("Could not read the launch arguments; not under the end-to-end test", kTag);
    s.args = {};
  }
  s.inTest = s.args.testMode;
  if (s.inTest) readArguments(s);
  co_return;
}

rt::Future<bool> isInMaestroTest() {
  auto init = initializeMaestroTestStatus();
  co_await init;
  co_return state().inTest;
}

bool isInMaestroTestSync() {
  if (state().read) return state().inTest;
  auto testAccount = appConfigValue(kMaestroAccountIdConfigKey);
  return testAccount && getAccountIdSafely() == *testAccount;
}

bool isMaestroAccountId() {
  auto accountId = getAccountIdSafely();
  if (accountId.empty()) return false;
  auto builtIn = appConfigValue(kMaestroAccountIdConfigKey);
  if (builtIn && accountId == *builtIn) return true;
  auto given = argument(maestro_args::accountId);
  return given && accountId == *given;
}

void resetMaestroTestStatusForTesting() {
  state() = State{};
  handlers().clear();
  backgroundGoalRewardsGrantedNotifier().setValue(0);
  guidedExperienceWidgetDrainAppliedNotifier().setValue(0);
  maestroGuidedExperienceWidgetPinnedNotifier().setValue(false);
}

namespace {

class MaestroE2eTestModeSource final : public E2eTestModeSource {
 public:
  rt::Future<bool> isInMaestroTest() override { return direra::isInMaestroTest(); }
};

}  // namespace

void installMaestroTestModeSources() { InstalledE2eTestModeSource::set(std::make_shared<MaestroE2eTestModeSource>()); }

// ---- Launch flags and values ----

rt::Future<bool> shouldMaestroSkipNux() {
  auto init = initializeMaestroTestStatus();
  co_await init;
  co_return flag(maestro_args::skipNux);
}

rt::Future<bool> shouldMaestroSkipDeviceCheck() {
  auto init = initializeMaestroTestStatus();
  co_await init;
  co_return flag(maestro_args::skipDeviceCheck);
}

bool shouldMaestroSkipStreakExtend() { return flag(maestro_args::skipStreakExtend); }
bool shouldMaestroSkipDayIntro() { return flag(maestro_args::skipDayIntro); }
bool shouldMaestroSkipSplash() { return flag(maestro_args::skipSplash); }
bool shouldMaestroDisableAnimations() { return flag(maestro_args::disableAnimations); }
bool shouldMaestroFastForwardAnimations() { return flag(maestro_args::fastForwardAnimations); }
bool shouldMaestroSkipBulletShadow() { return flag(maestro_args::skipBulletShadow); }
bool maestroCountBulletReads() { return flag(maestro_args::countBulletReads); }

int64_t maestroBulletStressOps() {
  auto v = argument(maestro_args::bulletStressOps);
  auto n = v ? wholeNumber(*v) : std::nullopt;
  return n.value_or(kDefaultBulletStressOps);
}

int64_t maestroBulletStressSeed() {
  auto v = argument(maestro_args::bulletStressSeed);
  auto n = v ? wholeNumber(*v) : std::nullopt;
  return n.value_or(kDefaultBulletStressSeed);
}

std::optional<std::string> maestroMockFriendCode() { return argument(maestro_args::mockFriendCode); }
bool shouldMaestroForceSeasonalRewardHelpWindow() { return flag(maestro_args::forceSeasonalRewardHelpWindow); }
bool shouldMaestroSkipFullEnergyFlow() { return flag(maestro_args::skipFullEnergyFlow); }
bool shouldMaestroSkipResurrectedUser() { return flag(maestro_args::skipResurrectedUser); }
bool shouldMaestroKeepSeasonalServerDateClamp() { return flag(maestro_args::keepSeasonalServerDateClamp); }
bool shouldMaestroShowDebug() { return flag(maestro_args::showDebug); }
bool maestroFetchAmplitudeExperiments() { return flag(maestro_args::fetchAmplitudeExperiments); }

std::optional<std::string> getMaestroExperimentOverride(std::string_view key) {
  const auto& s = state();
  if (!s.inTest) return std::nullopt;
  auto it = s.experimentOverrides.find(key);
  if (it == s.experimentOverrides.end()) return std::nullopt;
  return it->second;
}

rt::Future<bool> fetchMaestroAnonymizedBackupArgument() {
  try {
    auto args = InstalledMaestroLaunchArgumentsSource::get()->read();
    if (!args.testMode) co_return false;
    auto value = args.value(maestro_args::anonymizedBackup);
    co_return value && isTruthy(*value);
  } catch (...) {
    co_return false;
  }
}

bool isMaestroRunOnProductionFirestore() {
  if (!state().inTest) return false;
  auto host = argument(maestro_args::firestoreEmulatorHost);
  return !host || trim(*host).empty();
}

std::optional<std::string> getMaestroFirestoreEmulatorHost() { return argument(maestro_args::firestoreEmulatorHost); }
std::optional<std::string> getMaestroAuthEmulatorHost() { return argument(maestro_args::authEmulatorHost); }

std::optional<int64_t> getMaestroDelayHiveOpenSeconds() {
  auto v = argument(maestro_args::delayHiveOpenSeconds);
  return v ? wholeNumber(*v) : std::nullopt;
}

std::optional<int64_t> getMaestroDelayEachHiveBoxOpenMs() {
  auto v = argument(maestro_args::delayEachHiveBoxOpenMs);
  return v ? wholeNumber(*v) : std::nullopt;
}

std::optional<MaestroBirdRenderer> getMaestroBirdRenderer() {
  return state().inTest ? state().birdRenderer : std::nullopt;
}

std::optional<int64_t> getMaestroPinnedBirdFrame() { return state().inTest ? state().pinnedFrame : std::nullopt; }

double maestroPinnedFrameProgress(int64_t f, int64_t n, double upper, double lower) {
  const auto s = static_cast<int64_t>(std::llround(lower * static_cast<double>(n)));
  const auto e = static_cast<int64_t>(std::llround(upper * static_cast<double>(n)));
  const int64_t span = std::max<int64_t>(e - s, 1);
  const int64_t offset = ((f % span) + span) % span;
  return (static_cast<double>(s + offset) + 0.5) / static_cast<double>(n);
}

std::optional<std::string> getMaestroPinnedBirdStatusName() { return argument(maestro_args::pinBirdStatus); }
std::optional<std::string> getMaestroLaunchNotifPayload() { return argument(maestro_args::launchNotifPayload); }
std::optional<std::string> getMaestroServerUrl() { return state().inTest ? state().serverUrl : std::nullopt; }
bool hasMaestroShopItemIdsPin() { return state().inTest && state().shopItemIdsPinned; }
bool hasMaestroSeededFriends() { return state().inTest && state().seededFriends; }

// ---- Launch set-up ----

rt::Future<void> applyMaestroSettings() {
  auto text = argument(maestro_args::settings);
  if (!text) co_return;
  auto json = foundation::parseJsonOrDiscarded(*text);
  if (!json.is_object()) {
    Logger::w("maestroSettings is not a JSON object; no settings applied", kTag);
    co_return;
  }
  auto& manager = direraSettingsManager();
  for (const auto& [name, value] : json.items()) {
    auto key = settingKeyNamed(name);
    auto config = key ? manager.configOf(*key) : nullptr;
    if (!config) {
      Logger::w("maestroSettings: no setting named " + name, kTag);
      continue;
    }
    if (!fitsSettingType(*config, value)) {
      Logger::w("maestroSettings: " + name + " is not a " + config->valueTypeName, kTag);
      continue;
    }
    try {
      auto save = config->saveValueFromSettingsHub(toStoredValue(value));
      co_await save;
    } catch (...) {
      Logger::e(std::current_exception(), "maestroSettings: could not apply " + name, kTag);
    }
  }
}

rt::Future<void> applyMaestroJoinDate() {
  auto text = argument(maestro_args::joinDate);
  if (!text) co_return;
  std::optional<MarluneDate> date;
  try {
    date = MarluneDate::fromDateString(trim(*text));
  } catch (...) {
    Logger::w("maestroJoinDate is not a date: \"" + *text + "\"", kTag);
    co_return;
  }
  auto save = direraSettingsManager().saveSetting<std::optional<MarluneDate>>(DireraSettingType::joinDate, date);
  co_await save;
}

void applyMaestroServerUrl() {
  if (!state().inTest) return;
  MaestroLaunchArguments args;
  try {
    args = InstalledMaestroLaunchArgumentsSource::get()->read();
  } catch (const std::exception& e) {
    throw MaestroIsolationException(std::string("Could not read the test server's address: ") + e.what());
  } catch (...) {
    throw MaestroIsolationException("Could not read the test server's address");
  }
  auto url = trim(args.value(maestro_args::serverUrl).value_or(""));
  if (!url.empty()) state().serverUrl = std::move(url);
}

rt::Future<void> applyMaestroAccountIdOverride() {
  if (!state().inTest) co_return;
  auto testAccount = appConfigValue(kMaestroAccountIdConfigKey);
  if (!testAccount) co_return;
  auto& manager = direraSettingsManager();
  if (manager.getSetting<std::string>(DireraSettingType::accountId) == *testAccount) co_return;
  auto save = manager.saveSetting<std::string>(DireraSettingType::accountId, *testAccount);
  co_await save;
}

void setMaestroLaunchHandler(MaestroLaunchStep step, MaestroLaunchHandler handler) {
  handlers()[step] = std::move(handler);
}

rt::Future<void> applyMaestroCheckInYesterday() {
  return runLaunchStep(MaestroLaunchStep::checkInYesterday, maestro_args::checkInYesterday);
}
rt::Future<void> applyMaestroSeasonalEventDaysCompleted() {
  return runLaunchStep(MaestroLaunchStep::seasonalEventDaysCompleted, maestro_args::seasonalEventDaysCompleted);
}
rt::Future<void> applyMaestroMockFriend() { return runLaunchStep(MaestroLaunchStep::mockFriend, maestro_args::mockFriend); }
rt::Future<void> applyMaestroMockTreeTownNotifs() {
  return runLaunchStep(MaestroLaunchStep::mockTreeTownNotifs, maestro_args::mockTreeTownNotifs);
}
rt::Future<void> applyMaestroHomePets() { return runLaunchStep(MaestroLaunchStep::homePets, maestro_args::homePets); }
rt::Future<void> applyMaestroMockGoals() { return runLaunchStep(MaestroLaunchStep::mockGoals, maestro_args::mockGoals); }
rt::Future<void> applyMaestroMockGoalBuddyChallenges() {
  return runLaunchStep(MaestroLaunchStep::mockGoalBuddyChallenges, maestro_args::mockGoalBuddyChallenges);
}
rt::Future<void> applyMaestroMockRecurringGoals() {
  return runLaunchStep(MaestroLaunchStep::mockRecurringGoals, maestro_args::mockRecurringGoals);
}
rt::Future<void> applyMaestroLegacyJourneyGoal() {
  return runLaunchStep(MaestroLaunchStep::legacyJourneyGoal, maestro_args::legacyJourneyGoal);
}
rt::Future<void> applyMaestroInventoryItems() {
  return runLaunchStep(MaestroLaunchStep::inventoryItems, maestro_args::inventoryItems);
}
rt::Future<void> applyMaestroShopItemIds() {
  return runLaunchStep(MaestroLaunchStep::shopItemIds, maestro_args::shopItemIds);
}

// ---- Instrumentation ----

void restoreMaestroLogcatDebugPrint() {
  if (state().inTest) state().sinks.debugPrint = true;
}
void installMaestroRenderErrorSink() {
  if (state().inTest) state().sinks.renderError = true;
}
void installMaestroFrameTimingSink() {
  if (state().inTest) state().sinks.frameTiming = true;
}
void installMaestroRenderGeometrySink() {
  if (state().inTest) state().sinks.renderGeometry = true;
}
MaestroSinks installedMaestroSinks() { return state().sinks; }

void maestroReportRenderError(std::string_view message) {
  if (state().sinks.renderError) printLine("DIRERA_RENDER_ERROR " + std::string(message));
}

void maestroReportFrameTiming(int64_t buildMicros, int64_t rasterMicros) {
  if (state().sinks.frameTiming) {
    printLine("DIRERA_FRAME build_us=" + std::to_string(buildMicros) + " raster_us=" + std::to_string(rasterMicros));
  }
}

void maestroReportRenderGeometry(std::string_view name, double x, double y, double width, double height) {
  if (!state().sinks.renderGeometry) return;
  char buf[160];
  std::snprintf(buf, sizeof buf, " x=%.1f y=%.1f w=%.1f h=%.1f", x, y, width, height);
  printLine("DIRERA_GEOMETRY " + std::string(name) + buf);
}

void logMaestroLaunchMilestone() {
  if (!state().inTest) return;
  printLine("DIRERA_PERF_OP op=launch m=drift_hydrated ms=" + std::to_string(state().sinceLaunch.elapsedMilliseconds()));
}

void startMaestroMilestones() {
  if (!state().inTest) return;
  state().chestOpen.reset();
  state().chestOpen.start();
}

void printMaestroMilestone(const std::string& name) {
  if (!state().inTest) return;
  printLine("DIRERA_PERF_OP op=chest_open m=" + name + " ms=" + std::to_string(state().chestOpen.elapsedMilliseconds()));
}

void recordMaestroAmplitudeEvent(std::string wireName, nlohmann::ordered_json wireProperties) {
  if (!state().inTest) return;
  printLine("DIRERA_ANALYTICS_EVENT " + wireName + " " + wireProperties.dump());
  state().events.emplace_back(std::move(wireName), std::move(wireProperties));
}

std::vector<std::pair<std::string, nlohmann::ordered_json>> maestroRecordedAmplitudeEvents() { return state().events; }

foundation::ValueNotifier<int64_t>& backgroundGoalRewardsGrantedNotifier() {
  static foundation::ValueNotifier<int64_t> n(0);
  return n;
}

foundation::ValueNotifier<int64_t>& guidedExperienceWidgetDrainAppliedNotifier() {
  static foundation::ValueNotifier<int64_t> n(0);
  return n;
}

foundation::ValueNotifier<bool>& maestroGuidedExperienceWidgetPinnedNotifier() {
  static foundation::ValueNotifier<bool> n(false);
  return n;
}

std::optional<std::string> backgroundGoalRewardsMarker() {
  auto count = backgroundGoalRewardsGrantedNotifier().value();
  if (count <= 0) return std::nullopt;
  return "app.background_goal_rewards." + std::to_string(count);
}

rt::Future<void> confirmGuidedExperienceWidgetPinned(std::function<rt::Future<bool>()> isEnabled) {
  constexpr int kAttempts = 40;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (attempt > 0) {
      auto wait = rt::delayed(rt::Duration::milliseconds(500));
      co_await wait;
    }
    bool enabled = false;
    try {
      auto poll = isEnabled();
      enabled = co_await poll;
    } catch (...) {
      enabled = false;
    }
    if (enabled) {
      maestroGuidedExperienceWidgetPinnedNotifier().setValue(true);
      co_return;
    }
  }
}

}  // namespace direra
