// The values a box holds: null, bool, 64-bit integer, double, text, bytes, date-time, lists, maps (text keys or
// any keys) and objects of registered types. Reading is tolerant the way stored data needs it: integers and
// doubles convert into each other, and `as<T>()` turns a value into the C++ type an adapter or a caller wants.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "platform/boxstore/errors.h"
#include "platform/runtime/date_time.h"

namespace boxstore {

class Value;
using Bytes = std::vector<uint8_t>;
using List = std::vector<Value>;

struct ValueHash {
  size_t operator()(const Value& v) const;
};

namespace detail {
std::string typeName(std::type_index type);
[[noreturn]] void throwTypeError(const std::string& expected, const Value& found);
}  // namespace detail

// A map that keeps the order in which keys were first inserted, as the app's maps did, so that a value read and
// written again gives the same bytes. Lookups are linear while small and hashed beyond that.
template <class K, class V>
class OrderedMap {
 public:
  using Entry = std::pair<K, V>;
  using value_type = Entry;
  using const_iterator = typename std::vector<Entry>::const_iterator;

  OrderedMap() {}
  OrderedMap(std::initializer_list<Entry> entries) {
    for (const auto& e : entries) set(e.first, e.second);
  }
  // Copies and moves are written out (not defaulted) so the map can sit inside Value while Value is incomplete.
  OrderedMap(const OrderedMap& o) : _entries(o._entries) {}
  OrderedMap(OrderedMap&& o) noexcept : _entries(std::move(o._entries)), _index(std::move(o._index)) {}
  OrderedMap& operator=(const OrderedMap& o) {
    if (this != &o) {
      _entries = o._entries;
      _index.reset();
    }
    return *this;
  }
  OrderedMap& operator=(OrderedMap&& o) noexcept {
    _entries = std::move(o._entries);
    _index = std::move(o._index);
    return *this;
  }

  size_t size() const { return _entries.size(); }
  bool empty() const { return _entries.empty(); }
  const_iterator begin() const { return _entries.begin(); }
  const_iterator end() const { return _entries.end(); }
  void reserve(size_t n) { _entries.reserve(n); }

  const V* find(const K& key) const {
    auto i = indexOf(key);
    return i ? &_entries[*i].second : nullptr;
  }
  V* find(const K& key) {
    auto i = indexOf(key);
    return i ? &_entries[*i].second : nullptr;
  }
  bool contains(const K& key) const { return indexOf(key).has_value(); }
  // Throws std::out_of_range when the key is missing.
  const V& at(const K& key) const {
    if (const V* v = find(key)) return *v;
    throw std::out_of_range("OrderedMap::at: no such key");
  }
  // Inserts a null value when the key is missing.
  V& operator[](const K& key) {
    if (auto i = indexOf(key)) return _entries[*i].second;
    append(key, V());
    return _entries.back().second;
  }
  // Replaces the value in place (the key keeps its position) or appends the key.
  void set(K key, V value) {
    if (auto i = indexOf(key)) {
      _entries[*i].second = std::move(value);
    } else {
      append(std::move(key), std::move(value));
    }
  }
  bool remove(const K& key) {
    auto i = indexOf(key);
    if (!i) return false;
    _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(*i));
    _index.reset();
    return true;
  }

  // Equal when both hold the same keys with equal values, whatever their order.
  bool operator==(const OrderedMap& o) const {
    if (size() != o.size()) return false;
    for (const auto& [k, v] : _entries) {
      const V* other = o.find(k);
      if (!other || !(*other == v)) return false;
    }
    return true;
  }

 private:
  using Hash = std::conditional_t<std::is_same_v<K, std::string>, std::hash<std::string>, ValueHash>;
  static constexpr size_t linearLimit = 16;

  std::optional<size_t> indexOf(const K& key) const {
    if (_entries.size() <= linearLimit) {
      for (size_t i = 0; i < _entries.size(); ++i) {
        if (_entries[i].first == key) return i;
      }
      return std::nullopt;
    }
    if (!_index) {
      _index = std::make_unique<std::unordered_map<K, size_t, Hash>>();
      _index->reserve(_entries.size());
      for (size_t i = 0; i < _entries.size(); ++i) _index->emplace(_entries[i].first, i);
    }
    auto it = _index->find(key);
    if (it == _index->end()) return std::nullopt;
    return it->second;
  }
  void append(K key, V value) {
    _entries.emplace_back(std::move(key), std::move(value));
    if (_index) _index->emplace(_entries.back().first, _entries.size() - 1);
  }

  std::vector<Entry> _entries;
  mutable std::unique_ptr<std::unordered_map<K, size_t, Hash>> _index;
};

using TextMap = OrderedMap<std::string, Value>;
using ValueMap = OrderedMap<Value, Value>;

// An object of a registered type (a record or an enumeration), shared: the data layer hands out one instance.
struct Object {
  std::type_index type{typeid(void)};
  std::shared_ptr<void> ptr;
  bool operator==(const Object& o) const { return type == o.type && ptr == o.ptr; }
};

namespace detail {
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsSharedPtr : std::false_type {};
template <class T> struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
template <class T> struct IsStdMap : std::false_type {};
template <class K, class V, class C, class A> struct IsStdMap<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V, class H, class E, class A>
struct IsStdMap<std::unordered_map<K, V, H, E, A>> : std::true_type {};
template <class T> struct IsOrderedMap : std::false_type {};
template <class K, class V> struct IsOrderedMap<OrderedMap<K, V>> : std::true_type {};

// A C++ type stored as an object of a registered type: an enumeration, or a class the value model has no
// alternative for (a record).
template <class T>
inline constexpr bool isRegisteredKind =
    std::is_enum_v<T> ||
    (std::is_class_v<T> && !std::is_same_v<T, std::string> && !std::is_same_v<T, std::string_view> &&
     !std::is_same_v<T, rt::DateTime> && !std::is_same_v<T, Value> && !std::is_same_v<T, Object> &&
     !IsOptional<T>::value && !IsVector<T>::value && !IsSharedPtr<T>::value && !IsStdMap<T>::value &&
     !IsOrderedMap<T>::value);
}  // namespace detail

class Value {
 public:
  enum class Kind : uint8_t {
    null, boolean, integer, floating, text, bytes, dateTime, list, textMap, valueMap, object
  };

  Value() {}
  Value(std::nullptr_t) {}
  Value(bool v) : _v(v) {}
  template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
  Value(I v) : _v(checkedInt(v)) {}
  Value(double v) : _v(v) {}
  Value(float v) : _v(static_cast<double>(v)) {}
  Value(std::string v) : _v(std::move(v)) {}
  Value(std::string_view v) : _v(std::string(v)) {}
  Value(const char* v) : _v(std::string(v)) {}
  Value(Bytes v) : _v(std::move(v)) {}
  Value(rt::DateTime v) : _v(v) {}
  Value(List v) : _v(std::move(v)) {}
  Value(TextMap v) : _v(std::move(v)) {}
  Value(ValueMap v) : _v(std::move(v)) {}
  Value(Object v) : _v(std::move(v)) {}
  // A shared record of a registered type; a null pointer is the null value.
  template <class T>
  Value(std::shared_ptr<T> p) : _v(objectOrNull(std::move(p))) {}
  // A member of a registered enumeration.
  template <class E>
    requires std::is_enum_v<E>
  Value(E e) : _v(Object{typeid(E), std::make_shared<E>(e)}) {}
  template <class T>
  Value(const std::optional<T>& o) {
    if (o) *this = Value(*o);
  }
  template <class T>
    requires(!std::is_same_v<T, Value> && !std::is_same_v<T, uint8_t>)
  Value(const std::vector<T>& items) {
    List list;
    list.reserve(items.size());
    for (const auto& item : items) list.emplace_back(item);
    _v = std::move(list);
  }
  // std::map / std::unordered_map: text keys give a text map, other keys a value map.
  template <class M>
    requires detail::IsStdMap<M>::value
  Value(const M& m) {
    if constexpr (std::is_same_v<typename M::key_type, std::string>) {
      TextMap out;
      out.reserve(m.size());
      for (const auto& [k, v] : m) out.set(k, Value(v));
      _v = std::move(out);
    } else {
      ValueMap out;
      out.reserve(m.size());
      for (const auto& [k, v] : m) out.set(Value(k), Value(v));
      _v = std::move(out);
    }
  }

  Kind kind() const { return static_cast<Kind>(_v.index()); }
  bool isNull() const { return kind() == Kind::null; }
  static const char* kindName(Kind k);

  // Accessors by kind. Each throws TypeError when the value is of another kind, except that integers and
  // doubles convert into each other (a double read as an integer is truncated toward zero).
  bool asBool() const;
  int64_t asInt() const;
  double asDouble() const;
  const std::string& asString() const;
  const Bytes& asBytes() const;
  const rt::DateTime& asDateTime() const;
  const List& asList() const;
  List& asList();
  const TextMap& asTextMap() const;
  TextMap& asTextMap();
  const ValueMap& asValueMap() const;
  const Object& asObject() const;

  // The object of registered type T (null for the null value); TypeError for anything else.
  template <class T>
  std::shared_ptr<T> object() const {
    if (isNull()) return nullptr;
    if (kind() != Kind::object || asObject().type != typeid(T)) {
      detail::throwTypeError(detail::typeName(typeid(T)), *this);
    }
    return std::static_pointer_cast<T>(asObject().ptr);
  }

  // Converts to T: bool, any integer or floating type, std::string, Bytes, rt::DateTime, Value, List, TextMap,
  // ValueMap, std::optional<U> (null gives nullopt), std::vector<U>, std::map / std::unordered_map,
  // std::shared_ptr<R> of a registered record R, a registered enumeration, or a registered record by value.
  // Throws TypeError when the value cannot be one (a required value that is null included).
  template <class T>
  T as() const;

  bool operator==(const Value& o) const { return _v == o._v; }

  // A readable form for messages and test output.
  std::string toString() const;

 private:
  template <class I>
  static int64_t checkedInt(I v) {
    if constexpr (std::is_unsigned_v<I> && sizeof(I) >= sizeof(int64_t)) {
      if (v > static_cast<uint64_t>(INT64_MAX)) throw TypeError("integer out of the 64-bit signed range");
    }
    return static_cast<int64_t>(v);
  }

  using Variant = std::variant<std::monostate, bool, int64_t, double, std::string, Bytes, rt::DateTime, List, TextMap,
                               ValueMap, Object>;
  template <class T>
  static Variant objectOrNull(std::shared_ptr<T> p) {
    if (!p) return std::monostate{};
    return Object{typeid(std::remove_cv_t<T>), std::const_pointer_cast<std::remove_cv_t<T>>(std::move(p))};
  }

  Variant _v;
};

template <class T>
T Value::as() const {
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<U, Value>) {
    return *this;
  } else if constexpr (std::is_same_v<U, bool>) {
    return asBool();
  } else if constexpr (std::is_integral_v<U>) {
    return static_cast<U>(asInt());
  } else if constexpr (std::is_floating_point_v<U>) {
    return static_cast<U>(asDouble());
  } else if constexpr (std::is_same_v<U, std::string>) {
    return asString();
  } else if constexpr (std::is_same_v<U, Bytes>) {
    return asBytes();
  } else if constexpr (std::is_same_v<U, rt::DateTime>) {
    return asDateTime();
  } else if constexpr (std::is_same_v<U, List>) {
    return asList();
  } else if constexpr (std::is_same_v<U, TextMap>) {
    return asTextMap();
  } else if constexpr (std::is_same_v<U, ValueMap>) {
    return asValueMap();
  } else if constexpr (std::is_same_v<U, Object>) {
    return asObject();
  } else if constexpr (detail::IsOptional<U>::value) {
    if (isNull()) return std::nullopt;
    return as<typename U::value_type>();
  } else if constexpr (detail::IsVector<U>::value) {
    U out;
    const List& list = asList();
    out.reserve(list.size());
    for (const Value& item : list) out.push_back(item.as<typename U::value_type>());
    return out;
  } else if constexpr (detail::IsStdMap<U>::value) {
    using Key = typename U::key_type;
    using Mapped = typename U::mapped_type;
    U out;
    if (kind() == Kind::textMap) {
      for (const auto& [k, v] : asTextMap()) out.insert_or_assign(Value(k).as<Key>(), v.template as<Mapped>());
    } else if (kind() == Kind::valueMap) {
      for (const auto& [k, v] : asValueMap()) out.insert_or_assign(k.template as<Key>(), v.template as<Mapped>());
    } else {
      detail::throwTypeError("map", *this);
    }
    return out;
  } else if constexpr (detail::IsSharedPtr<U>::value) {
    return object<typename U::element_type>();
  } else if constexpr (detail::isRegisteredKind<U>) {
    auto p = object<U>();
    if (!p) detail::throwTypeError(detail::typeName(typeid(U)), *this);
    return *p;
  } else {
    static_assert(sizeof(U) == 0, "Value::as<T>: T has no stored form");
  }
}

}  // namespace boxstore
