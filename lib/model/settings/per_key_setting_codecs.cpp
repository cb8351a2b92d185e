#include "lib/model/settings/per_key_setting_codecs.h"

#include "lib/util/date_format.h"
#include "platform/boxstore/errors.h"
#include "platform/foundation/json_reading.h"

namespace direra::perKeyCodecs {

namespace {

template <class T>
std::shared_ptr<HiveDataEncoder<T>> make(std::function<boxstore::Value(const T&)> encode,
                                         std::function<std::optional<PlainSettingType<T>>(const boxstore::Value&)> decode) {
  auto c = std::make_shared<HiveDataEncoder<T>>();
  c->encode = std::move(encode);
  c->decode = std::move(decode);
  return c;
}

MarluneDate readDay(const boxstore::Value& v) {
  auto parsed = fromMarluneDateString(storedTextForm(v));
  if (!parsed) throw rt::FormatException("not a day: empty text");
  return MarluneDate::fromDateTime(*parsed);
}

nlohmann::ordered_json parseJsonObject(const boxstore::Value& v) {
  const auto& text = castStored<std::string>(v);
  nlohmann::ordered_json j;
  try {
    j = foundation::parseJson<nlohmann::ordered_json>(text);
  } catch (const nlohmann::json::exception&) {
    throw rt::FormatException("stored JSON does not parse");
  }
  if (!j.is_object()) throw boxstore::TypeError("stored JSON is not an object");
  return j;
}

std::map<std::string, int64_t> readCounts(const boxstore::Value& v) {
  std::map<std::string, int64_t> out;
  forEachStoredEntry(v, [&](const boxstore::Value& k, const boxstore::Value& val) {
    out.emplace(castStored<std::string>(k), castStored<int64_t>(val));
  });
  return out;
}

template <class R>
std::shared_ptr<const HiveDataEncoder<std::shared_ptr<R>>> optionalRecord() {
  return make<std::shared_ptr<R>>(
      [](const std::shared_ptr<R>& r) { return r ? boxstore::Value(r->toJson().dump()) : boxstore::Value(); },
      [](const boxstore::Value& v) -> std::optional<std::shared_ptr<R>> {
        if (v.isNull()) return std::nullopt;
        return R::fromJson(parseJsonObject(v));
      });
}

}  // namespace

std::shared_ptr<const HiveDataEncoder<std::shared_ptr<SupportRepairState>>> supportRepairState() {
  return make<std::shared_ptr<SupportRepairState>>(
      [](const std::shared_ptr<SupportRepairState>& s) {
        return boxstore::Value((s ? s : SupportRepairState::empty())->toJson().dump());
      },
      [](const boxstore::Value& v) -> std::optional<std::shared_ptr<SupportRepairState>> {
        if (v.isNull()) return SupportRepairState::empty();
        return SupportRepairState::fromJson(parseJsonObject(v));
      });
}

std::shared_ptr<const HiveDataEncoder<std::shared_ptr<SupportRepairJournal>>> supportRepairJournal() {
  return optionalRecord<SupportRepairJournal>();
}

std::shared_ptr<const HiveDataEncoder<std::shared_ptr<PendingUserGiftClaim>>> pendingUserGiftClaim() {
  return optionalRecord<PendingUserGiftClaim>();
}

std::shared_ptr<const HiveDataEncoder<nlohmann::ordered_json>> moodHubBetaDiscovery() {
  return make<nlohmann::ordered_json>(
      [](const nlohmann::ordered_json& m) { return boxstore::Value(m.is_null() ? std::string("{}") : m.dump()); },
      [](const boxstore::Value& v) -> std::optional<nlohmann::ordered_json> {
        if (v.isNull()) return nlohmann::ordered_json::object();
        return parseJsonObject(v);
      });
}

std::shared_ptr<const HiveDataEncoder<std::map<std::string, std::vector<int64_t>>>> rewardTiersToClaimByArea() {
  using M = std::map<std::string, std::vector<int64_t>>;
  return make<M>([](const M& m) { return boxstore::Value(m); },
                 [](const boxstore::Value& v) -> std::optional<M> {
                   M out;
                   forEachStoredEntry(v, [&](const boxstore::Value& k, const boxstore::Value& val) {
                     std::vector<int64_t> tiers;
                     for (const auto& item : requireStoredList(val)) tiers.push_back(castStored<int64_t>(item));
                     out.emplace(castStored<std::string>(k), std::move(tiers));
                   });
                   return out;
                 });
}

std::shared_ptr<const HiveDataEncoder<std::map<int64_t, std::vector<std::string>>>> completedSupportConversations() {
  using M = std::map<int64_t, std::vector<std::string>>;
  return make<M>([](const M& m) { return boxstore::Value(m); },
                 [](const boxstore::Value& v) -> std::optional<M> {
                   M out;
                   forEachStoredEntry(v, [&](const boxstore::Value& k, const boxstore::Value& val) {
                     std::vector<std::string> ids;
                     for (const auto& item : requireStoredList(val)) ids.push_back(storedTextForm(item));
                     out.emplace(castStored<int64_t>(k), std::move(ids));
                   });
                   return out;
                 });
}

std::shared_ptr<const HiveDataEncoder<std::map<std::string, DateTimeMap<int64_t>>>> timedQuestsClaimedState() {
  using M = std::map<std::string, DateTimeMap<int64_t>>;
  return make<M>(
      [](const M& m) {
        boxstore::TextMap out;
        for (const auto& [k, inner] : m) {
          boxstore::TextMap texts;
          for (const auto& [d, n] : inner) texts.set(serializeDateTime(d), boxstore::Value(n));
          out.set(k, boxstore::Value(std::move(texts)));
        }
        return boxstore::Value(std::move(out));
      },
      [](const boxstore::Value& v) -> std::optional<M> {
        M out;
        forEachStoredEntry(v, [&](const boxstore::Value& k, const boxstore::Value& val) {
          DateTimeMap<int64_t> inner;
          forEachStoredEntry(val, [&](const boxstore::Value& ik, const boxstore::Value& iv) {
            auto text = storedTextForm(ik);
            auto d = deserializeDateTime(text);
            if (!d) throw rt::FormatException("Failed to deserialize DateTime from " + text);
            inner.insert_or_assign(*d, castStored<int64_t>(iv));
          });
          out.emplace(castStored<std::string>(k), std::move(inner));
        });
        return out;
      });
}

namespace {
template <class V, class ReadValue>
std::shared_ptr<const HiveDataEncoder<std::map<MarluneDate, V>>> dayKeyed(ReadValue readValue) {
  using M = std::map<MarluneDate, V>;
  return make<M>(
      [](const M& m) {
        boxstore::TextMap out;
        for (const auto& [d, val] : m) out.set(d.toDateString(), boxstore::Value(val));
        return boxstore::Value(std::move(out));
      },
      [readValue](const boxstore::Value& v) -> std::optional<M> {
        M out;
        forEachStoredEntry(v, [&](const boxstore::Value& k, const boxstore::Value& val) {
          out.insert_or_assign(readDay(k), readValue(val));
        });
        return out;
      });
}
}  // namespace

std::shared_ptr<const HiveDataEncoder<std::map<MarluneDate, int64_t>>> resurrectionVibeDailyCopyVariant() {
  return dayKeyed<int64_t>([](const boxstore::Value& v) { return castStored<int64_t>(v); });
}

std::shared_ptr<const HiveDataEncoder<std::map<MarluneDate, std::string>>> resurrectionVibeDailyFriendId() {
  return dayKeyed<std::string>([](const boxstore::Value& v) { return castStored<std::string>(v); });
}

std::shared_ptr<const HiveDataEncoder<std::map<std::string, std::vector<MarluneDate>>>> resurrectionVibeDismissDates() {
  using M = std::map<std::string, std::vector<MarluneDate>>;
  return make<M>(
      [](const M& m) {
        boxstore::TextMap out;
        for (const auto& [k, days] : m) {
          boxstore::List texts;
          for (const auto& d : days) texts.emplace_back(d.toDateString());
          out.set(k, boxstore::Value(std::move(texts)));
        }
        return boxstore::Value(std::move(out));
      },
      [](const boxstore::Value& v) -> std::optional<M> {
        M out;
        forEachStoredEntry(v, [&](const boxstore::Value& k, const boxstore::Value& val) {
          std::vector<MarluneDate> days;
          for (const auto& item : requireStoredList(val)) days.push_back(readDay(item));
          out.emplace(castStored<std::string>(k), std::move(days));
        });
        return out;
      });
}

std::shared_ptr<const HiveDataEncoder<std::map<MarluneDate, std::map<std::string, int64_t>>>> socialInteractionsCountDaily() {
  return dayKeyed<std::map<std::string, int64_t>>([](const boxstore::Value& v) { return readCounts(v); });
}

std::shared_ptr<const HiveDataEncoder<std::map<MarluneDate, std::map<std::string, std::map<std::string, int64_t>>>>>
socialInteractionsCountDailyPerFriend() {
  using Inner = std::map<std::string, std::map<std::string, int64_t>>;
  return dayKeyed<Inner>([](const boxstore::Value& v) {
    Inner out;
    forEachStoredEntry(v, [&](const boxstore::Value& k, const boxstore::Value& val) {
      out.emplace(castStored<std::string>(k), readCounts(val));
    });
    return out;
  });
}

}  // namespace direra::perKeyCodecs
