// The box corruption check: a small summary of what the boxes held last time (kept in the user defaults, outside
// the boxes) is compared with what they hold now at every cold start and resume; drops that look like data loss
// are reported, a few permanent settings are put back from the summary, and the summary is refreshed.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "lib/util/marlune_date.h"
#include "platform/runtime/future.h"

namespace direra {

enum class TimeCapsuleEdition { september2026, newYears2027 };
inline constexpr std::array<TimeCapsuleEdition, 2> kTimeCapsuleEditions = {TimeCapsuleEdition::september2026,
                                                                           TimeCapsuleEdition::newYears2027};
// "timeCapsule2026", "timeCapsuleNewYears2027".
std::string timeCapsuleSettingKey(TimeCapsuleEdition edition);

enum class HiveCorruptionCheckSource { coldStart, foreground };
std::string toString(HiveCorruptionCheckSource source);

struct HiveMetadata {
  std::optional<MarluneDate> birdPetHatchDate;
  int64_t numBullets = 0;
  int64_t numTags = 0;
  int64_t numDireraDays = 0;
  int64_t numMicropets = 0;
  int64_t numSelfCareAreas = 0;
  int64_t numRainbowStones = 0;
  int64_t inventorySize = 0;
  int64_t nuxVersion = 0;
  std::optional<MarluneDate> joinDate;
  std::optional<std::string> joinBuildNum;
  std::optional<std::string> timeCapsule2026;
  std::optional<std::string> timeCapsule2026AccountId;
  std::optional<std::string> timeCapsuleNewYears2027;
  std::optional<std::string> timeCapsuleNewYears2027AccountId;

  bool operator==(const HiveMetadata&) const = default;

  nlohmann::ordered_json toJson() const;
  // Throws std::invalid_argument (naming the field) for a required count that is missing or not a number.
  static HiveMetadata fromJson(const nlohmann::ordered_json& json);

  std::optional<std::string> timeCapsuleText(TimeCapsuleEdition edition) const;
  std::optional<std::string> timeCapsuleAccountId(TimeCapsuleEdition edition) const;
  HiveMetadata withTimeCapsule(TimeCapsuleEdition edition, std::optional<std::string> accountId,
                               std::optional<std::string> text) const;
};

// What the comparison found: per name [saved, current, third value].
struct HiveCorruptionResult {
  bool settingsCorruption = false;
  bool marluneDataCorruption = false;
  nlohmann::ordered_json discrepancies = nlohmann::ordered_json::object();
  std::optional<size_t> settingsBoxLength;
  std::optional<size_t> encryptedSettingsBoxLength;
};

// The stored summary; none when absent. A stored text that does not decode counts as absent and is reported once.
rt::Future<std::optional<HiveMetadata>> getHiveMetadata();
rt::Future<void> saveHiveMetadata(HiveMetadata metadata);
rt::Future<void> deleteHiveMetadata();

// The summary of what the boxes and settings hold now, and the current account id.
struct CurrentHiveMetadata {
  HiveMetadata metadata;
  std::string accountId;
};
CurrentHiveMetadata constructMetadataFromHive();

// A drop of a count that looks like loss: old not 0, and old − new > 5 while old < 20, or new/old < 0.75 from 20.
bool countIndicatesCorruption(int64_t saved, int64_t current);
// The saved date exists and the current is missing or 5 or more days away.
bool datesIndicateCorruption(const std::optional<MarluneDate>& saved, const std::optional<MarluneDate>& current);

HiveCorruptionResult checkForCorruption(const HiveMetadata& current, const HiveMetadata& saved);
HiveMetadata mergeHiveMetadata(const HiveMetadata& saved, const HiveMetadata& current);

rt::Future<void> hiveCorruptionCheck(HiveCorruptionCheckSource source);

// The refresh after a tracked change: debounced by 100 ms; errors are ignored.
void resetHiveMetadata();
bool shouldResetMetadataForSetting(const std::string& key);
bool shouldResetMetadataForMarluneObjectType(std::type_index type);
rt::Future<void> clearSavedTimeCapsule(TimeCapsuleEdition edition);

namespace testing {
// Forgets that an undecodable summary was reported in this process.
void resetUndecodableHiveMetadataReport();
}  // namespace testing

// Installs the refresh as the record store's metadata hook.
void installHiveMetadataHooks();

// The record types whose changes refresh the summary, by type name (matched against marluneTypeName).
const std::vector<std::string>& trackedMarluneObjectTypeNames();

}  // namespace direra
