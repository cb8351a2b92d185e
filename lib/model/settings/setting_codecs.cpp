#include "lib/model/settings/setting_codecs.h"

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <mutex>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "lib/util/date_format.h"
#include "lib/util/number_format.h"
#include "platform/cloud/timestamp.h"
#include "platform/foundation/json_reading.h"

namespace direra {

namespace settings_detail {

std::string demangledName(const std::type_info& type) {
  int status = 0;
  char* raw = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && raw ? raw : type.name();
  std::free(raw);
  // Drop namespaces and template arguments' namespaces only at the front: "direra::MarluneDate" → "MarluneDate".
  if (auto pos = name.rfind("::"); pos != std::string::npos && name.find('<') == std::string::npos) {
    name = name.substr(pos + 2);
  }
  return name;
}

void throwCastError(const std::string& expected, const boxstore::Value& found) {
  // Names the kinds only: the stored value may be a secret.
  throw boxstore::TypeError(std::string("type '") + boxstore::Value::kindName(found.kind()) +
                            "' is not a subtype of type '" + expected + "'");
}

}  // namespace settings_detail

std::string storedTextForm(const boxstore::Value& value) {
  using K = boxstore::Value::Kind;
  switch (value.kind()) {
    case K::null:
      return "null";
    case K::boolean:
      return value.asBool() ? "true" : "false";
    case K::integer:
      return std::to_string(value.asInt());
    case K::floating: {
      char buf[64];
      auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value.asDouble());
      std::string text(buf, end);
      // Whole doubles print with ".0", as the app's language did, so "5.0" never reads as a whole number.
      if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
      return text;
    }
    case K::text:
      return value.asString();
    case K::dateTime:
      return value.asDateTime().toString();
    default:
      return value.toString();
  }
}

const boxstore::List& requireStoredList(const boxstore::Value& v) {
  if (v.kind() != boxstore::Value::Kind::list) settings_detail::throwCastError("List", v);
  return v.asList();
}

namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

double parseDouble(std::string_view original) {
  auto text = trimmed(original);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double out = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
    throw rt::FormatException("Invalid double");
  }
  return out;
}

std::string shortestDouble(double v) {
  return storedTextForm(boxstore::Value(v));
}

template <class T>
std::shared_ptr<HiveDataEncoder<T>> codec(std::function<boxstore::Value(const T&)> encode,
                                          std::function<std::optional<PlainSettingType<T>>(const boxstore::Value&)> decode) {
  auto c = std::make_shared<HiveDataEncoder<T>>();
  c->encode = std::move(encode);
  c->decode = std::move(decode);
  return c;
}

std::optional<rt::DateTime> decodeDateTimeText(const boxstore::Value& v) {
  return deserializeDateTime(storedTextForm(v));
}

// A cloud timestamp is stored as the ISO-8601 text of its local date-time, which keeps whole microseconds.
boxstore::Value encodeTimestamp(const cloud::Timestamp& t) { return boxstore::Value(t.toDate().toIso8601String()); }
cloud::Timestamp decodeTimestamp(const boxstore::Value& v) {
  // A text that is not a date-time fails with rt::FormatException ("Invalid date format: ...").
  return cloud::Timestamp::fromMicrosecondsSinceEpoch(rt::DateTime::parse(storedTextForm(v)).microsecondsSinceEpoch());
}

struct Table {
  std::unordered_map<std::type_index, std::shared_ptr<const void>> entries;
  template <class T>
  void add(std::shared_ptr<const HiveDataEncoder<T>> c) {
    entries.emplace(std::type_index(typeid(T)), std::move(c));
  }
};

const Table& table() {
  static const Table t = [] {
    Table t;
    t.add<int64_t>(codec<int64_t>([](const int64_t& v) { return boxstore::Value(std::to_string(v)); },
                                  [](const boxstore::Value& v) { return tryParseInt(storedTextForm(v)); }));
    t.add<double>(codec<double>([](const double& v) { return boxstore::Value(shortestDouble(v)); },
                                [](const boxstore::Value& v) -> std::optional<double> {
                                  return parseDouble(storedTextForm(v));
                                }));
    t.add<bool>(codec<bool>([](const bool& v) { return boxstore::Value(v ? "true" : "false"); },
                            [](const boxstore::Value& v) -> std::optional<bool> {
                              if (v.kind() == boxstore::Value::Kind::boolean) return v.asBool();
                              if (v.kind() == boxstore::Value::Kind::text) {
                                std::string lower = v.asString();
                                std::transform(lower.begin(), lower.end(), lower.begin(),
                                               [](unsigned char c) { return std::tolower(c); });
                                return lower == "true";
                              }
                              settings_detail::throwCastError("bool", v);
                            }));
    t.add<std::optional<bool>>(identityEncoder<std::optional<bool>>());
    t.add<std::string>(identityEncoder<std::string>());
    t.add<std::optional<std::string>>(identityEncoder<std::optional<std::string>>());
    t.add<std::optional<rt::DateTime>>(nullableDateTimeEncoder());
    t.add<std::optional<TimeOfDay>>(codec<std::optional<TimeOfDay>>(
        [](const std::optional<TimeOfDay>& v) { return v ? boxstore::Value(serializeTime(*v)) : boxstore::Value(); },
        [](const boxstore::Value& v) -> std::optional<TimeOfDay> {
          if (v.isNull()) return std::nullopt;
          return deserializeTime(storedTextForm(v));
        }));
    t.add<std::vector<std::string>>(listEncoder<std::string>());
    t.add<std::vector<int64_t>>(listEncoder<int64_t>());
    t.add<std::map<std::string, std::string>>(mapEncoder<std::map<std::string, std::string>>());
    t.add<DateTimeMap<std::string>>(mapEncoder<DateTimeMap<std::string>>());
    t.add<std::optional<int64_t>>(codec<std::optional<int64_t>>(
        [](const std::optional<int64_t>& v) { return v ? boxstore::Value(std::to_string(*v)) : boxstore::Value(); },
        [](const boxstore::Value& v) { return tryParseInt(storedTextForm(v)); }));
    t.add<std::optional<MarluneDate>>(codec<std::optional<MarluneDate>>(
        [](const std::optional<MarluneDate>& v) { return v ? boxstore::Value(v->toDateString()) : boxstore::Value(); },
        [](const boxstore::Value& v) -> std::optional<MarluneDate> {
          if (v.isNull()) return std::nullopt;
          return MarluneDate::fromDateString(storedTextForm(v));
        }));
    t.add<cloud::Timestamp>(codec<cloud::Timestamp>(
        [](const cloud::Timestamp& v) { return encodeTimestamp(v); },
        [](const boxstore::Value& v) -> std::optional<cloud::Timestamp> { return decodeTimestamp(v); }));
    t.add<std::optional<cloud::Timestamp>>(codec<std::optional<cloud::Timestamp>>(
        [](const std::optional<cloud::Timestamp>& v) { return v ? encodeTimestamp(*v) : boxstore::Value(); },
        [](const boxstore::Value& v) -> std::optional<cloud::Timestamp> {
          if (v.isNull()) return std::nullopt;
          return decodeTimestamp(v);
        }));
    return t;
  }();
  return t;
}

}  // namespace

const void* hiveDataEncoderByType(std::type_index type) {
  const auto& entries = table().entries;
  auto it = entries.find(type);
  return it == entries.end() ? nullptr : it->second.get();
}

size_t hiveDataEncoderCount() { return table().entries.size(); }

std::shared_ptr<const HiveDataEncoder<std::map<std::string, rt::DateTime>>> stringDateTimeMapEncoder() {
  using M = std::map<std::string, rt::DateTime>;
  static const auto c = codec<M>(
      [](const M& m) {
        boxstore::TextMap out;
        for (const auto& [k, v] : m) out.set(k, boxstore::Value(serializeDateTime(v)));
        return boxstore::Value(std::move(out));
      },
      [](const boxstore::Value& v) -> std::optional<M> {
        M out;
        forEachStoredEntry(v, [&](const boxstore::Value& k, const boxstore::Value& val) {
          auto parsed = decodeDateTimeText(val);
          if (!parsed) return;
          out.insert_or_assign(castStored<std::string>(k), *parsed);
        });
        return out;
      });
  return c;
}

std::shared_ptr<const HiveDataEncoder<std::map<std::string, std::vector<rt::DateTime>>>> stringDateTimeListMapEncoder() {
  using M = std::map<std::string, std::vector<rt::DateTime>>;
  static const auto c = codec<M>(
      [](const M& m) {
        boxstore::TextMap out;
        for (const auto& [k, list] : m) {
          boxstore::List texts;
          for (const auto& d : list) texts.emplace_back(serializeDateTime(d));
          out.set(k, boxstore::Value(std::move(texts)));
        }
        return boxstore::Value(std::move(out));
      },
      [](const boxstore::Value& v) -> std::optional<M> {
        M out;
        forEachStoredEntry(v, [&](const boxstore::Value& k, const boxstore::Value& val) {
          std::vector<rt::DateTime> dates;
          for (const auto& item : requireStoredList(val)) {
            if (auto parsed = decodeDateTimeText(item)) dates.push_back(*parsed);
          }
          out.insert_or_assign(castStored<std::string>(k), std::move(dates));
        });
        return out;
      });
  return c;
}

std::shared_ptr<const HiveDataEncoder<std::optional<rt::DateTime>>> nullableDateTimeEncoder() {
  static const auto c = codec<std::optional<rt::DateTime>>(
      [](const std::optional<rt::DateTime>& v) {
        return v ? boxstore::Value(serializeDateTime(*v)) : boxstore::Value();
      },
      [](const boxstore::Value& v) { return decodeDateTimeText(v); });
  return c;
}

std::string serializeTime(const TimeOfDay& time) {
  nlohmann::ordered_json j;
  j["hour"] = time.hour;
  j["minute"] = time.minute;
  return j.dump();
}

std::optional<TimeOfDay> deserializeTime(std::string_view text) {
  nlohmann::json j;
  try {
    j = foundation::parseJson(text);
  } catch (const nlohmann::json::exception&) {
    throw rt::FormatException("time of day: not JSON");
  }
  if (!j.is_object()) throw boxstore::TypeError("time of day: not a JSON object");
  if (j.empty()) return std::nullopt;
  auto field = [&](const char* name) {
    auto it = j.find(name);
    if (it == j.end() || !it->is_number_integer()) {
      throw boxstore::TypeError(std::string("time of day: \"") + name + "\" is not a whole number");
    }
    return it->get<int>();
  };
  return TimeOfDay{field("hour"), field("minute")};
}

}  // namespace direra
