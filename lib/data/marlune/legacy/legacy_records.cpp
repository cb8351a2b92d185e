#include "lib/data/marlune/legacy/legacy_records.h"

#include <functional>

#include "platform/boxstore/errors.h"
#include "platform/boxstore/value.h"

namespace direra {

namespace {

template <class T>
std::optional<T> opt(const boxstore::Fields& f, int index) {
  return f.get<std::optional<T>>(index);
}

template <class E, size_t N>
std::string enumText(const char* typeName, E value, const std::array<const char*, N>& names) {
  auto code = static_cast<size_t>(value);
  return std::string(typeName) + "." + (code < N ? names[code] : names[0]);
}

}  // namespace

std::string toString(CountTrackingType value) {
  return enumText("CountTrackingType", value, std::array<const char*, 2>{"none", "step"});
}
std::string toString(BirdRarity value) {
  return enumText("BirdRarity", value,
                  std::array<const char*, 6>{"none", "dud", "common", "uncommon", "rare", "legendary"});
}
std::string toString(JoyCardCategoryType value) {
  return enumText("JoyCardCategoryType", value,
                  std::array<const char*, 5>{"energy", "gratitude", "confidence", "companionship", "encouragement"});
}

nlohmann::ordered_json AreaDeprecated::toJson() const {
  auto orNull = [](const auto& v) { return v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json(nullptr); };
  return {{"name", orNull(name)},
          {"parent_name", orNull(parentName)},
          {"bullet_uuids", orNull(bulletUuids)},
          {"blacklist_tag_names", orNull(blacklistTagNames)}};
}

bool Obstacle::operator==(const Obstacle& o) const {
  return name == o.name && level == o.level && createdAt == o.createdAt && kind == o.kind;
}

size_t Obstacle::hash() const {
  size_t h = std::hash<std::string>()(name.value_or(""));
  auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(std::hash<int64_t>()(level.value_or(INT64_MIN)));
  mix(std::hash<int64_t>()(createdAt ? createdAt->microsecondsSinceEpoch() : INT64_MIN));
  mix(std::hash<int64_t>()(kind));
  return h;
}

// ---- adapters ----

std::shared_ptr<AreaDeprecated> AreaDeprecatedAdapter::read(boxstore::BinaryReader& reader) const {
  auto f = reader.readFields();
  return std::make_shared<AreaDeprecated>(AreaDeprecated{opt<std::string>(f, 0), opt<std::string>(f, 1),
                                                         opt<std::vector<std::string>>(f, 2),
                                                         opt<std::vector<std::string>>(f, 3)});
}
void AreaDeprecatedAdapter::write(boxstore::BinaryWriter& w, const AreaDeprecated& v) const {
  w.writeFieldCount(4);
  w.writeField(0, v.name);
  w.writeField(1, v.parentName);
  w.writeField(2, v.bulletUuids);
  w.writeField(3, v.blacklistTagNames);
}

std::shared_ptr<Sleep> SleepAdapter::read(boxstore::BinaryReader& reader) const {
  auto f = reader.readFields();
  auto s = std::make_shared<Sleep>();
  s->date = opt<rt::DateTime>(f, 0);
  for (int i = 0; i < 7; ++i) s->values[static_cast<size_t>(i)] = opt<int64_t>(f, i + 1);
  return s;
}
void SleepAdapter::write(boxstore::BinaryWriter& w, const Sleep& v) const {
  w.writeFieldCount(8);
  w.writeField(0, v.date);
  for (int i = 0; i < 7; ++i) w.writeField(i + 1, v.values[static_cast<size_t>(i)]);
}

std::shared_ptr<CountTracking> CountTrackingAdapter::read(boxstore::BinaryReader& reader) const {
  auto f = reader.readFields();
  auto c = std::make_shared<CountTracking>();
  c->date = opt<rt::DateTime>(f, 0);
  c->type = opt<CountTrackingType>(f, 1);
  const boxstore::Value& counts = f[2];
  if (!counts.isNull()) {
    std::vector<std::pair<int64_t, int64_t>> out;
    if (counts.kind() == boxstore::Value::Kind::textMap) {
      if (!counts.asTextMap().empty()) throw boxstore::TypeError("CountTracking counts: a map with text keys");
    } else {
      for (const auto& [k, v] : counts.asValueMap()) out.emplace_back(k.asInt(), v.asInt());
    }
    c->counts = std::move(out);
  }
  return c;
}
void CountTrackingAdapter::write(boxstore::BinaryWriter& w, const CountTracking& v) const {
  w.writeFieldCount(3);
  w.writeField(0, v.date);
  w.writeField(1, v.type);
  if (v.counts) {
    boxstore::ValueMap map;
    for (const auto& [k, c] : *v.counts) map.set(boxstore::Value(k), boxstore::Value(c));
    w.writeField(2, map);
  } else {
    w.writeField(2, nullptr);
  }
}

std::shared_ptr<Month> MonthAdapter::read(boxstore::BinaryReader& reader) const {
  auto f = reader.readFields();
  using Texts = std::vector<std::optional<std::string>>;
  return std::make_shared<Month>(Month{opt<rt::DateTime>(f, 0), opt<Texts>(f, 1), opt<Texts>(f, 2)});
}
void MonthAdapter::write(boxstore::BinaryWriter& w, const Month& v) const {
  w.writeFieldCount(3);
  w.writeField(0, v.date);
  w.writeField(1, v.firstList);
  w.writeField(2, v.secondList);
}

std::shared_ptr<CollectedBird> CollectedBirdAdapter::read(boxstore::BinaryReader& reader) const {
  auto f = reader.readFields();
  return std::make_shared<CollectedBird>(
      CollectedBird{opt<std::string>(f, 0), opt<std::vector<rt::DateTime>>(f, 1)});
}
void CollectedBirdAdapter::write(boxstore::BinaryWriter& w, const CollectedBird& v) const {
  w.writeFieldCount(2);
  w.writeField(0, v.name);
  w.writeField(1, v.collectedDates);
}

std::shared_ptr<Obstacle> ObstacleAdapter::read(boxstore::BinaryReader& reader) const {
  auto f = reader.readFields();
  return std::make_shared<Obstacle>(Obstacle{opt<std::string>(f, 0), opt<int64_t>(f, 1), opt<rt::DateTime>(f, 2),
                                             f.get<int64_t>(3), opt<rt::DateTime>(f, 4), opt<bool>(f, 5)});
}
void ObstacleAdapter::write(boxstore::BinaryWriter& w, const Obstacle& v) const {
  w.writeFieldCount(6);
  w.writeField(0, v.name);
  w.writeField(1, v.level);
  w.writeField(2, v.createdAt);
  w.writeField(3, v.kind);
  w.writeField(4, v.clearedAt);
  w.writeField(5, v.cleared);
}

std::shared_ptr<DireraUsage> DireraUsageAdapter::read(boxstore::BinaryReader& reader) const {
  auto f = reader.readFields();
  return std::make_shared<DireraUsage>(DireraUsage{f.get<int64_t>(0), opt<rt::DateTime>(f, 1),
                                                   opt<std::vector<rt::DateTime>>(f, 2),
                                                   opt<std::vector<rt::DateTime>>(f, 3)});
}
void DireraUsageAdapter::write(boxstore::BinaryWriter& w, const DireraUsage& v) const {
  w.writeFieldCount(4);
  w.writeField(0, v.count);
  w.writeField(1, v.lastUsed);
  w.writeField(2, v.firstDates);
  w.writeField(3, v.secondDates);
}

std::shared_ptr<JoyCardEvent> JoyCardEventAdapter::read(boxstore::BinaryReader& reader) const {
  auto f = reader.readFields();
  return std::make_shared<JoyCardEvent>(JoyCardEvent{
      f.get<std::string>(0), f.get<std::string>(1), f.get<std::string>(2), f.get<rt::DateTime>(3),
      f.get<std::string>(4), f.get<std::string>(5), opt<std::string>(f, 6), opt<JoyCardCategoryType>(f, 7),
      opt<bool>(f, 8), opt<rt::DateTime>(f, 9), opt<bool>(f, 10)});
}
void JoyCardEventAdapter::write(boxstore::BinaryWriter& w, const JoyCardEvent& v) const {
  w.writeFieldCount(11);
  w.writeField(0, v.id);
  w.writeField(1, v.title);
  w.writeField(2, v.body);
  w.writeField(3, v.createdAt);
  w.writeField(4, v.senderId);
  w.writeField(5, v.receiverId);
  w.writeField(6, v.imageUrl);
  w.writeField(7, v.category);
  w.writeField(8, v.opened);
  w.writeField(9, v.openedAt);
  w.writeField(10, v.hidden);
}

std::vector<std::shared_ptr<const boxstore::AnyTypeAdapter>> legacyTypeAdapters() {
  return {std::make_shared<AreaDeprecatedAdapter>(),  std::make_shared<SleepAdapter>(),
          std::make_shared<CountTrackingAdapter>(),   std::make_shared<CountTrackingTypeAdapter>(),
          std::make_shared<MonthAdapter>(),           std::make_shared<BirdRarityAdapter>(),
          std::make_shared<CollectedBirdAdapter>(),   std::make_shared<ObstacleAdapter>(),
          std::make_shared<DireraUsageAdapter>(),     std::make_shared<JoyCardEventAdapter>(),
          std::make_shared<JoyCardCategoryTypeAdapter>()};
}

}  // namespace direra
