#include "lib/data/hive/hive_corruption.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "lib/data/hive/hive_initializer.h"
#include "lib/data/hive/hive_neighbours.h"
#include "lib/data/hive/hive_reports.h"
#include "lib/data/marlune/marlune_data_storage_registry.h"
#include "lib/data/marlune/neighbours/marlune_side_hooks.h"
#include "lib/data/sql/neighbours/preferences_store.h"
#include "lib/logging/log.h"
#include "lib/model/settings/direra_settings_manager.h"
#include "lib/model/settings/settings_boxes.h"
#include "lib/server/neighbours/account_id.h"
#include "lib/server/neighbours/analytics.h"
#include "platform/foundation/json_reading.h"
#include "platform/runtime/timer.h"

namespace direra {

namespace {

constexpr const char* kMetadataKey = "hive_metadata";
constexpr const char* kTag = "hiveCorruptionCheck";

using Json = nlohmann::ordered_json;

Json dateJson(const std::optional<MarluneDate>& d) { return d ? Json(d->toDateString()) : Json(); }
Json textJson(const std::optional<std::string>& t) { return t ? Json(*t) : Json(); }

std::optional<MarluneDate> readDate(const Json& json, const char* key) {
  auto it = json.find(key);
  if (it == json.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw std::invalid_argument(std::string("\"") + key + "\" is not a date text");
  auto day = MarluneDate::tryFromDateString(it->get<std::string>());
  if (!day) throw std::invalid_argument(std::string("\"") + key + "\" is not a date text");
  return day;
}

std::optional<std::string> readText(const Json& json, const char* key) {
  auto it = json.find(key);
  if (it == json.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw std::invalid_argument(std::string("\"") + key + "\" is not a text");
  return it->get<std::string>();
}

int64_t readCount(const Json& json, const char* key, bool required) {
  auto it = json.find(key);
  if (it == json.end() || it->is_null()) {
    if (required) throw std::invalid_argument(std::string("\"") + key + "\" is missing");
    return 0;
  }
  if (!it->is_number()) throw std::invalid_argument(std::string("\"") + key + "\" is not a number");
  return static_cast<int64_t>(std::trunc(it->get<double>()));
}

bool& undecodableReported() {
  static bool reported = false;
  return reported;
}

// The raw stored value as text, for reports; none when the box is closed or the key absent.
Json rawSetting(std::string_view boxName, const std::string& key, bool listLength = false) {
  auto box = std::dynamic_pointer_cast<boxstore::Box>(HiveInitializer::instance()->openBoxNamed(std::string(boxName)));
  if (!box) return nullptr;
  const boxstore::Value* v = box->find(key);
  if (!v || v->isNull()) return nullptr;
  if (listLength) return v->kind() == boxstore::Value::Kind::list ? Json(v->asList().size()) : Json();
  switch (v->kind()) {
    case boxstore::Value::Kind::text:
      return v->asString();
    case boxstore::Value::Kind::integer:
      return std::to_string(v->asInt());
    default:
      return v->toString();
  }
}

Json rowsIn(const std::string& boxName) {
  auto length = HiveInitializer::instance()->hiveLengthOf(boxName);
  return length ? Json(*length) : Json();
}

std::string joinNames(const std::vector<std::string>& names, const std::string& separator) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) out += (i ? separator : "") + names[i];
  return out;
}

bool nonEmpty(const std::optional<std::string>& t) { return t && !t->empty(); }

bool timeCapsuleNeedsRestore(TimeCapsuleEdition edition, const CurrentHiveMetadata& current,
                             const HiveMetadata& saved) {
  auto savedText = saved.timeCapsuleText(edition);
  auto savedAccount = saved.timeCapsuleAccountId(edition);
  if (!savedText || !nonEmpty(savedAccount) || *savedAccount != current.accountId) return false;
  auto sources = InstalledHiveDataSources::get();
  auto savedCapsule = sources->decodeTimeCapsule(*savedText);
  if (!savedCapsule.sealed) return false;
  auto currentCapsule = sources->decodeTimeCapsule(current.metadata.timeCapsuleText(edition).value_or(""));
  if (!currentCapsule.sealed) return true;
  return savedCapsule.opened && !currentCapsule.opened;
}

rt::Future<void> restorePermanentSettingsIfNeeded(CurrentHiveMetadata current, HiveMetadata saved) {
  auto sources = InstalledHiveDataSources::get();
  std::vector<std::string> restored;
  const auto& now = current.metadata;
  if (saved.joinDate && saved.joinDate != now.joinDate) {
    auto save = sources->saveJoinDate(*saved.joinDate);
    co_await save;
    restored.push_back("joinDate");
  }
  if (nonEmpty(saved.joinBuildNum) &&
      saved.joinBuildNum != (nonEmpty(now.joinBuildNum) ? now.joinBuildNum : std::nullopt)) {
    auto save = sources->saveJoinBuildNum(*saved.joinBuildNum);
    co_await save;
    restored.push_back("joinBuildNum");
  }
  if (saved.nuxVersion != 0 && saved.nuxVersion != now.nuxVersion) {
    auto save = sources->saveNuxVersion(saved.nuxVersion);
    co_await save;
    restored.push_back("nuxVersion");
  }
  for (auto edition : kTimeCapsuleEditions) {
    if (!timeCapsuleNeedsRestore(edition, current, saved)) continue;
    auto save = sources->saveTimeCapsuleText(timeCapsuleSettingKey(edition), *saved.timeCapsuleText(edition));
    co_await save;
    restored.push_back(timeCapsuleSettingKey(edition));
  }
  if (!restored.empty()) {
    InstalledAnalytics::get()->logEvent("hive_corruption_restored_settings",
                                        {{"restored_settings", joinNames(restored, ", ")}});
  }
}

rt::Future<void> restoreRainbowStonesIfNeeded(HiveMetadata current, HiveMetadata saved) {
  int64_t difference = saved.numRainbowStones - current.numRainbowStones;
  if (difference <= 100000) co_return;
  auto save = InstalledHiveDataSources::get()->saveRainbowStones(saved.numRainbowStones);
  co_await save;
  InstalledAnalytics::get()->logEvent("hive_corruption_restored_rainbow_stones",
                                      {{"saved_stones", saved.numRainbowStones},
                                       {"current_stones", current.numRainbowStones},
                                       {"difference", difference}});
}

rt::Future<void> restoreUntimedQuestsClaimedStateIfNeeded() {
  auto sources = InstalledHiveDataSources::get();
  if (!sources->untimedQuestsClaimedState().empty()) co_return;
  std::map<std::string, int64_t> claimed;
  std::vector<std::string> names;
  std::vector<std::string> tiers;
  for (const auto& quest : sources->tieredSpecialQuests()) {
    int64_t tier = 0;
    for (size_t i = 0; i < quest.tierThresholds.size(); ++i) {
      if (quest.progress >= quest.tierThresholds[i]) tier = static_cast<int64_t>(i) + 1;
    }
    if (tier <= 0) continue;
    claimed[quest.name] = tier;
    names.push_back(quest.name);
    tiers.push_back(quest.name + ":" + std::to_string(tier));
  }
  if (claimed.empty()) co_return;
  auto save = sources->saveUntimedQuestsClaimedState(claimed);
  co_await save;
  InstalledAnalytics::get()->logEvent(
      "hive_corruption_restored_quest_state",
      {{"restored_quests", joinNames(names, ", ")}, {"restored_tiers", joinNames(tiers, ", ")}});
}

// A stored text that does not decode counts as absent; it is reported once per process.
rt::Future<std::optional<HiveMetadata>> readStoredMetadata() {
  auto prefs = sharedPreferences();
  auto defaults = co_await prefs;
  auto text = defaults->getString(kMetadataKey);
  if (!text) co_return std::nullopt;
  try {
    co_return HiveMetadata::fromJson(foundation::parseJson<Json>(*text));
  } catch (...) {
    if (!undecodableReported()) {
      undecodableReported() = true;
      Logger::e(std::current_exception(), "Stored hive metadata could not be decoded", kTag);
      rt::unawaited(logHiveCorruptionToRizizerodado("metadata_undecodable").catchError([](std::exception_ptr) {}));
    }
    co_return std::nullopt;
  }
}

rt::Future<void> refreshMetadata() {
  try {
    auto read = readStoredMetadata();
    auto stored = co_await read;
    auto current = constructMetadataFromHive().metadata;
    auto save = saveHiveMetadata(stored ? mergeHiveMetadata(*stored, current) : current);
    co_await save;
  } catch (...) {
    // The next tracked change refreshes again.
  }
}

// Debounce by generation rather than by cancelling: a timer may outlive the loop it was set on (tests).
uint64_t& refreshGeneration() {
  static uint64_t generation = 0;
  return generation;
}

class CorruptionMetadataHooks final : public HiveMetadataHooks {
 public:
  bool shouldResetMetadataForMarluneObjectType(std::type_index type) override {
    return direra::shouldResetMetadataForMarluneObjectType(type);
  }
  void resetHiveMetadata() override { direra::resetHiveMetadata(); }
};

}  // namespace

std::string timeCapsuleSettingKey(TimeCapsuleEdition edition) {
  return edition == TimeCapsuleEdition::september2026 ? "timeCapsule2026" : "timeCapsuleNewYears2027";
}

std::string toString(HiveCorruptionCheckSource source) {
  return source == HiveCorruptionCheckSource::coldStart ? "coldStart" : "foreground";
}

Json HiveMetadata::toJson() const {
  return {{"bird_pet_hatch_date", dateJson(birdPetHatchDate)},
          {"num_bullets", numBullets},
          {"num_tags", numTags},
          {"num_direra_days", numDireraDays},
          {"num_micropets", numMicropets},
          {"num_self_care_areas", numSelfCareAreas},
          {"num_rainbow_stones", numRainbowStones},
          {"inventory_size", inventorySize},
          {"nux_version", nuxVersion},
          {"join_date", dateJson(joinDate)},
          {"join_build_num", textJson(joinBuildNum)},
          {"time_capsule2026", textJson(timeCapsule2026)},
          {"time_capsule2026_account_id", textJson(timeCapsule2026AccountId)},
          {"time_capsule_new_years2027", textJson(timeCapsuleNewYears2027)},
          {"time_capsule_new_years2027_account_id", textJson(timeCapsuleNewYears2027AccountId)}};
}

HiveMetadata HiveMetadata::fromJson(const Json& json) {
  if (!json.is_object()) throw std::invalid_argument("hive metadata is not a map");
  HiveMetadata m;
  m.birdPetHatchDate = readDate(json, "bird_pet_hatch_date");
  m.numBullets = readCount(json, "num_bullets", true);
  m.numTags = readCount(json, "num_tags", true);
  m.numDireraDays = readCount(json, "num_direra_days", false);
  m.numMicropets = readCount(json, "num_micropets", true);
  m.numSelfCareAreas = readCount(json, "num_self_care_areas", false);
  m.numRainbowStones = readCount(json, "num_rainbow_stones", true);
  m.inventorySize = readCount(json, "inventory_size", true);
  m.nuxVersion = readCount(json, "nux_version", true);
  m.joinDate = readDate(json, "join_date");
  m.joinBuildNum = readText(json, "join_build_num");
  m.timeCapsule2026 = readText(json, "time_capsule2026");
  m.timeCapsule2026AccountId = readText(json, "time_capsule2026_account_id");
  m.timeCapsuleNewYears2027 = readText(json, "time_capsule_new_years2027");
  m.timeCapsuleNewYears2027AccountId = readText(json, "time_capsule_new_years2027_account_id");
  return m;
}

std::optional<std::string> HiveMetadata::timeCapsuleText(TimeCapsuleEdition edition) const {
  return edition == TimeCapsuleEdition::september2026 ? timeCapsule2026 : timeCapsuleNewYears2027;
}

std::optional<std::string> HiveMetadata::timeCapsuleAccountId(TimeCapsuleEdition edition) const {
  return edition == TimeCapsuleEdition::september2026 ? timeCapsule2026AccountId : timeCapsuleNewYears2027AccountId;
}

HiveMetadata HiveMetadata::withTimeCapsule(TimeCapsuleEdition edition, std::optional<std::string> accountId,
                                           std::optional<std::string> text) const {
  HiveMetadata copy = *this;
  if (edition == TimeCapsuleEdition::september2026) {
    copy.timeCapsule2026 = std::move(text);
    copy.timeCapsule2026AccountId = std::move(accountId);
  } else {
    copy.timeCapsuleNewYears2027 = std::move(text);
    copy.timeCapsuleNewYears2027AccountId = std::move(accountId);
  }
  return copy;
}

rt::Future<std::optional<HiveMetadata>> getHiveMetadata() { return readStoredMetadata(); }

rt::Future<void> saveHiveMetadata(HiveMetadata metadata) {
  auto prefs = sharedPreferences();
  auto defaults = co_await prefs;
  defaults->setString(kMetadataKey, metadata.toJson().dump());
}

rt::Future<void> deleteHiveMetadata() {
  auto prefs = sharedPreferences();
  auto defaults = co_await prefs;
  defaults->remove(kMetadataKey);
}

CurrentHiveMetadata constructMetadataFromHive() {
  auto sources = InstalledHiveDataSources::get();
  CurrentHiveMetadata out;
  out.accountId = getAccountIdSafely();
  HiveMetadata& m = out.metadata;
  m.birdPetHatchDate = sources->newestPetHatchDate();
  m.numBullets = sources->bulletCount();
  m.numTags = sources->cachedRecordCount("Tag");
  m.numDireraDays = sources->cachedRecordCount("DireraDay");
  m.numMicropets = sources->cachedRecordCount("Micropet");
  m.numSelfCareAreas = sources->cachedRecordCount("SelfCareArea");
  m.numRainbowStones = sources->rainbowStones();
  m.inventorySize = sources->inventorySize();
  m.nuxVersion = sources->nuxVersion();
  m.joinDate = sources->joinDate();
  auto build = sources->joinBuildNum();
  if (!build.empty()) m.joinBuildNum = build;
  for (auto edition : kTimeCapsuleEditions) {
    auto text = sources->timeCapsuleText(timeCapsuleSettingKey(edition));
    if (text.empty() || !sources->decodeTimeCapsule(text).sealed) continue;
    m = m.withTimeCapsule(edition, out.accountId, text);
  }
  return out;
}

bool countIndicatesCorruption(int64_t saved, int64_t current) {
  if (saved == 0) return false;
  if (saved < 20) return saved - current > 5;
  return static_cast<double>(current) / static_cast<double>(saved) < 0.75;
}

bool datesIndicateCorruption(const std::optional<MarluneDate>& saved, const std::optional<MarluneDate>& current) {
  if (!saved) return false;
  if (!current) return true;
  return std::abs(saved->differenceInDays(*current)) >= 5;
}

HiveCorruptionResult checkForCorruption(const HiveMetadata& current, const HiveMetadata& saved) {
  HiveCorruptionResult r;
  auto hit = [&](const char* name, Json savedValue, Json currentValue, Json third, bool settings) {
    r.discrepancies[name] = Json::array({std::move(savedValue), std::move(currentValue), std::move(third)});
    (settings ? r.settingsCorruption : r.marluneDataCorruption) = true;
  };
  auto counted = [&](const char* name, int64_t s, int64_t c, Json third, bool settings) {
    if (countIndicatesCorruption(s, c)) hit(name, s, c, std::move(third), settings);
  };
  if (datesIndicateCorruption(saved.birdPetHatchDate, current.birdPetHatchDate)) {
    hit("birdPetHatchDate", dateJson(saved.birdPetHatchDate), dateJson(current.birdPetHatchDate), rowsIn("birdPets"),
        false);
  }
  counted("numBullets", saved.numBullets, current.numBullets, rowsIn("bullet"), false);
  counted("numTags", saved.numTags, current.numTags, rowsIn("tag"), false);
  counted("numDireraDays", saved.numDireraDays, current.numDireraDays, rowsIn("day"), false);
  counted("numMicropets", saved.numMicropets, current.numMicropets, rowsIn("micropet"), false);
  counted("numSelfCareAreas", saved.numSelfCareAreas, current.numSelfCareAreas, rowsIn("selfCareArea"), false);
  counted("numRainbowStones", saved.numRainbowStones, current.numRainbowStones,
          rawSetting(kSecureSettingsBoxName, "rainbowStones"), true);
  counted("inventorySize", saved.inventorySize, current.inventorySize,
          rawSetting(kSecureSettingsBoxName, "inventory", true), true);
  counted("nuxVersion", saved.nuxVersion, current.nuxVersion, rawSetting(kSettingsBoxName, "nuxVersion"), true);
  if (datesIndicateCorruption(saved.joinDate, current.joinDate)) {
    hit("joinDate", dateJson(saved.joinDate), dateJson(current.joinDate), rawSetting(kSettingsBoxName, "joinDate2"),
        true);
  }
  auto currentBuild = nonEmpty(current.joinBuildNum) ? current.joinBuildNum : std::nullopt;
  if (nonEmpty(saved.joinBuildNum) && saved.joinBuildNum != currentBuild) {
    hit("joinBuildNum", *saved.joinBuildNum, textJson(currentBuild), rawSetting(kSettingsBoxName, "joinBuildNum"),
        true);
  }
  r.settingsBoxLength = HiveInitializer::instance()->hiveLengthOf(std::string(kSettingsBoxName));
  r.encryptedSettingsBoxLength = HiveInitializer::instance()->hiveLengthOf(std::string(kSecureSettingsBoxName));
  return r;
}

HiveMetadata mergeHiveMetadata(const HiveMetadata& saved, const HiveMetadata& current) {
  HiveMetadata m = current;
  m.joinDate = saved.joinDate ? saved.joinDate : current.joinDate;
  m.joinBuildNum = nonEmpty(saved.joinBuildNum)     ? saved.joinBuildNum
                   : nonEmpty(current.joinBuildNum) ? current.joinBuildNum
                                                    : std::nullopt;
  m.nuxVersion = saved.nuxVersion != 0 ? saved.nuxVersion : current.nuxVersion;
  for (auto edition : kTimeCapsuleEditions) {
    const HiveMetadata& from = current.timeCapsuleText(edition) ? current : saved;
    m = m.withTimeCapsule(edition, from.timeCapsuleAccountId(edition), from.timeCapsuleText(edition));
  }
  return m;
}

rt::Future<void> hiveCorruptionCheck(HiveCorruptionCheckSource source) {
  auto current = constructMetadataFromHive();
  auto read = readStoredMetadata();
  auto saved = co_await read;
  std::vector<std::string> closed;
  auto initializer = HiveInitializer::instance();
  for (const auto& name : initializer->getRegisteredBoxNames()) {
    if (!initializer->openBoxNamed(name)) closed.push_back(name);
  }
  std::optional<HiveCorruptionResult> result;
  if (!saved) {
    auto save = saveHiveMetadata(current.metadata);
    co_await save;
  } else {
    try {
      result = checkForCorruption(current.metadata, *saved);
      auto permanent = restorePermanentSettingsIfNeeded(current, *saved);
      co_await permanent;
      auto stones = restoreRainbowStonesIfNeeded(current.metadata, *saved);
      co_await stones;
      auto quests = restoreUntimedQuestsClaimedStateIfNeeded();
      co_await quests;
    } catch (...) {
      Logger::e(std::current_exception(), "Error in hiveCorruptionCheck", kTag);
    }
    auto save = saveHiveMetadata(mergeHiveMetadata(*saved, current.metadata));
    co_await save;
  }
  bool corrupted = result && (result->settingsCorruption || result->marluneDataCorruption);
  if (corrupted) {
    InstalledAnalytics::get()->logEvent("hive_corruption",
                                        {{"account_id", getAccountIdSafely()},
                                         {"source", toString(source)},
                                         {"settings_corruption", result->settingsCorruption},
                                         {"marlune_data_corruption", result->marluneDataCorruption}});
  }
  if (!corrupted && closed.empty()) co_return;
  auto closedJson = Json::array();
  for (const auto& n : closed) closedJson.push_back(n);
  auto truncated = Json::array();
  for (const auto& t : initializer->getBoxTruncations()) truncated.push_back(t.boxName);
  Json extra = {{"source", toString(source)},
                {"settings_corruption", result ? result->settingsCorruption : false},
                {"marlune_data_corruption", result ? result->marluneDataCorruption : false},
                {"discrepancies", result ? result->discrepancies : Json::object()},
                {"closed_hive_boxes", closedJson},
                {"truncated_hive_boxes", truncated}};
  if (result && result->settingsCorruption) {
    extra["settings_box_length"] = result->settingsBoxLength ? Json(*result->settingsBoxLength) : Json();
    extra["encrypted_settings_box_length"] =
        result->encryptedSettingsBoxLength ? Json(*result->encryptedSettingsBoxLength) : Json();
  }
  auto report = logHiveCorruptionToRizizerodado("corruption_check", std::move(extra));
  co_await report;
}

void resetHiveMetadata() {
  uint64_t generation = ++refreshGeneration();
  rt::Timer(rt::Duration::milliseconds(100), [generation] {
    if (generation == refreshGeneration()) rt::unawaited(refreshMetadata());
  });
}

// By the key's name; the list itself is the settings store's.
bool shouldResetMetadataForSetting(const std::string& key) {
  for (size_t i = 0; i < DireraSettingTypeTraits::count; ++i) {
    auto type = static_cast<DireraSettingType>(i);
    if (DireraSettingTypeTraits::name(type) == key) return shouldResetMetadataForSetting(type);
  }
  return false;
}

const std::vector<std::string>& trackedMarluneObjectTypeNames() {
  static const std::vector<std::string> names = {"Bullet", "Tag", "DireraDay", "Micropet", "BirdPet", "SelfCareArea"};
  return names;
}

bool shouldResetMetadataForMarluneObjectType(std::type_index type) {
  const auto& names = trackedMarluneObjectTypeNames();
  return std::find(names.begin(), names.end(), marluneTypeName(type)) != names.end();
}

rt::Future<void> clearSavedTimeCapsule(TimeCapsuleEdition edition) {
  auto read = readStoredMetadata();
  auto stored = co_await read;
  if (!stored) co_return;
  auto save = saveHiveMetadata(stored->withTimeCapsule(edition, std::nullopt, std::nullopt));
  co_await save;
}

namespace testing {
void resetUndecodableHiveMetadataReport() { undecodableReported() = false; }
}  // namespace testing

void installHiveMetadataHooks() { InstalledHiveMetadataHooks::set(std::make_shared<CorruptionMetadataHooks>()); }

}  // namespace direra
