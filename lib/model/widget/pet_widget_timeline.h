// The pet widget's precomputed timeline: one entry per important instant, naming the entry's layer images and
// texts, written as JSON for the widget extension (which cannot run the app's logic) and sent to the host when
// one entry is rendered for a preview. The key order of the JSON is fixed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/runtime/date_time.h"

namespace direra {

// Stored by name; names never change.
enum class PetWidgetOverlay { none, energy, recharge, cta, speech, fullFrame };
enum class PetWidgetTheme { morning, afternoon, evening };

std::string_view toString(PetWidgetOverlay overlay);
std::string_view toString(PetWidgetTheme theme);
std::optional<PetWidgetOverlay> petWidgetOverlayFromName(std::string_view name);
std::optional<PetWidgetTheme> petWidgetThemeFromName(std::string_view name);

struct PetWidgetTimelineEntry {
  int64_t atMs = 0;  // ms since the epoch
  std::string backgroundId;
  std::optional<std::string> poseId;
  std::optional<std::string> micropetId;
  PetWidgetOverlay overlay = PetWidgetOverlay::none;
  PetWidgetTheme theme = PetWidgetTheme::morning;
  std::optional<int64_t> energy;
  std::optional<int64_t> maxEnergy;
  std::optional<std::string> ctaText;
  std::optional<std::string> speechText;
  std::optional<std::string> titleText;
  std::optional<std::string> fullFrameId;
  std::optional<std::string> giftLayerId;
  std::optional<std::string> tapSource;
  std::optional<int64_t> shadeMultiplyRgb;  // 0xRRGGBB multiplied over the birdhouse background
  bool wonderlandBig = false;

  // "atMs", "backgroundId", "overlay", "theme" always; then each other key only when it has a value
  // ("wonderlandBig" only when true).
  nlohmann::ordered_json toJson() const;
  // Throws rt::FormatException: a required key missing, an unknown overlay or theme, a key of the wrong type.
  static PetWidgetTimelineEntry fromJson(const nlohmann::json& json);
  bool operator==(const PetWidgetTimelineEntry&) const = default;
};

struct PetWidgetTimelinePayload {
  static constexpr int64_t kSchemaVersion = 1;

  int64_t schemaVersion = kSchemaVersion;
  // In ascending instant order; a slot may be empty.
  std::vector<std::optional<PetWidgetTimelineEntry>> entries;

  std::vector<PetWidgetTimelineEntry> resolvedEntries() const;
  // Empty slots are left out: the widget cannot read a null entry, and one would make it drop the payload.
  nlohmann::ordered_json toJson() const;
  std::string encodeJson() const;
  // The entry in force at `time`: the latest one at or before it (the first of equal instants); before every
  // entry, the first; none when there are none.
  std::optional<PetWidgetTimelineEntry> entryAt(const rt::DateTime& time) const;

  // "schemaVersion" defaults to 1, "entries" to none. Throws rt::FormatException for what cannot be read.
  static PetWidgetTimelinePayload fromJson(const nlohmann::json& json);
  static PetWidgetTimelinePayload decodeJson(std::string_view text);
  bool operator==(const PetWidgetTimelinePayload&) const = default;
};

// A payload of the current schema version.
PetWidgetTimelinePayload petWidgetTimelinePayload(std::vector<PetWidgetTimelineEntry> entries);

// The read-back preview of a sync, for the debug tools: nothing is written.
struct PetWidgetSyncPreview {
  PetWidgetTimelinePayload payload;  // freshly built
  std::optional<PetWidgetTimelineEntry> currentEntry;
  std::optional<std::string> storedTimelineJson;  // none when absent or empty
  std::optional<std::string> storedSnapshotJson;
  bool operator==(const PetWidgetSyncPreview&) const = default;
};

}  // namespace direra
