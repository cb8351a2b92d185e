#include "lib/data/sql/drift_rollout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "lib/data/sql/drift_actual_state_store.h"
#include "lib/data/sql/neighbours/preferences_store.h"
#include "lib/data/sql/neighbours/remote_config_document.h"
#include "lib/logging/log.h"
#include "lib/util/random.h"
#include "platform/foundation/json_reading.h"

namespace direra {

namespace {

constexpr DriftBoxMigrationState kAllStates[] = {DriftBoxMigrationState::off, DriftBoxMigrationState::mirrored,
                                                 DriftBoxMigrationState::driftRead,
                                                 DriftBoxMigrationState::driftWritePrimary};

using Json = nlohmann::json;

// Thrown inside a box entry's reader: the entry is skipped.
struct WrongBoxField {};

template <class Fail>
std::optional<double> readReal(const Json& obj, const char* key, Fail fail) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return std::nullopt;
  if (!it->is_number()) fail(key);
  return it->get<double>();
}

int64_t truncateToInt(const Json& number) {
  if (number.is_number_integer()) return number.get<int64_t>();
  double d = std::trunc(number.get<double>());
  if (!(d == d)) return 0;
  constexpr double lo = static_cast<double>(std::numeric_limits<int64_t>::min());
  constexpr double hi = static_cast<double>(std::numeric_limits<int64_t>::max());
  return static_cast<int64_t>(std::clamp(d, lo, hi));
}

template <class Fail>
std::optional<int64_t> readInt(const Json& obj, const char* key, Fail fail) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return std::nullopt;
  if (!it->is_number()) fail(key);
  return truncateToInt(*it);
}

template <class Fail>
std::optional<bool> readBool(const Json& obj, const char* key, Fail fail) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return std::nullopt;
  if (!it->is_boolean()) fail(key);
  return it->get<bool>();
}

template <class Fail>
std::optional<std::string> readText(const Json& obj, const char* key, Fail fail) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) fail(key);
  return it->get<std::string>();
}

// A box entry, or none when it must be skipped.
std::optional<DriftMigrationBoxConfig> readBox(const Json& entry) {
  if (!entry.is_object()) return std::nullopt;
  auto fail = [](const char*) { throw WrongBoxField{}; };
  try {
    DriftMigrationBoxConfig box;
    box.targetState = readText(entry, "targetState", fail);
    box.employeeTargetState = readText(entry, "employeeTargetState", fail);
    box.rolloutPercent = readReal(entry, "rolloutPercent", fail);
    box.employeeOnly = readBool(entry, "employeeOnly", fail);
    box.nextState = readText(entry, "nextState", fail);
    box.nextRolloutPercent = readReal(entry, "nextRolloutPercent", fail);
    auto builds = entry.find("minBuildByState");
    if (builds != entry.end() && !builds->is_null()) {
      if (!builds->is_object()) fail("minBuildByState");
      std::map<std::string, int64_t> minimums;
      for (auto state : {DriftBoxMigrationState::driftRead, DriftBoxMigrationState::driftWritePrimary}) {
        std::string name(driftBoxMigrationStateName(state));
        if (auto v = readInt(*builds, name.c_str(), fail)) minimums[name] = *v;
      }
      box.minBuildByState = std::move(minimums);
    }
    return box;
  } catch (const WrongBoxField&) {
    return std::nullopt;
  }
}

template <class T>
Json orNull(const std::optional<T>& v) {
  return v ? Json(*v) : Json(nullptr);
}

}  // namespace

std::string_view driftBoxMigrationStateName(DriftBoxMigrationState state) {
  switch (state) {
    case DriftBoxMigrationState::off:
      return "off";
    case DriftBoxMigrationState::mirrored:
      return "mirrored";
    case DriftBoxMigrationState::driftRead:
      return "driftRead";
    case DriftBoxMigrationState::driftWritePrimary:
      return "driftWritePrimary";
  }
  return "off";
}

std::optional<DriftBoxMigrationState> maybeDriftBoxMigrationStateFromConfigName(std::optional<std::string_view> name) {
  if (!name) return std::nullopt;
  for (auto state : kAllStates) {
    if (driftBoxMigrationStateName(state) == *name) return state;
  }
  return std::nullopt;
}

nlohmann::ordered_json DriftMigrationBoxConfig::toJson() const {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["targetState"] = orNull(targetState);
  json["employeeTargetState"] = orNull(employeeTargetState);
  json["rolloutPercent"] = orNull(rolloutPercent);
  json["employeeOnly"] = orNull(employeeOnly);
  json["nextState"] = orNull(nextState);
  json["nextRolloutPercent"] = orNull(nextRolloutPercent);
  if (minBuildByState) {
    nlohmann::ordered_json builds = nlohmann::ordered_json::object();
    for (const auto& [state, build] : *minBuildByState) builds[state] = build;
    json["minBuildByState"] = std::move(builds);
  } else {
    json["minBuildByState"] = nullptr;
  }
  return json;
}

nlohmann::ordered_json DriftMigrationConfig::toJson() const {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["hiveHydrationSampleRate"] = orNull(hiveHydrationSampleRate);
  json["isDriftMigrationEnabled"] = orNull(isDriftMigrationEnabled);
  json["driftSessionInfoSampleRate"] = orNull(driftSessionInfoSampleRate);
  json["driftHydrationSampleRate"] = orNull(driftHydrationSampleRate);
  json["driftVacuumFreelistThresholdPages"] = orNull(driftVacuumFreelistThresholdPages);
  json["driftLazyDecode"] = orNull(driftLazyDecode);
  json["hiveLazyOpen"] = orNull(hiveLazyOpen);
  json["driftFileWriteJournal"] = orNull(driftFileWriteJournal);
  json["driftReadPoolSize"] = orNull(driftReadPoolSize);
  if (boxes) {
    nlohmann::ordered_json byName = nlohmann::ordered_json::object();
    for (const auto& [name, box] : *boxes) byName[name] = box.toJson();
    json["boxes"] = std::move(byName);
  } else {
    json["boxes"] = nullptr;
  }
  return json;
}

DriftMigrationConfig DriftMigrationConfig::fromJson(const nlohmann::json& json) {
  if (!json.is_object()) throw DriftMigrationConfigFormatError("the migration configuration is not a JSON object");
  auto fail = [](const char* key) {
    throw DriftMigrationConfigFormatError(std::string("the migration configuration's \"") + key +
                                          "\" has the wrong type");
  };
  DriftMigrationConfig config;
  config.hiveHydrationSampleRate = readReal(json, "hiveHydrationSampleRate", fail);
  config.isDriftMigrationEnabled = readBool(json, "isDriftMigrationEnabled", fail);
  config.driftSessionInfoSampleRate = readReal(json, "driftSessionInfoSampleRate", fail);
  config.driftHydrationSampleRate = readReal(json, "driftHydrationSampleRate", fail);
  config.driftVacuumFreelistThresholdPages = readInt(json, "driftVacuumFreelistThresholdPages", fail);
  config.driftLazyDecode = readBool(json, "driftLazyDecode", fail);
  config.hiveLazyOpen = readBool(json, "hiveLazyOpen", fail);
  config.driftFileWriteJournal = readBool(json, "driftFileWriteJournal", fail);
  config.driftReadPoolSize = readInt(json, "driftReadPoolSize", fail);
  if (auto boxes = json.find("boxes"); boxes != json.end() && boxes->is_object()) {
    std::map<std::string, DriftMigrationBoxConfig> byName;
    for (const auto& [name, entry] : boxes->items()) {
      if (auto box = readBox(entry)) byName[name] = std::move(*box);
    }
    config.boxes = std::move(byName);
  }
  return config;
}

int driftMigrationRolloutBucket(std::string_view accountId) {
  return static_cast<int>(stableStringHash("drift_migration:" + std::string(accountId)) % 100u);
}

int driftMigrationNextRolloutBucket(std::string_view accountId, std::string_view boxName) {
  return static_cast<int>(
      stableStringHash("drift_migration_next:" + std::string(boxName) + ":" + std::string(accountId)) % 100u);
}

namespace {

DriftDesiredBoxState answer(DriftBoxMigrationState state) { return {state, false}; }
constexpr DriftDesiredBoxState kNoAnswer{};

DriftDesiredBoxState resolveBeforeBuildGate(std::string_view accountId, std::string_view boxName,
                                            const std::optional<DriftMigrationConfig>& config,
                                            std::optional<bool> isEmployee) {
  using S = DriftBoxMigrationState;
  if (!config) return kNoAnswer;
  if (config->isDriftMigrationEnabled != true) return answer(S::off);
  if (!config->boxes) return answer(S::off);
  auto found = config->boxes->find(std::string(boxName));
  if (found == config->boxes->end()) return answer(S::off);
  const DriftMigrationBoxConfig& box = found->second;

  if (box.employeeTargetState) {
    if (*box.employeeTargetState == "off" && box.targetState == "off") return answer(S::off);
    if (!isEmployee) return kNoAnswer;
    if (*isEmployee) {
      auto staffState = maybeDriftBoxMigrationStateFromConfigName(*box.employeeTargetState);
      return staffState ? answer(*staffState) : kNoAnswer;
    }
  }
  auto target = maybeDriftBoxMigrationStateFromConfigName(box.targetState);
  if (!target) return kNoAnswer;
  if (*target == S::off) return answer(S::off);
  if (isEmployee == true) return answer(*target);
  if (box.employeeOnly.value_or(true)) return isEmployee ? answer(S::off) : kNoAnswer;
  if (accountId.empty()) return kNoAnswer;
  if (driftMigrationRolloutBucket(accountId) >= box.rolloutPercent.value_or(0)) return answer(S::off);
  S state = *target;
  if (box.nextState) {
    auto next = maybeDriftBoxMigrationStateFromConfigName(*box.nextState);
    if (!next) return kNoAnswer;
    if (driftMigrationNextRolloutBucket(accountId, boxName) < box.nextRolloutPercent.value_or(0)) {
      if (!isEmployee) return kNoAnswer;
      state = *next;
    }
  }
  return answer(std::min(state, S::driftWritePrimary));
}

}  // namespace

DriftDesiredBoxState resolveDesiredDriftBoxState(std::string_view accountId, std::string_view boxName,
                                                 std::optional<int64_t> buildNumber,
                                                 const std::optional<DriftMigrationConfig>& config,
                                                 std::optional<bool> isEmployee) {
  using S = DriftBoxMigrationState;
  DriftDesiredBoxState before = resolveBeforeBuildGate(accountId, boxName, config, isEmployee);
  if (!before.state || *before.state < S::driftRead) return before;
  const auto& box = config->boxes->at(std::string(boxName));
  if (!box.minBuildByState) return before;
  S passed = S::mirrored;
  for (auto state : {S::driftRead, S::driftWritePrimary}) {
    if (state > *before.state) break;
    auto minimum = box.minBuildByState->find(std::string(driftBoxMigrationStateName(state)));
    if (minimum != box.minBuildByState->end()) {
      if (!buildNumber) return kNoAnswer;
      if (*buildNumber < minimum->second) break;
    }
    passed = state;
  }
  return {passed, passed != *before.state};
}

rt::Future<std::optional<DriftMigrationConfig>> getDriftMigrationConfigFromFirestore() {
  auto data = co_await getRemoteConfigDocument(kRemoteConfigCollection, kDriftMigrationConfigDocument,
                                               kDriftMigrationConfigLogTag);
  if (!data) co_return std::nullopt;
  try {
    co_return DriftMigrationConfig::fromJson(*data);
  } catch (...) {
    Logger::e(std::current_exception(), "Failed to read the drift migration config document", kDriftMigrationConfigLogTag);
  }
  co_return std::nullopt;
}

rt::Future<void> writeDriftMigrationConfig(DriftMigrationConfig config) {
  auto prefs = co_await sharedPreferences();
  prefs->setString(kDriftMigrationConfigKey, config.toJson().dump());
}

rt::Future<std::optional<DriftMigrationConfig>> readDriftMigrationConfig() {
  auto prefs = co_await sharedPreferences();
  auto text = prefs->getString(kDriftMigrationConfigKey);
  if (!text) co_return std::nullopt;
  try {
    co_return DriftMigrationConfig::fromJson(foundation::parseJson(*text));
  } catch (...) {
    Logger::e(std::current_exception(), "Failed to parse stored drift migration config", kDriftMigrationConfigLogTag);
  }
  co_return std::nullopt;
}

rt::Future<void> maybeUpdateDriftMigrationConfig() {
  try {
    auto config = co_await getDriftMigrationConfigFromFirestore();
    if (config) co_await writeDriftMigrationConfig(std::move(*config));
  } catch (...) {
    Logger::e(std::current_exception(), "Error in updating drift migration config", kDriftMigrationConfigLogTag);
  }
}

}  // namespace direra
