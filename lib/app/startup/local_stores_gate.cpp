#include "lib/app/startup/local_stores_gate.h"

#include <mutex>

#include "lib/app/startup/launch_neighbours.h"
#include "lib/data/marlune/neighbours/drift_mirror_hooks.h"
#include "lib/data/hive/hive_initializer.h"
#include "lib/data/hive/hive_neighbours.h"
#include "lib/data/marlune/neighbours/hive_box_access.h"
#include "lib/data/sql/neighbours/preferences_store.h"
#include "lib/logging/log.h"
#include "lib/model/settings/settings_core.h"
#include "lib/server/event_log/server_event_log.h"
#include "lib/server/neighbours/feature_flags.h"
#include "lib/util/test_mode/maestro_test_mode.h"

namespace direra {

namespace {

constexpr const char* kTag = "LocalStoresSettled";
constexpr const char* kWaitFlag = "wait_for_local_stores_at_launch";
constexpr const char* kBulletBox = "bullet";
constexpr const char* kPetBox = "birdPets";

struct GateState {
  std::optional<rt::Completer<void>> settled;
  std::optional<LocalStoresLaunchPlan> plan;
  bool fallbackLogged = false;
};

GateState& state() {
  static GateState s;
  return s;
}

bool testOverrideWaits() {
  auto value = getMaestroExperimentOverride(kWaitFlag);
  return value && *value == "on";
}

LocalStoresLaunchPlan holdPlan(LocalStoresLaunchPlan plan) {
  state().plan = plan;
  return plan;
}

}  // namespace

void armLocalStoresSettled() { state().settled = rt::Completer<void>(); }

void markLocalStoresSettled() {
  auto& settled = state().settled;
  if (settled && !settled->isCompleted()) settled->complete();
}

bool haveLocalStoresSettled() { return !state().settled || state().settled->isCompleted(); }

rt::Future<void> localStoresSettled() {
  if (!state().settled) return rt::Future<void>::value();
  return state().settled->future();
}

std::optional<LocalStoresLaunchPlan> localStoresLaunchPlan() { return state().plan; }

rt::Future<LocalStoresLaunchPlan> resolveLocalStoresLaunchPlan() {
  bool override = testOverrideWaits();
  bool remembered = false;
  int64_t unfinished = 0;
  try {
    auto obtain = sharedPreferences();
    auto defaults = co_await obtain;
    remembered = defaults->getBool(kWaitForLocalStoresAtLaunchKey).value_or(false);
    unfinished = defaults->getInt(kUnfinishedLocalStoresWaitsKey).value_or(0);
  } catch (...) {
    Logger::e(std::current_exception(), "Could not read the launch wait preference", kTag);
    co_return holdPlan({.lazyBoxNames = {}, .waits = override});
  }

  auto bulletStore = InstalledBulletStoreLaunch::get();
  bool bulletLazy = bulletStore->bulletBoxOpensLazily();
  auto lazy = InstalledDriftMirrorHooks::get()->lazyHiveBoxNamesAtLaunch();
  if (bulletLazy) lazy.insert(kBulletBox);

  if (unfinished >= 2) {
    if ((remembered || !lazy.empty()) && !state().fallbackLogged) {
      state().fallbackLogged = true;
      nlohmann::ordered_json fields;
      fields["unfinished_waits"] = unfinished;
      fields["lazy_box_count"] = lazy.size();
      rt::unawaited(logEventToRizizerodado("local_stores_wait_fallback", std::move(fields),
                                           RizizerodadoLogLevel::WARNING));
    }
    bulletStore->markBulletLazyLaunchFellBack();
    co_return holdPlan({.lazyBoxNames = {}, .waits = override});
  }
  if (bulletLazy) bulletStore->startReadingSavedBulletIndex();
  bool waits = override || remembered || !lazy.empty();
  co_return holdPlan({.lazyBoxNames = std::move(lazy), .waits = waits});
}

rt::Future<void> settleLocalStoresForSession() {
  auto opened = HiveInitializer::instance()->openCompleted();
  co_await opened;
  auto drift = InstalledDriftMirrorHooks::get();
  std::vector<rt::Future<void>> both;
  both.push_back(drift->settleLazyHiveBoxesForSession());
  both.push_back(InstalledBulletStoreLaunch::get()->settleBulletBoxForSession(
      [drift] { return drift->triggerDriftFullRead(kBulletBox); }));
  auto all = rt::wait(std::move(both));
  co_await all;
}

rt::Future<void> rememberWaitForLocalStoresAtLaunch() {
  try {
    auto obtain = sharedPreferences();
    auto defaults = co_await obtain;
    bool flag = isFeatureFlagOn(kWaitFlag);
    if (defaults->getBool(kWaitForLocalStoresAtLaunchKey) != flag) defaults->setBool(kWaitForLocalStoresAtLaunchKey, flag);
    if (defaults->contains(kUnfinishedLocalStoresWaitsKey)) defaults->remove(kUnfinishedLocalStoresWaitsKey);
  } catch (...) {
    Logger::e(std::current_exception(), "Could not store the launch wait preference", kTag);
  }
}

rt::Future<void> recordUnfinishedLocalStoresWait() {
  try {
    auto obtain = sharedPreferences();
    auto defaults = co_await obtain;
    defaults->setInt(kUnfinishedLocalStoresWaitsKey, defaults->getInt(kUnfinishedLocalStoresWaitsKey).value_or(0) + 1);
  } catch (...) {
    Logger::e(std::current_exception(), "Could not count an unfinished launch wait", kTag);
  }
}

nlohmann::ordered_json localStoresLaunchReport() {
  nlohmann::ordered_json report;
  auto& plan = state().plan;
  report["waits_for_local_stores"] = plan ? nlohmann::ordered_json(plan->waits) : nlohmann::ordered_json(nullptr);
  report["lazy_box_count"] = plan ? nlohmann::ordered_json(plan->lazyBoxNames.size()) : nlohmann::ordered_json(nullptr);
  return report;
}

void logLocalStoresWaited(rt::Duration duration, bool accountStoresOpen) {
  nlohmann::ordered_json fields;
  fields["wait_ms"] = duration.inMilliseconds();
  fields["account_stores_open"] = accountStoresOpen;
  auto report = localStoresLaunchReport();  // items() does not keep a temporary alive
  for (auto& [key, value] : report.items()) fields[key] = value;
  rt::unawaited(logEventToRizizerodado("local_stores_waited", std::move(fields), RizizerodadoLogLevel::INFO));
}

bool LocalStoresLaunchGate::shouldWait() const {
  auto& plan = state().plan;
  return plan ? plan->waits : !haveLocalStoresSettled();
}

bool LocalStoresLaunchGate::areAccountStoresOpen() const {
  return isSettingsBoxOpen() && InstalledHiveBoxAccess::get()->isBoxOpen(kPetBox);
}

rt::Future<void> LocalStoresLaunchGate::rememberFlag() const {
  std::vector<rt::Future<void>> both;
  both.push_back(rememberWaitForLocalStoresAtLaunch());
  both.push_back(InstalledBulletStoreLaunch::get()->rememberBulletLazyOpenFlag());
  return rt::wait(std::move(both));
}

void resetLocalStoresGateForTesting() { state() = GateState{}; }

namespace {

// The box initializer's launch neighbours with the settlement signal plugged in; the rest stays as installed.
class GateLaunchNeighbours final : public HiveLaunchNeighbours {
 public:
  explicit GateLaunchNeighbours(std::shared_ptr<HiveLaunchNeighbours> rest) : _rest(std::move(rest)) {}
  rt::Future<void> localStoresSettled() override { return direra::localStoresSettled(); }
  std::optional<nlohmann::ordered_json> openFilesSnapshot() override { return _rest->openFilesSnapshot(); }
  std::string attributionDeviceId() override { return _rest->attributionDeviceId(); }
  int unreadMailCountToday() override { return _rest->unreadMailCountToday(); }
  int unclaimedReferralCount() override { return _rest->unclaimedReferralCount(); }

 private:
  std::shared_ptr<HiveLaunchNeighbours> _rest;
};

}  // namespace

void installLocalStoresLaunchNeighbours() {
  auto current = InstalledHiveLaunchNeighbours::get();
  if (std::dynamic_pointer_cast<GateLaunchNeighbours>(current)) return;
  InstalledHiveLaunchNeighbours::set(std::make_shared<GateLaunchNeighbours>(std::move(current)));
}

}  // namespace direra
