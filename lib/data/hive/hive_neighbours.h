// What the box initializer, the rebuild, the corruption check and the settings recovery ask of subsystems that
// are built elsewhere (local-stores gate, attribution, mail, referrals, goal entries, pets,
// currency, inventory, time capsules, quests, account and settings). Each starts as a null implementation.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "lib/util/installed.h"
#include "lib/util/marlune_date.h"
#include "platform/boxstore/value.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/future.h"

namespace direra {

// Launch-side neighbours of the box initializer.
class HiveLaunchNeighbours {
 public:
  virtual ~HiveLaunchNeighbours() = default;
  // Completes once the local stores have settled; at once when no settling is pending.
  virtual rt::Future<void> localStoresSettled() = 0;
  // The process's open files as the server client describes them; none when unavailable.
  virtual std::optional<nlohmann::ordered_json> openFilesSnapshot() = 0;
  // The attribution service's device id; may throw.
  virtual std::string attributionDeviceId() = 0;
  // The data-content probes of the root controller; may throw.
  virtual int unreadMailCountToday() = 0;
  virtual int unclaimedReferralCount() = 0;
};

class NullHiveLaunchNeighbours final : public HiveLaunchNeighbours {
 public:
  rt::Future<void> localStoresSettled() override { return rt::Future<void>::value(); }
  std::optional<nlohmann::ordered_json> openFilesSnapshot() override { return std::nullopt; }
  std::string attributionDeviceId() override { return ""; }
  int unreadMailCountToday() override { return 0; }
  int unclaimedReferralCount() override { return 0; }
};

using InstalledHiveLaunchNeighbours = Installed<HiveLaunchNeighbours, NullHiveLaunchNeighbours>;

// What the rebuild's tally reads from one goal-entry row (owned by the goal store).
struct BulletRowFacts {
  std::optional<std::string> typeName;  // none: counted as "null"
  int64_t textChars = 0;
  int64_t goals = 0;
  int64_t reflections = 0;
  int64_t children = 0;
};

class BulletRowInspector {
 public:
  virtual ~BulletRowInspector() = default;
  // The facts of a stored goal entry; none when the value is not one. May throw.
  virtual std::optional<BulletRowFacts> factsOf(const boxstore::Value& row) = 0;
};

class NullBulletRowInspector final : public BulletRowInspector {
 public:
  std::optional<BulletRowFacts> factsOf(const boxstore::Value&) override { return std::nullopt; }
};

using InstalledBulletRowInspector = Installed<BulletRowInspector, NullBulletRowInspector>;

// A decoded time capsule, as far as the corruption check looks at it.
struct TimeCapsuleFacts {
  bool sealed = false;
  bool opened = false;
};

// A tiered special quest's progress and the thresholds of its tiers (tier 1 first).
struct TieredQuestProgress {
  std::string name;
  int64_t progress = 0;
  std::vector<int64_t> tierThresholds;
};

// The reads and writes of the corruption check and the settings recovery: settings, records of features built
// elsewhere, account. Reads of records answer what their caches hold (0 or none when not up).
class HiveDataSources {
 public:
  virtual ~HiveDataSources() = default;

  // Settings.
  virtual int64_t nuxVersion() = 0;
  virtual std::optional<MarluneDate> joinDate() = 0;
  virtual std::string joinBuildNum() = 0;
  virtual int64_t rainbowStones() = 0;
  virtual int64_t inventorySize() = 0;
  // The stored text of a time-capsule setting ("timeCapsule2026", "timeCapsuleNewYears2027"); empty when none.
  virtual std::string timeCapsuleText(const std::string& settingKey) = 0;
  virtual std::map<std::string, int64_t> untimedQuestsClaimedState() = 0;
  virtual std::optional<rt::DateTime> lastSeenAppReviewModal() = 0;

  virtual rt::Future<void> saveJoinDate(MarluneDate day) = 0;
  virtual rt::Future<void> saveJoinBuildNum(std::string value) = 0;
  virtual rt::Future<void> saveNuxVersion(int64_t value) = 0;
  virtual rt::Future<void> saveRainbowStones(int64_t value) = 0;
  virtual rt::Future<void> saveTimeCapsuleText(std::string settingKey, std::string text) = 0;
  virtual rt::Future<void> saveUntimedQuestsClaimedState(std::map<std::string, int64_t> state) = 0;
  virtual rt::Future<void> saveLastSeenAppReviewModal(rt::DateTime value) = 0;
  virtual rt::Future<void> saveNuxDate(rt::DateTime value) = 0;

  // Records of other features.
  virtual std::optional<MarluneDate> newestPetHatchDate() = 0;
  virtual std::optional<rt::DateTime> newestPetBirthDate() = 0;
  virtual void trackNewestBirdPet() = 0;
  virtual std::optional<rt::DateTime> oldestWellnessDate() = 0;
  virtual int64_t bulletCount() = 0;
  // Cache sizes by record type name ("Tag", "DireraDay", "Micropet", "SelfCareArea").
  virtual int64_t cachedRecordCount(const std::string& typeName) = 0;
  virtual TimeCapsuleFacts decodeTimeCapsule(const std::string& text) = 0;
  virtual std::vector<TieredQuestProgress> tieredSpecialQuests() = 0;
};

// Nothing known: zeros and empties; saves go nowhere. The settings-backed sources extend it.
class NullHiveDataSources : public HiveDataSources {
 public:
  int64_t nuxVersion() override { return 0; }
  std::optional<MarluneDate> joinDate() override { return std::nullopt; }
  std::string joinBuildNum() override { return ""; }
  int64_t rainbowStones() override { return 0; }
  int64_t inventorySize() override { return 0; }
  std::string timeCapsuleText(const std::string&) override { return ""; }
  std::map<std::string, int64_t> untimedQuestsClaimedState() override { return {}; }
  std::optional<rt::DateTime> lastSeenAppReviewModal() override { return std::nullopt; }
  rt::Future<void> saveJoinDate(MarluneDate) override { return rt::Future<void>::value(); }
  rt::Future<void> saveJoinBuildNum(std::string) override { return rt::Future<void>::value(); }
  rt::Future<void> saveNuxVersion(int64_t) override { return rt::Future<void>::value(); }
  rt::Future<void> saveRainbowStones(int64_t) override { return rt::Future<void>::value(); }
  rt::Future<void> saveTimeCapsuleText(std::string, std::string) override { return rt::Future<void>::value(); }
  rt::Future<void> saveUntimedQuestsClaimedState(std::map<std::string, int64_t>) override {
    return rt::Future<void>::value();
  }
  rt::Future<void> saveLastSeenAppReviewModal(rt::DateTime) override { return rt::Future<void>::value(); }
  rt::Future<void> saveNuxDate(rt::DateTime) override { return rt::Future<void>::value(); }
  std::optional<MarluneDate> newestPetHatchDate() override { return std::nullopt; }
  std::optional<rt::DateTime> newestPetBirthDate() override { return std::nullopt; }
  void trackNewestBirdPet() override {}
  std::optional<rt::DateTime> oldestWellnessDate() override { return std::nullopt; }
  int64_t bulletCount() override { return 0; }
  int64_t cachedRecordCount(const std::string&) override { return 0; }
  TimeCapsuleFacts decodeTimeCapsule(const std::string&) override { return {}; }
  std::vector<TieredQuestProgress> tieredSpecialQuests() override { return {}; }
};

using InstalledHiveDataSources = Installed<HiveDataSources, NullHiveDataSources>;

}  // namespace direra
