#include "lib/data/hive/settings_hive_data_sources.h"

#include <stdexcept>

#include "lib/model/settings/direra_settings_manager.h"

namespace direra {

namespace {

using K = DireraSettingType;

DireraSettingsManager& settings() { return direraSettingsManager(); }

K timeCapsuleKey(const std::string& settingKey) {
  if (settingKey == "timeCapsule2026") return K::timeCapsule2026;
  if (settingKey == "timeCapsuleNewYears2027") return K::timeCapsuleNewYears2027;
  throw std::invalid_argument("not a time-capsule setting: " + settingKey);
}

}  // namespace

int64_t SettingsHiveDataSources::nuxVersion() { return settings().getSetting<int64_t>(K::nuxVersion); }

std::optional<MarluneDate> SettingsHiveDataSources::joinDate() {
  return settings().getSetting<std::optional<MarluneDate>>(K::joinDate);
}

std::string SettingsHiveDataSources::joinBuildNum() { return settings().getSetting<std::string>(K::joinBuildNum); }

int64_t SettingsHiveDataSources::rainbowStones() { return settings().getSetting<int64_t>(K::rainbowStones); }

int64_t SettingsHiveDataSources::inventorySize() {
  return static_cast<int64_t>(settings().getSetting<std::vector<std::string>>(K::inventory).size());
}

std::string SettingsHiveDataSources::timeCapsuleText(const std::string& settingKey) {
  return settings().getSetting<std::string>(timeCapsuleKey(settingKey));
}

std::map<std::string, int64_t> SettingsHiveDataSources::untimedQuestsClaimedState() {
  return settings().getSetting<std::map<std::string, int64_t>>(K::untimedQuestsClaimedState);
}

std::optional<rt::DateTime> SettingsHiveDataSources::lastSeenAppReviewModal() {
  return settings().getSetting<std::optional<rt::DateTime>>(K::lastSeenAppReviewModal);
}

rt::Future<void> SettingsHiveDataSources::saveJoinDate(MarluneDate day) {
  return settings().saveSetting<std::optional<MarluneDate>>(K::joinDate, day);
}

rt::Future<void> SettingsHiveDataSources::saveJoinBuildNum(std::string value) {
  return settings().saveSetting<std::string>(K::joinBuildNum, std::move(value));
}

rt::Future<void> SettingsHiveDataSources::saveNuxVersion(int64_t value) {
  return settings().saveSetting<int64_t>(K::nuxVersion, value);
}

rt::Future<void> SettingsHiveDataSources::saveRainbowStones(int64_t value) {
  return settings().saveSetting<int64_t>(K::rainbowStones, value);
}

rt::Future<void> SettingsHiveDataSources::saveTimeCapsuleText(std::string settingKey, std::string text) {
  return settings().saveSetting<std::string>(timeCapsuleKey(settingKey), std::move(text));
}

rt::Future<void> SettingsHiveDataSources::saveUntimedQuestsClaimedState(std::map<std::string, int64_t> state) {
  return settings().saveSetting<std::map<std::string, int64_t>>(K::untimedQuestsClaimedState, std::move(state));
}

rt::Future<void> SettingsHiveDataSources::saveLastSeenAppReviewModal(rt::DateTime value) {
  return settings().saveSetting<std::optional<rt::DateTime>>(K::lastSeenAppReviewModal, value);
}

rt::Future<void> SettingsHiveDataSources::saveNuxDate(rt::DateTime value) {
  return settings().saveSetting<std::optional<rt::DateTime>>(K::nuxDate, value);
}

void installSettingsHiveDataSources() { InstalledHiveDataSources::set(std::make_shared<SettingsHiveDataSources>()); }

}  // namespace direra
