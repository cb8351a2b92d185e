// The box checks' and the settings recovery's settings reads and writes, served by the settings store. Records of
// features that are not built yet (pets, goal entries, days, quests, time-capsule states) stay at the null answers
// until their owners extend this class.
#pragma once

#include "lib/data/hive/hive_neighbours.h"

namespace direra {

class SettingsHiveDataSources : public NullHiveDataSources {
 public:
  int64_t nuxVersion() override;
  std::optional<MarluneDate> joinDate() override;
  std::string joinBuildNum() override;
  int64_t rainbowStones() override;
  int64_t inventorySize() override;
  std::string timeCapsuleText(const std::string& settingKey) override;
  std::map<std::string, int64_t> untimedQuestsClaimedState() override;
  std::optional<rt::DateTime> lastSeenAppReviewModal() override;

  rt::Future<void> saveJoinDate(MarluneDate day) override;
  rt::Future<void> saveJoinBuildNum(std::string value) override;
  rt::Future<void> saveNuxVersion(int64_t value) override;
  rt::Future<void> saveRainbowStones(int64_t value) override;
  rt::Future<void> saveTimeCapsuleText(std::string settingKey, std::string text) override;
  rt::Future<void> saveUntimedQuestsClaimedState(std::map<std::string, int64_t> state) override;
  rt::Future<void> saveLastSeenAppReviewModal(rt::DateTime value) override;
  rt::Future<void> saveNuxDate(rt::DateTime value) override;
};

// Installs the settings-backed sources (start-up, once the settings store exists).
void installSettingsHiveDataSources();

}  // namespace direra
