// How a setting's value is turned into what its box holds and back: the codec type, the codec factories
// (identity, list, map), the table of codecs by value type and the shared date-time codecs.
// Stored values must keep reading back across releases, so the stored forms here never change.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/util/marlune_date.h"
#include "lib/util/time_of_day.h"
#include "platform/boxstore/value.h"
#include "platform/runtime/date_time.h"

namespace direra {

// Maps keyed by date-times need an order; the instant decides it.
struct DateTimeOrder {
  bool operator()(const rt::DateTime& a, const rt::DateTime& b) const { return a.isBefore(b); }
};
template <class V>
using DateTimeMap = std::map<rt::DateTime, V, DateTimeOrder>;

template <class T>
struct SettingValueTraits {
  using Plain = T;
  static constexpr bool isOptional = false;
};
template <class U>
struct SettingValueTraits<std::optional<U>> {
  using Plain = U;
  static constexpr bool isOptional = true;
};
template <class T>
using PlainSettingType = typename SettingValueTraits<T>::Plain;

namespace settings_detail {
std::string demangledName(const std::type_info& type);
}

// A value type's readable name for error texts ("int", "String?", "Map<String, int>"). Records and enumerations
// give their C++ class name.
template <class T>
std::string settingTypeName() {
  if constexpr (SettingValueTraits<T>::isOptional) {
    return settingTypeName<typename T::value_type>() + "?";
  } else if constexpr (std::is_same_v<T, bool>) {
    return "bool";
  } else if constexpr (std::is_integral_v<T>) {
    return "int";
  } else if constexpr (std::is_floating_point_v<T>) {
    return "double";
  } else if constexpr (std::is_same_v<T, std::string>) {
    return "String";
  } else if constexpr (std::is_same_v<T, rt::DateTime>) {
    return "DateTime";
  } else if constexpr (std::is_same_v<T, boxstore::Value>) {
    return "dynamic";
  } else if constexpr (std::is_same_v<T, nlohmann::ordered_json>) {
    return "Map<String, dynamic>";
  } else if constexpr (requires { typename T::element_type; }) {
    return settingTypeName<typename T::element_type>();
  } else if constexpr (requires { typename T::value_type; typename T::allocator_type; } &&
                       !requires { typename T::key_type; } && !std::is_same_v<T, std::string>) {
    return "List<" + settingTypeName<typename T::value_type>() + ">";
  } else if constexpr (requires { typename T::key_type; typename T::mapped_type; }) {
    return "Map<" + settingTypeName<typename T::key_type>() + ", " + settingTypeName<typename T::mapped_type>() + ">";
  } else {
    return settings_detail::demangledName(typeid(T));
  }
}

// Turns a value of T into its stored form and back. `decode` answers none for "null" (an optional value that
// is absent, or a whole number or date that does not parse, which the manager turns into the default).
template <class T>
struct HiveDataEncoder {
  using Plain = PlainSettingType<T>;
  std::function<boxstore::Value(const T&)> encode;
  std::function<std::optional<Plain>(const boxstore::Value&)> decode;
};

// ---- Strict casts: a stored value of another kind fails with boxstore::TypeError, never converts ----

namespace settings_detail {
template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type {};
template <class T> struct IsMap : std::false_type {};
template <class K, class V, class C> struct IsMap<std::map<K, V, C>> : std::true_type {};
[[noreturn]] void throwCastError(const std::string& expected, const boxstore::Value& found);
}  // namespace settings_detail

// The text form of any stored value: texts as they are, numbers in decimal, truth values "true"/"false".
std::string storedTextForm(const boxstore::Value& value);

template <class T>
T castStored(const boxstore::Value& v) {
  using K = boxstore::Value::Kind;
  if constexpr (std::is_same_v<T, boxstore::Value>) {
    return v;
  } else if constexpr (std::is_same_v<T, bool>) {
    if (v.kind() != K::boolean) settings_detail::throwCastError("bool", v);
    return v.asBool();
  } else if constexpr (std::is_integral_v<T>) {
    if (v.kind() != K::integer) settings_detail::throwCastError("int", v);
    return static_cast<T>(v.asInt());
  } else if constexpr (std::is_floating_point_v<T>) {
    if (v.kind() != K::floating && v.kind() != K::integer) settings_detail::throwCastError("double", v);
    return static_cast<T>(v.asDouble());
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (v.kind() != K::text) settings_detail::throwCastError("String", v);
    return v.asString();
  } else if constexpr (std::is_same_v<T, rt::DateTime>) {
    if (v.kind() != K::dateTime) settings_detail::throwCastError("DateTime", v);
    return v.asDateTime();
  } else if constexpr (SettingValueTraits<T>::isOptional) {
    if (v.isNull()) return std::nullopt;
    return castStored<typename T::value_type>(v);
  } else {
    // Registered enumerations and records are stored as objects.
    return v.as<T>();
  }
}

template <class F>
void forEachStoredEntry(const boxstore::Value& v, F&& f) {
  using K = boxstore::Value::Kind;
  if (v.kind() == K::textMap) {
    for (const auto& [k, val] : v.asTextMap()) f(boxstore::Value(k), val);
  } else if (v.kind() == K::valueMap) {
    for (const auto& [k, val] : v.asValueMap()) f(k, val);
  } else {
    settings_detail::throwCastError("Map", v);
  }
}
const boxstore::List& requireStoredList(const boxstore::Value& v);

// ---- The factories ----

template <class T>
std::shared_ptr<const HiveDataEncoder<T>> identityEncoder() {
  auto codec = std::make_shared<HiveDataEncoder<T>>();
  codec->encode = [](const T& v) { return boxstore::Value(v); };
  codec->decode = [](const boxstore::Value& v) -> std::optional<PlainSettingType<T>> {
    if constexpr (SettingValueTraits<T>::isOptional) {
      return castStored<T>(v);
    } else {
      return castStored<T>(v);
    }
  };
  return codec;
}

template <class E>
std::shared_ptr<const HiveDataEncoder<std::vector<E>>> listEncoder() {
  auto codec = std::make_shared<HiveDataEncoder<std::vector<E>>>();
  codec->encode = [](const std::vector<E>& v) { return boxstore::Value(v); };
  codec->decode = [](const boxstore::Value& v) -> std::optional<std::vector<E>> {
    std::vector<E> out;
    const auto& list = requireStoredList(v);
    out.reserve(list.size());
    for (const auto& item : list) out.push_back(castStored<E>(item));
    return out;
  };
  return codec;
}

template <class M>
std::shared_ptr<const HiveDataEncoder<M>> mapEncoder() {
  using Key = typename M::key_type;
  using Mapped = typename M::mapped_type;
  auto codec = std::make_shared<HiveDataEncoder<M>>();
  codec->encode = [](const M& m) { return boxstore::Value(m); };
  codec->decode = [](const boxstore::Value& v) -> std::optional<M> {
    M out;
    forEachStoredEntry(v, [&](const boxstore::Value& k, const boxstore::Value& val) {
      out.insert_or_assign(castStored<Key>(k), castStored<Mapped>(val));
    });
    return out;
  };
  return codec;
}

// ---- The table by value type and the shared codecs ----

// The table's codec for exactly T (a plain type and its optional form are different entries); null when the
// table has none.
const void* hiveDataEncoderByType(std::type_index type);
template <class T>
const HiveDataEncoder<T>* hiveDataEncoderFor() {
  return static_cast<const HiveDataEncoder<T>*>(hiveDataEncoderByType(std::type_index(typeid(T))));
}
// The number of entries of the table.
size_t hiveDataEncoderCount();

// Map text → date-time, stored as map text → date-time text; entries whose date-time does not read are left out.
std::shared_ptr<const HiveDataEncoder<std::map<std::string, rt::DateTime>>> stringDateTimeMapEncoder();
// Map text → list of date-times, stored with date-time texts; elements that do not read are left out.
std::shared_ptr<const HiveDataEncoder<std::map<std::string, std::vector<rt::DateTime>>>> stringDateTimeListMapEncoder();
// An optional date-time stored as a date-time text (the table's optional date-time codec).
std::shared_ptr<const HiveDataEncoder<std::optional<rt::DateTime>>> nullableDateTimeEncoder();

// A time of day as the JSON text {"hour":h,"minute":m}; reading an empty object gives none, and a text that is
// not such an object fails.
std::string serializeTime(const TimeOfDay& time);
std::optional<TimeOfDay> deserializeTime(std::string_view text);

}  // namespace direra
