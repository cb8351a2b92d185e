#include "lib/data/sql/drift_actual_state_store.h"

#include "lib/data/sql/neighbours/preferences_store.h"
#include "lib/util/datetime.h"
#include "platform/foundation/json_reading.h"

namespace direra {

namespace {

using OJson = nlohmann::ordered_json;
using Prefs = os::UserDefaults;

// The stored JSON object under `key`, or none for no text, text that is not JSON, or another JSON value.
std::optional<OJson> storedObject(const Prefs& prefs, const char* key) {
  auto text = prefs.getString(key);
  if (!text) return std::nullopt;
  auto json = foundation::parseJsonOrDiscarded<OJson>(*text);
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  return json;
}

// The entries whose values are of type T, in stored order.
template <class T>
DriftBoxMap<T> readJsonMapFrom(const Prefs& prefs, const char* key) {
  DriftBoxMap<T> map;
  auto json = storedObject(prefs, key);
  if (!json) return map;
  for (const auto& [box, value] : json->items()) {
    if constexpr (std::is_same_v<T, std::string>) {
      if (value.is_string()) map[box] = value.template get<std::string>();
    } else if constexpr (std::is_same_v<T, int64_t>) {
      if (value.is_number_integer()) map[box] = value.template get<int64_t>();
    } else {
      map[box] = value;
    }
  }
  return map;
}

// Text values by state name; a name that is no state reads as off.
DriftBoxMap<DriftBoxMigrationState> readStateMapFrom(const Prefs& prefs, const char* key) {
  DriftBoxMap<DriftBoxMigrationState> states;
  for (const auto& [box, name] : readJsonMapFrom<std::string>(prefs, key)) {
    states[box] = maybeDriftBoxMigrationStateFromConfigName(name).value_or(DriftBoxMigrationState::off);
  }
  return states;
}

DriftBoxMap<DriftStaleMark> decodeStaleMarksFrom(const Prefs& prefs) {
  DriftBoxMap<DriftStaleMark> marks;
  for (const auto& [box, name] : readJsonMapFrom<std::string>(prefs, kDriftStaleMarksKey)) {
    if (auto mark = driftStaleMarkFromName(name)) marks[box] = *mark;
  }
  return marks;
}

template <class V, class Encode>
void writeJsonMapTo(Prefs& prefs, const char* key, const DriftBoxMap<V>& map, Encode encode) {
  OJson json = OJson::object();
  for (const auto& [box, value] : map) json[box] = encode(value);
  prefs.setString(key, json.dump());
}

auto asIs = [](const auto& v) { return OJson(v); };
auto stateName = [](DriftBoxMigrationState s) { return OJson(std::string(driftBoxMigrationStateName(s))); };
auto markName = [](DriftStaleMark m) { return OJson(std::string(driftStaleMarkName(m))); };

int64_t nowMs() { return getCurrentTime().millisecondsSinceEpoch(); }

rt::Future<void> updateDriftStaleMarks(std::function<void(DriftBoxMap<DriftStaleMark>&)> update) {
  auto prefs = co_await sharedPreferences();
  auto marks = decodeStaleMarksFrom(*prefs);
  update(marks);
  writeJsonMapTo(*prefs, kDriftStaleMarksKey, marks, markName);
}

template <class T>
rt::Future<DriftBoxMap<T>> readJsonMap(const char* key) {
  auto prefs = co_await sharedPreferences();
  co_return readJsonMapFrom<T>(*prefs, key);
}

template <class T>
rt::Future<void> writeJsonMap(const char* key, DriftBoxMap<T> map) {
  auto prefs = co_await sharedPreferences();
  writeJsonMapTo(*prefs, key, map, asIs);
}

template <class T>
rt::Future<void> updateJsonMap(const char* key, std::function<void(DriftBoxMap<T>&)> update) {
  auto prefs = co_await sharedPreferences();
  auto map = readJsonMapFrom<T>(*prefs, key);
  update(map);
  writeJsonMapTo(*prefs, key, map, asIs);
}

rt::Future<void> removeKey(const char* key) {
  auto prefs = co_await sharedPreferences();
  prefs->remove(key);
}

}  // namespace

std::string_view driftStaleMarkName(DriftStaleMark mark) {
  return mark == DriftStaleMark::driftStale ? "driftStale" : "hiveStale";
}

std::optional<DriftStaleMark> driftStaleMarkFromName(std::string_view name) {
  if (name == "driftStale") return DriftStaleMark::driftStale;
  if (name == "hiveStale") return DriftStaleMark::hiveStale;
  return std::nullopt;
}

rt::Future<DriftBoxMap<DriftStaleMark>> readDriftStaleMarks() {
  auto prefs = co_await sharedPreferences();
  co_return decodeStaleMarksFrom(*prefs);
}

rt::Future<void> writeDriftStaleMark(std::string box, DriftStaleMark mark) {
  return updateDriftStaleMarks([box, mark](DriftBoxMap<DriftStaleMark>& marks) { marks[box] = mark; });
}

rt::Future<void> clearDriftStaleMark(std::string box, std::optional<DriftStaleMark> onlyIf) {
  return updateDriftStaleMarks([box, onlyIf](DriftBoxMap<DriftStaleMark>& marks) {
    auto it = marks.find(box);
    if (it == marks.end()) return;
    if (onlyIf && it->second != *onlyIf) return;
    marks.erase(it);
  });
}

rt::Future<void> markDriftStaleUnlessHiveStale(std::string box) {
  return updateDriftStaleMarks([box](DriftBoxMap<DriftStaleMark>& marks) {
    auto it = marks.find(box);
    if (it != marks.end() && it->second == DriftStaleMark::hiveStale) return;
    marks[box] = DriftStaleMark::driftStale;
  });
}

rt::Future<void> clearAllDriftStaleMarks() { return removeKey(kDriftStaleMarksKey); }

rt::Future<void> markActiveDriftBoxesDriftStale() {
  auto prefs = co_await sharedPreferences();
  DriftBoxMap<DriftStaleMark> marks;
  for (const auto& [box, state] : readStateMapFrom(*prefs, kDriftActualStatesKey)) {
    if (state != DriftBoxMigrationState::off) marks[box] = DriftStaleMark::driftStale;
  }
  writeJsonMapTo(*prefs, kDriftStaleMarksKey, marks, markName);
}

rt::Future<DriftBoxMap<DriftBoxMigrationState>> readDriftActualStates() {
  auto prefs = co_await sharedPreferences();
  co_return readStateMapFrom(*prefs, kDriftActualStatesKey);
}

rt::Future<void> writeDriftActualStates(DriftBoxMap<DriftBoxMigrationState> states) {
  auto prefs = co_await sharedPreferences();
  DriftBoxMap<DriftBoxMigrationState> active;
  for (const auto& [box, state] : states) {
    if (state != DriftBoxMigrationState::off) active[box] = state;
  }
  writeJsonMapTo(*prefs, kDriftActualStatesKey, active, stateName);
}

rt::Future<DriftBoxMap<DriftBoxMigrationState>> readDriftDebugOverrides() {
  auto prefs = co_await sharedPreferences();
  co_return readStateMapFrom(*prefs, kDriftDebugOverridesKey);
}

rt::Future<void> setDriftDebugOverride(std::string box, std::optional<DriftBoxMigrationState> state) {
  auto prefs = co_await sharedPreferences();
  auto overrides = readStateMapFrom(*prefs, kDriftDebugOverridesKey);
  if (state) {
    overrides[box] = *state;
  } else {
    overrides.erase(box);
  }
  writeJsonMapTo(*prefs, kDriftDebugOverridesKey, overrides, stateName);
}

rt::Future<void> clearDriftDebugOverrides() { return removeKey(kDriftDebugOverridesKey); }

rt::Future<std::optional<int64_t>> readDriftDebugReadPoolSize() {
  auto prefs = co_await sharedPreferences();
  co_return prefs->getInt(kDriftDebugReadPoolSizeKey);
}

rt::Future<void> setDriftDebugReadPoolSize(std::optional<int64_t> size) {
  auto prefs = co_await sharedPreferences();
  if (size) {
    prefs->setInt(kDriftDebugReadPoolSizeKey, *size);
  } else {
    prefs->remove(kDriftDebugReadPoolSizeKey);
  }
}

rt::Future<DriftBoxMap<std::string>> readDriftQuarantine() { return readJsonMap<std::string>(kDriftQuarantineKey); }
rt::Future<void> writeDriftQuarantine(DriftBoxMap<std::string> quarantine) {
  return writeJsonMap<std::string>(kDriftQuarantineKey, std::move(quarantine));
}
rt::Future<void> updateDriftQuarantine(std::function<void(DriftBoxMap<std::string>&)> update) {
  return updateJsonMap<std::string>(kDriftQuarantineKey, std::move(update));
}

rt::Future<DriftBoxMap<int64_t>> readDriftBackfillStrikes() { return readJsonMap<int64_t>(kDriftBackfillStrikesKey); }
rt::Future<void> writeDriftBackfillStrikes(DriftBoxMap<int64_t> strikes) {
  return writeJsonMap<int64_t>(kDriftBackfillStrikesKey, std::move(strikes));
}
rt::Future<void> updateDriftBackfillStrikes(std::function<void(DriftBoxMap<int64_t>&)> update) {
  return updateJsonMap<int64_t>(kDriftBackfillStrikesKey, std::move(update));
}

rt::Future<DriftBoxMap<std::string>> readDriftParityMismatchBuilds() {
  return readJsonMap<std::string>(kDriftParityMismatchBuildsKey);
}
rt::Future<void> writeDriftParityMismatchBuilds(DriftBoxMap<std::string> builds) {
  return writeJsonMap<std::string>(kDriftParityMismatchBuildsKey, std::move(builds));
}
rt::Future<void> updateDriftParityMismatchBuilds(std::function<void(DriftBoxMap<std::string>&)> update) {
  return updateJsonMap<std::string>(kDriftParityMismatchBuildsKey, std::move(update));
}

rt::Future<void> markDriftRestoreHealPending(std::string source) {
  co_await markActiveDriftBoxesDriftStale();
  auto prefs = co_await sharedPreferences();
  prefs->setBool(kDriftRestoreHealPendingKey, true);
  OJson marker = OJson::object();
  marker["source"] = source;
  marker["marked_at_ms"] = nowMs();
  prefs->setString(kDriftRestoreHealMarkerKey, marker.dump());
}

rt::Future<bool> readDriftRestoreHealPending() {
  auto prefs = co_await sharedPreferences();
  co_return prefs->getBool(kDriftRestoreHealPendingKey).value_or(false);
}

rt::Future<std::optional<DriftRestoreHealMarker>> readDriftRestoreHealMarker() {
  auto prefs = co_await sharedPreferences();
  auto json = storedObject(*prefs, kDriftRestoreHealMarkerKey);
  if (!json) co_return std::nullopt;
  auto source = json->find("source");
  auto markedAt = json->find("marked_at_ms");
  if (source == json->end() || !source->is_string() || markedAt == json->end() || !markedAt->is_number_integer()) {
    co_return std::nullopt;
  }
  co_return DriftRestoreHealMarker{markedAt->get<int64_t>(), source->get<std::string>()};
}

rt::Future<void> clearDriftRestoreHealPending() {
  auto prefs = co_await sharedPreferences();
  prefs->remove(kDriftRestoreHealPendingKey);
  prefs->remove(kDriftRestoreHealMarkerKey);
}

rt::Future<void> markDriftCorruptStoreResetPending(std::string operation, int64_t resultCode) {
  auto prefs = co_await sharedPreferences();
  OJson record = OJson::object();
  record["result_code"] = resultCode;
  record["operation"] = operation;
  record["marked_at_ms"] = nowMs();
  prefs->setString(kDriftCorruptStoreResetKey, record.dump());
}

rt::Future<std::optional<DriftCorruptStoreResetRecord>> readDriftCorruptStoreResetPending() {
  auto prefs = co_await sharedPreferences();
  // Presence alone means pending: whatever is stored there, even in another type.
  if (!prefs->contains(kDriftCorruptStoreResetKey)) co_return std::nullopt;
  DriftCorruptStoreResetRecord record;
  if (auto json = storedObject(*prefs, kDriftCorruptStoreResetKey)) {
    if (auto it = json->find("result_code"); it != json->end() && it->is_number_integer()) {
      record.resultCode = it->get<int64_t>();
    }
    if (auto it = json->find("operation"); it != json->end() && it->is_string()) {
      record.operation = it->get<std::string>();
    }
    if (auto it = json->find("marked_at_ms"); it != json->end() && it->is_number_integer()) {
      record.markedAtMs = it->get<int64_t>();
    }
  }
  co_return record;
}

rt::Future<void> clearDriftCorruptStoreResetPending() { return removeKey(kDriftCorruptStoreResetKey); }

rt::Future<std::optional<std::string>> readDriftCorruptStoreResetBuild() {
  auto prefs = co_await sharedPreferences();
  co_return prefs->getString(kDriftCorruptStoreResetBuildKey);
}

rt::Future<void> writeDriftCorruptStoreResetBuild(std::string build) {
  auto prefs = co_await sharedPreferences();
  prefs->setString(kDriftCorruptStoreResetBuildKey, build);
}

rt::Future<int64_t> readDriftPreBackupSkipReports() {
  auto prefs = co_await sharedPreferences();
  co_return prefs->getInt(kDriftPreBackupSkipReportsKey).value_or(0);
}

rt::Future<void> writeDriftPreBackupSkipReports(int64_t count) {
  auto prefs = co_await sharedPreferences();
  prefs->setInt(kDriftPreBackupSkipReportsKey, count);
}

}  // namespace direra
