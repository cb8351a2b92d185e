// Record types that no feature uses any more, kept with their binary adapters (and fixed type ids) so that the
// boxes older versions wrote still open, read and rewrite, and backups holding them stay readable.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/boxstore/binary_io.h"
#include "platform/boxstore/type_adapter.h"
#include "platform/runtime/date_time.h"

namespace direra {

inline constexpr int kAreaDeprecatedTypeId = 4;
inline constexpr int kSleepTypeId = 10;
inline constexpr int kCountTrackingTypeId = 11;
inline constexpr int kCountTrackingTypeTypeId = 12;
inline constexpr int kMonthTypeId = 16;
inline constexpr int kBirdRarityTypeId = 17;
inline constexpr int kCollectedBirdTypeId = 18;
inline constexpr int kObstacleTypeId = 21;
inline constexpr int kDireraUsageTypeId = 34;
inline constexpr int kJoyCardEventTypeId = 53;
inline constexpr int kJoyCardCategoryTypeTypeId = 54;

// Stored codes are the members' positions and never change.
enum class CountTrackingType : uint8_t { none, step };
enum class BirdRarity : uint8_t { none, dud, common, uncommon, rare, legendary };
enum class JoyCardCategoryType : uint8_t { energy, gratitude, confidence, companionship, encouragement };

// "CountTrackingType.step" and the like.
std::string toString(CountTrackingType value);
std::string toString(BirdRarity value);
std::string toString(JoyCardCategoryType value);

struct AreaDeprecated {
  std::optional<std::string> name;
  std::optional<std::string> parentName;
  std::optional<std::vector<std::string>> bulletUuids;
  std::optional<std::vector<std::string>> blacklistTagNames;
  // "name", "parent_name", "bullet_uuids", "blacklist_tag_names".
  nlohmann::ordered_json toJson() const;
  bool operator==(const AreaDeprecated&) const = default;
};

struct Sleep {
  std::optional<rt::DateTime> date;
  std::array<std::optional<int64_t>, 7> values;
  bool operator==(const Sleep&) const = default;
};

struct CountTracking {
  std::optional<rt::DateTime> date;
  std::optional<CountTrackingType> type;
  std::optional<std::vector<std::pair<int64_t, int64_t>>> counts;  // integer → integer, in stored order
  bool operator==(const CountTracking&) const = default;
};

struct Month {
  std::optional<rt::DateTime> date;
  std::optional<std::vector<std::optional<std::string>>> firstList;
  std::optional<std::vector<std::optional<std::string>>> secondList;
  bool operator==(const Month&) const = default;
};

struct CollectedBird {
  std::optional<std::string> name;
  std::optional<std::vector<rt::DateTime>> collectedDates;
  bool operator==(const CollectedBird&) const = default;
};

struct Obstacle {
  std::optional<std::string> name;
  std::optional<int64_t> level;
  std::optional<rt::DateTime> createdAt;
  int64_t kind = 0;  // required
  std::optional<rt::DateTime> clearedAt;
  std::optional<bool> cleared;
  // Equality and hash look at the first four fields only.
  bool operator==(const Obstacle& o) const;
  size_t hash() const;
};

struct DireraUsage {
  int64_t count = 0;  // required
  std::optional<rt::DateTime> lastUsed;
  std::optional<std::vector<rt::DateTime>> firstDates;
  std::optional<std::vector<rt::DateTime>> secondDates;
  bool operator==(const DireraUsage&) const = default;
};

struct JoyCardEvent {
  std::string id;
  std::string title;
  std::string body;
  rt::DateTime createdAt;
  std::string senderId;
  std::string receiverId;
  std::optional<std::string> imageUrl;
  std::optional<JoyCardCategoryType> category;
  std::optional<bool> opened;
  std::optional<rt::DateTime> openedAt;
  std::optional<bool> hidden;
  bool operator==(const JoyCardEvent&) const = default;
};

#define DIRERA_LEGACY_ADAPTER(Type, id)                                                \
  class Type##Adapter final : public boxstore::TypeAdapter<Type> {                      \
   public:                                                                               \
    Type##Adapter() : TypeAdapter(id) {}                                                 \
    std::shared_ptr<Type> read(boxstore::BinaryReader& reader) const override;          \
    void write(boxstore::BinaryWriter& writer, const Type& value) const override;       \
  };

DIRERA_LEGACY_ADAPTER(AreaDeprecated, kAreaDeprecatedTypeId)
DIRERA_LEGACY_ADAPTER(Sleep, kSleepTypeId)
DIRERA_LEGACY_ADAPTER(CountTracking, kCountTrackingTypeId)
DIRERA_LEGACY_ADAPTER(Month, kMonthTypeId)
DIRERA_LEGACY_ADAPTER(CollectedBird, kCollectedBirdTypeId)
DIRERA_LEGACY_ADAPTER(Obstacle, kObstacleTypeId)
DIRERA_LEGACY_ADAPTER(DireraUsage, kDireraUsageTypeId)
DIRERA_LEGACY_ADAPTER(JoyCardEvent, kJoyCardEventTypeId)
#undef DIRERA_LEGACY_ADAPTER

// One code byte; a code the type does not know reads as its first member.
template <class E, int TypeId, int MemberCount>
class LegacyEnumAdapter : public boxstore::TypeAdapter<E> {
 public:
  LegacyEnumAdapter() : boxstore::TypeAdapter<E>(TypeId) {}
  std::shared_ptr<E> read(boxstore::BinaryReader& reader) const override {
    int code = reader.readByte();
    return std::make_shared<E>(static_cast<E>(code < MemberCount ? code : 0));
  }
  void write(boxstore::BinaryWriter& writer, const E& value) const override {
    writer.writeByte(static_cast<uint8_t>(value));
  }
};

class CountTrackingTypeAdapter final : public LegacyEnumAdapter<CountTrackingType, kCountTrackingTypeTypeId, 2> {};
class BirdRarityAdapter final : public LegacyEnumAdapter<BirdRarity, kBirdRarityTypeId, 6> {};
class JoyCardCategoryTypeAdapter final : public LegacyEnumAdapter<JoyCardCategoryType, kJoyCardCategoryTypeTypeId, 5> {
};

// All eleven adapters, for the box store's registration.
std::vector<std::shared_ptr<const boxstore::AnyTypeAdapter>> legacyTypeAdapters();

// The legacy boxes the box initializer still opens, with their record types' ids.
struct LegacyBox {
  const char* name;
  int typeId;
};
inline constexpr std::array<LegacyBox, 7> kLegacyBoxes = {{{"area", kAreaDeprecatedTypeId},
                                                           {"sleep", kSleepTypeId},
                                                           {"countTracking", kCountTrackingTypeId},
                                                           {"month", kMonthTypeId},
                                                           {"birdsCollected", kCollectedBirdTypeId},
                                                           {"obstacles", kObstacleTypeId},
                                                           {"joyCardEvent", kJoyCardEventTypeId}}};

}  // namespace direra
