#include "lib/model/widget/pet_widget_timeline.h"

#include <array>

#include "platform/foundation/json_reading.h"

namespace direra {
namespace {

constexpr std::array<std::string_view, 6> kOverlayNames = {"none", "energy", "recharge", "cta", "speech", "fullFrame"};
constexpr std::array<std::string_view, 3> kThemeNames = {"morning", "afternoon", "evening"};

template <class E, size_t N>
std::optional<E> fromName(const std::array<std::string_view, N>& names, std::string_view name) {
  for (size_t i = 0; i < N; ++i) {
    if (names[i] == name) return static_cast<E>(i);
  }
  return std::nullopt;
}

[[noreturn]] void fail(const std::string& message) { throw rt::FormatException("Pet widget timeline: " + message); }

const nlohmann::json* field(const nlohmann::json& json, const char* key) {
  auto it = json.find(key);
  if (it == json.end() || it->is_null()) return nullptr;
  return &*it;
}

int64_t requiredInt(const nlohmann::json& json, const char* key) {
  auto v = field(json, key);
  if (!v) fail(std::string("\"") + key + "\" is missing");
  if (!v->is_number_integer()) fail(std::string("\"") + key + "\" is not an integer");
  return v->get<int64_t>();
}

std::string requiredString(const nlohmann::json& json, const char* key) {
  auto v = field(json, key);
  if (!v) fail(std::string("\"") + key + "\" is missing");
  if (!v->is_string()) fail(std::string("\"") + key + "\" is not a text");
  return v->get<std::string>();
}

std::optional<int64_t> optionalInt(const nlohmann::json& json, const char* key) {
  auto v = field(json, key);
  if (!v) return std::nullopt;
  if (!v->is_number_integer()) fail(std::string("\"") + key + "\" is not an integer");
  return v->get<int64_t>();
}

std::optional<std::string> optionalString(const nlohmann::json& json, const char* key) {
  auto v = field(json, key);
  if (!v) return std::nullopt;
  if (!v->is_string()) fail(std::string("\"") + key + "\" is not a text");
  return v->get<std::string>();
}

template <class T>
void putIf(nlohmann::ordered_json& json, const char* key, const std::optional<T>& value) {
  if (value) json[key] = *value;
}

}  // namespace

std::string_view toString(PetWidgetOverlay overlay) { return kOverlayNames.at(static_cast<size_t>(overlay)); }
std::string_view toString(PetWidgetTheme theme) { return kThemeNames.at(static_cast<size_t>(theme)); }
std::optional<PetWidgetOverlay> petWidgetOverlayFromName(std::string_view name) {
  return fromName<PetWidgetOverlay>(kOverlayNames, name);
}
std::optional<PetWidgetTheme> petWidgetThemeFromName(std::string_view name) {
  return fromName<PetWidgetTheme>(kThemeNames, name);
}

nlohmann::ordered_json PetWidgetTimelineEntry::toJson() const {
  nlohmann::ordered_json json;
  json["atMs"] = atMs;
  json["backgroundId"] = backgroundId;
  json["overlay"] = std::string(toString(overlay));
  json["theme"] = std::string(toString(theme));
  putIf(json, "poseId", poseId);
  putIf(json, "micropetId", micropetId);
  putIf(json, "energy", energy);
  putIf(json, "maxEnergy", maxEnergy);
  putIf(json, "ctaText", ctaText);
  putIf(json, "speechText", speechText);
  putIf(json, "titleText", titleText);
  putIf(json, "fullFrameId", fullFrameId);
  putIf(json, "giftLayerId", giftLayerId);
  putIf(json, "tapSource", tapSource);
  putIf(json, "shadeMultiplyRgb", shadeMultiplyRgb);
  if (wonderlandBig) json["wonderlandBig"] = true;
  return json;
}

PetWidgetTimelineEntry PetWidgetTimelineEntry::fromJson(const nlohmann::json& json) {
  if (!json.is_object()) fail("an entry is not an object");
  PetWidgetTimelineEntry e;
  e.atMs = requiredInt(json, "atMs");
  e.backgroundId = requiredString(json, "backgroundId");
  auto overlay = petWidgetOverlayFromName(requiredString(json, "overlay"));
  if (!overlay) fail("unknown overlay \"" + json["overlay"].get<std::string>() + "\"");
  e.overlay = *overlay;
  auto theme = petWidgetThemeFromName(requiredString(json, "theme"));
  if (!theme) fail("unknown theme \"" + json["theme"].get<std::string>() + "\"");
  e.theme = *theme;
  e.poseId = optionalString(json, "poseId");
  e.micropetId = optionalString(json, "micropetId");
  e.energy = optionalInt(json, "energy");
  e.maxEnergy = optionalInt(json, "maxEnergy");
  e.ctaText = optionalString(json, "ctaText");
  e.speechText = optionalString(json, "speechText");
  e.titleText = optionalString(json, "titleText");
  e.fullFrameId = optionalString(json, "fullFrameId");
  e.giftLayerId = optionalString(json, "giftLayerId");
  e.tapSource = optionalString(json, "tapSource");
  e.shadeMultiplyRgb = optionalInt(json, "shadeMultiplyRgb");
  if (auto big = field(json, "wonderlandBig")) {
    if (!big->is_boolean()) fail("\"wonderlandBig\" is not a boolean");
    e.wonderlandBig = big->get<bool>();
  }
  return e;
}

std::vector<PetWidgetTimelineEntry> PetWidgetTimelinePayload::resolvedEntries() const {
  std::vector<PetWidgetTimelineEntry> out;
  for (auto& e : entries) {
    if (e) out.push_back(*e);
  }
  return out;
}

nlohmann::ordered_json PetWidgetTimelinePayload::toJson() const {
  nlohmann::ordered_json json;
  json["schemaVersion"] = schemaVersion;
  auto list = nlohmann::ordered_json::array();
  for (auto& e : entries) {
    if (e) list.push_back(e->toJson());
  }
  json["entries"] = std::move(list);
  return json;
}

std::string PetWidgetTimelinePayload::encodeJson() const { return toJson().dump(); }

std::optional<PetWidgetTimelineEntry> PetWidgetTimelinePayload::entryAt(const rt::DateTime& time) const {
  const int64_t ms = time.millisecondsSinceEpoch();
  const PetWidgetTimelineEntry* first = nullptr;
  const PetWidgetTimelineEntry* best = nullptr;
  for (auto& slot : entries) {
    if (!slot) continue;
    if (!first) first = &*slot;
    if (slot->atMs <= ms && (!best || slot->atMs > best->atMs)) best = &*slot;
  }
  if (best) return *best;
  if (first) return *first;
  return std::nullopt;
}

PetWidgetTimelinePayload PetWidgetTimelinePayload::fromJson(const nlohmann::json& json) {
  if (!json.is_object()) fail("the payload is not an object");
  PetWidgetTimelinePayload p;
  p.schemaVersion = optionalInt(json, "schemaVersion").value_or(kSchemaVersion);
  if (auto list = field(json, "entries")) {
    if (!list->is_array()) fail("\"entries\" is not a list");
    for (auto& e : *list) p.entries.emplace_back(PetWidgetTimelineEntry::fromJson(e));
  }
  return p;
}

PetWidgetTimelinePayload PetWidgetTimelinePayload::decodeJson(std::string_view text) {
  nlohmann::json json;
  try {
    json = foundation::parseJson(text);
  } catch (const nlohmann::json::parse_error& e) {
    fail(std::string("not JSON: ") + e.what());
  }
  return fromJson(json);
}

PetWidgetTimelinePayload petWidgetTimelinePayload(std::vector<PetWidgetTimelineEntry> entries) {
  PetWidgetTimelinePayload p;
  for (auto& e : entries) p.entries.emplace_back(std::move(e));
  return p;
}

}  // namespace direra
