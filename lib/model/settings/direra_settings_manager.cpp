#include "lib/model/settings/direra_settings_manager.h"

#include <mutex>

#include "lib/util/current_pet_source.h"
#include "lib/util/datetime.h"

namespace direra {

DireraSettingsManager& direraSettingsManager() {
  static DireraSettingsManager manager(direraSettingsConfigMap(), shouldResetMetadataForSetting);
  return manager;
}

void logSettingsWriteSkipped(DireraSettingType key, const nlohmann::ordered_json& value,
                             const nlohmann::ordered_json& extras) {
  auto config = direraSettingsManager().configOf(key);
  logSettingsWriteSkipped(DireraSettingTypeTraits::name(key), value, extras, config && config->isEncrypted);
}

bool shouldResetMetadataForSetting(DireraSettingType key) {
  switch (key) {
    case DireraSettingType::nuxVersion:
    case DireraSettingType::joinDate:
    case DireraSettingType::joinBuildNum:
    case DireraSettingType::rainbowStones:
    case DireraSettingType::inventory:
    case DireraSettingType::timeCapsule2026:
    case DireraSettingType::timeCapsuleNewYears2027:
      return true;
    default:
      return false;
  }
}

namespace {
MaxStreakReader& maxStreakReader() {
  static MaxStreakReader reader;
  return reader;
}
bool joinedBefore(const MarluneDate& day) {
  auto joined = getJoinDate();
  return joined && *joined < day;
}
}  // namespace

MaxStreakReader setMaxStreakReader(MaxStreakReader reader) {
  std::swap(maxStreakReader(), reader);
  return reader;
}

std::optional<MarluneDate> getJoinDate() {
  if (auto stored = direraSettingsManager().getSetting<std::optional<MarluneDate>>(DireraSettingType::joinDate)) {
    return stored;
  }
  if (auto birth = InstalledCurrentPetSource::get()->currentPetBirthDate()) return MarluneDate::fromDateTime(*birth);
  return std::nullopt;
}

namespace computedDefaults {

bool enableQuizzes() { return joinedBefore(MarluneDate(2024, 2, 5)); }

bool shouldShowModalOnExerciseComplete() { return joinedBefore(MarluneDate(2023, 9, 12)); }

bool challengeUpdatesNotifEnabled() {
  auto& m = direraSettingsManager();
  if (!m.getSetting<bool>(DireraSettingType::enableVisitor)) return false;
  return m.getSetting<bool>(DireraSettingType::goodVibesNotifEnabled);
}

std::string homeGoalsSort() {
  auto joined = getJoinDate();
  // Without a join day the user counts as new.
  return joined && *joined <= MarluneDate(2022, 12, 20) ? "time" : "standard";
}

std::string motivationalContentType() { return "affirmation"; }

int64_t lastServerSyncTimeMs() {
  int64_t us = getCurrentTime().microsecondsSinceEpoch();
  int64_t ms = us / 1000;
  if (us % 1000 < 0) --ms;  // toward negative infinity
  return ms;
}

int64_t maxStreak() {
  auto& reader = maxStreakReader();
  return reader ? reader() : 0;
}

}  // namespace computedDefaults

}  // namespace direra
