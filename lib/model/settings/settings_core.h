// The settings store: typed settings over the boxes "settings" (plain) and "secureSettings" (encrypted), with a
// cached value per setting, change broadcasts per box and listeners per key. Features read a setting hundreds of
// times per screen, so a cached read touches no box.
#pragma once

#include <cstdint>
#include <functional>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/model/settings/setting_codecs.h"
#include "lib/model/settings/settings_boxes.h"
#include "lib/model/settings/settings_drift_write_coordination.h"
#include "platform/boxstore/box.h"
#include "platform/foundation/change_notifier.h"
#include "platform/runtime/future.h"
#include "platform/runtime/stream.h"

namespace direra {

// ---- Errors ----

class SettingNotRegistered : public std::logic_error {
 public:
  SettingNotRegistered(std::string settingName, std::optional<std::string> settingType);
  std::string settingName;
  std::optional<std::string> settingType;
};

// A stored value of an encrypted setting that cannot be read. Names the box, the key and the kind of failure
// only: the stored value may be a secret and never reaches a log, an error text or an event.
class SecureSettingReadError : public std::runtime_error {
 public:
  SecureSettingReadError(std::string box, std::string key, std::string kind);
  std::string box, key, kind;
};

// ---- Change events and broadcasters ----

struct SettingChangeEvent {
  std::string key;                        // the storage name
  std::optional<boxstore::Value> value;   // the stored form of the new value; none for a deletion
  bool isDelete() const { return !value.has_value(); }
  bool operator==(const SettingChangeEvent&) const = default;
};

// One per settings box. Events go to stream subscribers (in a later microtask) and, synchronously, to the
// per-key listenables, whose listeners re-read inside the emitting call.
class SettingsBroadcaster {
 public:
  SettingsBroadcaster();
  void emit(SettingChangeEvent event);
  rt::Stream<SettingChangeEvent> stream();
  // Every storage name carried by an event so far.
  const std::vector<std::string>& writtenKeys() const { return _writtenKeys; }

  using KeyListener = std::function<void(const SettingChangeEvent&)>;
  uint64_t addKeyListener(std::set<std::string> keys, KeyListener listener);
  void removeKeyListener(uint64_t id);

 private:
  struct Entry {
    uint64_t id;
    std::set<std::string> keys;
    std::shared_ptr<KeyListener> fn;
  };
  std::optional<rt::StreamController<SettingChangeEvent>> _controller;
  std::vector<Entry> _listeners;
  std::vector<std::string> _writtenKeys;
  uint64_t _nextId = 1;
};

SettingsBroadcaster& settingsBroadcasterForBox(std::string_view boxName);

// A listenable over one box's broadcaster that notifies on changes of the given storage names.
class SettingsKeysListenable final : public foundation::Listenable {
 public:
  SettingsKeysListenable(std::string boxName, std::set<std::string> keys);
  ~SettingsKeysListenable() override;
  foundation::ListenerId addListener(foundation::VoidCallback listener) override;
  void removeListener(foundation::ListenerId id) override;
  const std::set<std::string>& keys() const { return _keys; }

 private:
  std::string _boxName;
  std::set<std::string> _keys;
  std::map<foundation::ListenerId, uint64_t> _subscriptions;  // listener id → broadcaster listener id
  foundation::ListenerId _nextId = 1;
};

// ---- Configurations ----

class MarluneSettingConfigBase : public std::enable_shared_from_this<MarluneSettingConfigBase> {
 public:
  MarluneSettingConfigBase(std::string storageName, bool isEncrypted, std::type_index valueType, std::string typeName)
      : storageName(std::move(storageName)), isEncrypted(isEncrypted), valueType(valueType),
        valueTypeName(std::move(typeName)) {}
  virtual ~MarluneSettingConfigBase() = default;
  const std::string storageName;
  const bool isEncrypted;
  const std::type_index valueType;
  const std::string valueTypeName;
  std::string_view boxName() const { return isEncrypted ? kSecureSettingsBoxName : kSettingsBoxName; }
  virtual void clearCache() = 0;
  virtual bool hasCachedValue() const = 0;
  // The stored form of the current value (default when nothing is stored), for the settings inspector.
  virtual boxstore::Value valueForSettingsHub() = 0;
  // Writes a stored form given by the settings inspector; fails when it does not read as this setting's type.
  virtual rt::Future<void> saveValueFromSettingsHub(boxstore::Value stored) = 0;
};

template <class T>
class MarluneSettingConfig final : public MarluneSettingConfigBase {
 public:
  using Plain = PlainSettingType<T>;
  using DefaultProducer = std::function<T()>;

  static std::shared_ptr<MarluneSettingConfig> standard(DefaultProducer defaultValue, std::string storageName,
                                                        std::shared_ptr<const HiveDataEncoder<T>> overrideEncoder = {}) {
    return std::make_shared<MarluneSettingConfig>(std::move(storageName), false, std::move(defaultValue),
                                                  std::move(overrideEncoder));
  }
  static std::shared_ptr<MarluneSettingConfig> encrypted(DefaultProducer defaultValue, std::string storageName,
                                                         std::shared_ptr<const HiveDataEncoder<T>> overrideEncoder = {}) {
    return std::make_shared<MarluneSettingConfig>(std::move(storageName), true, std::move(defaultValue),
                                                  std::move(overrideEncoder));
  }

  MarluneSettingConfig(std::string storageName, bool isEncrypted, DefaultProducer defaultValue,
                       std::shared_ptr<const HiveDataEncoder<T>> overrideEncoder)
      : MarluneSettingConfigBase(std::move(storageName), isEncrypted, typeid(T), settingTypeName<T>()),
        defaultValue(std::move(defaultValue)),
        overrideEncoder(std::move(overrideEncoder)) {}

  const DefaultProducer defaultValue;
  const std::shared_ptr<const HiveDataEncoder<T>> overrideEncoder;
  std::optional<Plain> cachedValue;

  void clearCache() override { cachedValue.reset(); }
  bool hasCachedValue() const override { return cachedValue.has_value(); }
  boxstore::Value valueForSettingsHub() override;
  rt::Future<void> saveValueFromSettingsHub(boxstore::Value stored) override;
};

// ---- Module-level operations ----

bool isSettingsBoxOpen();
bool isSettingsBoxName(std::string_view name);
std::vector<std::string> settingsBoxWrittenKeys(std::string_view box);
// Every entry of an open settings box as stored, keys in box order, without the keys kept off SQL; none when
// the box is not open.
std::optional<std::vector<std::pair<std::string, boxstore::Value>>> readSettingsBoxFromHive(std::string_view box);
// Puts, then deletes, each in one call, then drops every cache of every manager. No change events. Fails with
// rt::StateError("<box> box not open") when the box is not open.
rt::Future<void> writeSettingsBoxDirect(std::string box, std::vector<std::string> keysToDelete,
                                        std::vector<std::pair<std::string, boxstore::Value>> valuesToPut);
// Reports a write a caller skipped because the box was closed (server event "settings_write_skipped"). The
// value of an encrypted setting is never sent.
void logSettingsWriteSkipped(std::string_view keyName, const nlohmann::ordered_json& value,
                             const nlohmann::ordered_json& extras = nlohmann::ordered_json::object(),
                             bool isEncrypted = false);

// The size measure of a value: 1 for null, truth values and enumerations, UTF-16 length for texts, sums for
// collections, the text length for anything else.
int64_t settingValueSize(const boxstore::Value& value);
inline constexpr int64_t kSettingSizeAlertThreshold = 1048576;
// Who receives the size alert (aggregation key, channel, message). Tests replace it; the default posts it to
// the team chat through the server.
using SettingSizeAlertSender = std::function<void(std::string, std::string, std::string)>;
SettingSizeAlertSender setSettingSizeAlertSenderForTesting(SettingSizeAlertSender sender);

namespace settings_detail {
// Whether a value of T converts to a box value as it is (so its size can be measured before encoding).
template <class T>
constexpr bool holdsAsValue() {
  if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string> ||
                std::is_same_v<T, rt::DateTime>) {
    return true;
  } else if constexpr (SettingValueTraits<T>::isOptional) {
    return holdsAsValue<typename T::value_type>();
  } else if constexpr (IsVector<T>::value) {
    return holdsAsValue<typename T::value_type>();
  } else if constexpr (IsMap<T>::value) {
    return holdsAsValue<typename T::key_type>() && holdsAsValue<typename T::mapped_type>();
  } else {
    return false;
  }
}
}  // namespace settings_detail

// ---- The manager ----

class SettingsManagerBase {
 public:
  SettingsManagerBase();
  virtual ~SettingsManagerBase();
  SettingsManagerBase(const SettingsManagerBase&) = delete;
  SettingsManagerBase& operator=(const SettingsManagerBase&) = delete;
  // Sets every cached value of this manager to null.
  virtual void clearSettingsCache() = 0;

 public:
  // Shared by the typed operations and the settings inspector's reads and writes.
  static std::shared_ptr<boxstore::Box> boxOf(std::string_view name);
  static void checkSettingSize(const std::string& storageName, int64_t measure);
  // Starts the read-error report without waiting for it (one report at a time).
  static void logUnableToReadSetting(const std::string& storageName);
  // Reads the raw stored value (served from SQL when the box is served, which sets `fromSql`); none when absent.
  static std::optional<boxstore::Value> readRaw(const MarluneSettingConfigBase& config, boxstore::Box& box,
                                                bool* fromSql = nullptr);
  // Times one read of an open box for the start-up hydration trace: the start is taken at construction and the
  // read recorded at destruction, so reads that fail are recorded too.
  class ReadRecording {
   public:
    explicit ReadRecording(const MarluneSettingConfigBase& config);
    ~ReadRecording();
    ReadRecording(const ReadRecording&) = delete;
    ReadRecording& operator=(const ReadRecording&) = delete;
    bool fromSql = false;

   private:
    const MarluneSettingConfigBase& _config;
    int64_t _startUs;
  };
  // Refreshes the store-corruption summary after a tracked setting was written; never throws.
  static void resetCorruptionMetadata();
  static rt::Future<void> saveStored(std::shared_ptr<MarluneSettingConfigBase> config, boxstore::Value stored,
                                     int64_t sizeMeasure);
  static rt::Future<void> deleteStored(std::shared_ptr<MarluneSettingConfigBase> config);
  [[noreturn]] static void rethrowReadError(const MarluneSettingConfigBase& config);
  static bool isEmptyCollection(const boxstore::Value& v) {
    using K = boxstore::Value::Kind;
    switch (v.kind()) {
      case K::list:
        return v.asList().empty();
      case K::textMap:
        return v.asTextMap().empty();
      case K::valueMap:
        return v.asValueMap().empty();
      default:
        return false;
    }
  }
};

// Every manager ever constructed (caches are dropped across all of them).
std::vector<SettingsManagerBase*>& allSettingsManagers();
void clearAllSettingsCaches();

// `KeyTraits` gives `static constexpr size_t count` and `static std::string_view name(Key)`.
template <class Key, class KeyTraits>
class SettingsManager final : public SettingsManagerBase {
 public:
  using ConfigMap = std::vector<std::shared_ptr<MarluneSettingConfigBase>>;  // indexed by the key, null: none

  // `tracksCorruptionMetadata` names the keys whose saves and deletes refresh the store-corruption summary.
  explicit SettingsManager(ConfigMap configMap, std::function<bool(Key)> tracksCorruptionMetadata = {})
      : _configMap(std::move(configMap)), _tracksCorruptionMetadata(std::move(tracksCorruptionMetadata)) {
    _configMap.resize(KeyTraits::count);
    for (size_t i = 0; i < _configMap.size(); ++i) {
      if (!_configMap[i]) _unconfigured.emplace(static_cast<Key>(i), std::string(KeyTraits::name(static_cast<Key>(i))));
    }
  }

  const ConfigMap& configMap() const { return _configMap; }
  const std::map<Key, std::string>& unconfiguredSettingNames() const { return _unconfigured; }
  std::shared_ptr<MarluneSettingConfigBase> configOf(Key key) const {
    auto i = static_cast<size_t>(key);
    return i < _configMap.size() ? _configMap[i] : nullptr;
  }

  template <class T>
  T getSetting(Key key) {
    Typed<T> s = typed<T>(key);
    if (s.cache->has_value()) return wrap<T>(**s.cache);
    return getWithDefault<T>(s);
  }

  template <class T>
  std::optional<PlainSettingType<T>> getSettingIgnoreDefaultValue(Key key) {
    Typed<T> s = typed<T>(key);
    return readNoDefault<T>(s);
  }

  template <class T>
  std::optional<PlainSettingType<T>> getSettingFromHiveOrNullIfBoxClosed(Key key) {
    Typed<T> s = typed<T>(key);
    if (!boxOf(s.config->boxName())) return std::nullopt;
    return unwrapOptional<T>(getWithDefault<T>(s));
  }

  template <class T>
  T getDefaultValue(Key key) {
    return typed<T>(key).defaultValue();
  }

  template <class T>
  rt::Future<void> saveSetting(Key key, T value) {
    Typed<T> s = typed<T>(key);
    auto codec = codecOf<T>(s);
    boxstore::Value stored = codec->encode(value);
    // A closed box refuses the save at once: nothing cached, nothing emitted, nothing stored.
    if (!boxOf(s.config->boxName())) {
      s.cache->reset();
      return rt::Future<void>::error(std::make_exception_ptr(
          rt::StateError(std::string(s.config->boxName()) + " box not open; " + s.config->storageName + " not saved")));
    }
    *s.cache = decodeChecked<T>(*s.config, *codec, stored);
    int64_t measure;
    if constexpr (settings_detail::holdsAsValue<T>()) {
      measure = settingValueSize(boxstore::Value(value));
    } else {
      measure = settingValueSize(stored);
    }
    auto write = saveStored(s.config, std::move(stored), measure);
    return finishWrite(s.config, std::move(write), tracksCorruptionMetadata(key));
  }

  rt::Future<void> deleteSetting(Key key) {
    auto config = configOf(key);
    if (!config) throw SettingNotRegistered(std::string(KeyTraits::name(key)), std::nullopt);
    config->clearCache();
    auto write = deleteStored(config);
    return finishWrite(config, std::move(write), tracksCorruptionMetadata(key));
  }

  // Appends `value` unless the list holds it: true when saved, false when present, none when the box is closed.
  template <class E>
  rt::Future<std::optional<bool>> appendToListSetting(Key key, E value) {
    auto current = getSettingFromHiveOrNullIfBoxClosed<std::vector<E>>(key);
    if (!current) return rt::Future<std::optional<bool>>::value(std::nullopt);
    if (std::find(current->begin(), current->end(), value) != current->end()) {
      return rt::Future<std::optional<bool>>::value(false);
    }
    current->push_back(std::move(value));
    return saveSetting<std::vector<E>>(key, std::move(*current)).then([] { return std::optional<bool>(true); });
  }

  // Removes the first occurrence: true when saved, false when absent, none when the box is closed.
  template <class E>
  rt::Future<std::optional<bool>> removeFromListSetting(Key key, E value) {
    auto current = getSettingFromHiveOrNullIfBoxClosed<std::vector<E>>(key);
    if (!current) return rt::Future<std::optional<bool>>::value(std::nullopt);
    auto it = std::find(current->begin(), current->end(), value);
    if (it == current->end()) return rt::Future<std::optional<bool>>::value(false);
    current->erase(it);
    return saveSetting<std::vector<E>>(key, std::move(*current)).then([] { return std::optional<bool>(true); });
  }

  // Removes every element in `values`: the number removed (0 writes nothing), none when the box is closed.
  template <class E>
  rt::Future<std::optional<int64_t>> removeAllFromListSetting(Key key, std::vector<E> values) {
    auto current = getSettingFromHiveOrNullIfBoxClosed<std::vector<E>>(key);
    if (!current) return rt::Future<std::optional<int64_t>>::value(std::nullopt);
    std::vector<E> kept;
    for (auto& e : *current) {
      if (std::find(values.begin(), values.end(), e) == values.end()) kept.push_back(std::move(e));
    }
    auto removed = static_cast<int64_t>(current->size() - kept.size());
    if (removed == 0) return rt::Future<std::optional<int64_t>>::value(int64_t{0});
    return saveSetting<std::vector<E>>(key, std::move(kept)).then([removed] { return std::optional<int64_t>(removed); });
  }

  rt::Stream<SettingChangeEvent> getSettingValueStream(const std::vector<Key>& keys) {
    auto [box, names] = boxNameAndKeys(keys);
    return settingsBroadcasterForBox(box).stream().where(
        [names = std::move(names)](const SettingChangeEvent& e) { return names.count(e.key) > 0; });
  }

  std::shared_ptr<SettingsKeysListenable> getSettingValueListenable(const std::vector<Key>& keys) {
    auto [box, names] = boxNameAndKeys(keys);
    return std::make_shared<SettingsKeysListenable>(std::move(box), std::move(names));
  }

  void clearSettingsCache() override {
    for (auto& c : _configMap)
      if (c) c->clearCache();
  }

 private:
  template <class T>
  struct Typed {
    std::shared_ptr<MarluneSettingConfigBase> config;
    std::optional<PlainSettingType<T>>* cache;
    std::function<T()> defaultValue;
    const HiveDataEncoder<T>* overrideCodec = nullptr;  // the configuration's own, when its type is T
    std::shared_ptr<const HiveDataEncoder<T>> adaptedCodec;
  };

  // The configuration as T: its own type, or T the optional form of its type.
  template <class T>
  Typed<T> typed(Key key) {
    auto config = configOf(key);
    if (config) {
      if (config->valueType == std::type_index(typeid(T))) {
        auto* c = static_cast<MarluneSettingConfig<T>*>(config.get());
        return Typed<T>{config, &c->cachedValue, c->defaultValue, c->overrideEncoder.get(), nullptr};
      }
      if constexpr (SettingValueTraits<T>::isOptional) {
        using U = typename T::value_type;
        if (config->valueType == std::type_index(typeid(U))) {
          auto* c = static_cast<MarluneSettingConfig<U>*>(config.get());
          Typed<T> s{config, &c->cachedValue, [c] { return T(c->defaultValue()); }, nullptr, nullptr};
          if (c->overrideEncoder) s.adaptedCodec = optionalOf<U>(c->overrideEncoder);
          return s;
        }
      }
    }
    throw SettingNotRegistered(std::string(KeyTraits::name(key)), settingTypeName<T>());
  }

  template <class U>
  static std::shared_ptr<const HiveDataEncoder<std::optional<U>>> optionalOf(std::shared_ptr<const HiveDataEncoder<U>> inner) {
    auto c = std::make_shared<HiveDataEncoder<std::optional<U>>>();
    c->encode = [inner](const std::optional<U>& v) { return v ? inner->encode(*v) : boxstore::Value(); };
    c->decode = inner->decode;
    return c;
  }

  template <class T>
  const HiveDataEncoder<T>* codecOf(const Typed<T>& s) {
    if (s.overrideCodec) return s.overrideCodec;
    if (s.adaptedCodec) return s.adaptedCodec.get();
    if (auto* c = hiveDataEncoderFor<T>()) return c;
    throw SettingNotRegistered(s.config->storageName, settingTypeName<T>());
  }

  template <class T>
  static T wrap(const PlainSettingType<T>& v) {
    return T(v);
  }
  template <class T>
  static std::optional<PlainSettingType<T>> unwrapOptional(T v) {
    if constexpr (SettingValueTraits<T>::isOptional) {
      return v;
    } else {
      return std::optional<T>(std::move(v));
    }
  }

  template <class T>
  static std::optional<PlainSettingType<T>> decodeChecked(const MarluneSettingConfigBase& config,
                                                           const HiveDataEncoder<T>& codec, const boxstore::Value& stored) {
    try {
      return codec.decode(stored);
    } catch (...) {
      rethrowReadError(config);
    }
  }

  template <class T>
  T getWithDefault(const Typed<T>& s) {
    auto v = readNoDefault<T>(s);
    if (v) return wrap<T>(*v);
    return s.defaultValue();
  }

  template <class T>
  std::optional<PlainSettingType<T>> readNoDefault(const Typed<T>& s) {
    const auto* codec = codecOf<T>(s);
    auto box = boxOf(s.config->boxName());
    if (!box) {
      logUnableToReadSetting(s.config->storageName);
      return std::nullopt;
    }
    ReadRecording recording(*s.config);
    auto raw = readRaw(*s.config, *box, &recording.fromSql);
    if (!raw || raw->isNull()) return std::nullopt;
    if (isEmptyCollection(*raw)) return unwrapOptional<T>(s.defaultValue());
    auto decoded = decodeChecked<T>(*s.config, *codec, *raw);
    if (decoded) *s.cache = decoded;
    return decoded;
  }

  bool tracksCorruptionMetadata(Key key) const { return _tracksCorruptionMetadata && _tracksCorruptionMetadata(key); }

  // A failed write leaves nothing cached; a landed write of a tracked key refreshes the corruption summary.
  static rt::Future<void> finishWrite(std::shared_ptr<MarluneSettingConfigBase> config, rt::Future<void> write,
                                      bool resetMetadata) {
    try {
      co_await write;
    } catch (...) {
      config->clearCache();
      throw;
    }
    if (resetMetadata) resetCorruptionMetadata();
  }

  std::pair<std::string, std::set<std::string>> boxNameAndKeys(const std::vector<Key>& keys) {
    if (keys.empty()) throw std::invalid_argument("a settings listenable needs at least one key");
    std::string box;
    std::set<std::string> names;
    for (Key key : keys) {
      auto config = configOf(key);
      if (!config) throw SettingNotRegistered(std::string(KeyTraits::name(key)), std::nullopt);
      if (box.empty()) box = std::string(config->boxName());
      names.insert(config->storageName);
    }
    return {box, names};
  }

  ConfigMap _configMap;
  std::function<bool(Key)> _tracksCorruptionMetadata;
  std::map<Key, std::string> _unconfigured;
};

template <class T>
boxstore::Value MarluneSettingConfig<T>::valueForSettingsHub() {
  const HiveDataEncoder<T>* codec = overrideEncoder ? overrideEncoder.get() : hiveDataEncoderFor<T>();
  if (!codec) throw SettingNotRegistered(storageName, valueTypeName);
  // Reads through, refreshing the cache, as a feature's read would.
  if (auto box = SettingsManagerBase::boxOf(boxName())) {
    SettingsManagerBase::ReadRecording recording(*this);
    auto raw = SettingsManagerBase::readRaw(*this, *box, &recording.fromSql);
    if (raw && !raw->isNull() && !SettingsManagerBase::isEmptyCollection(*raw)) {
      std::optional<Plain> decoded;
      try {
        decoded = codec->decode(*raw);
      } catch (...) {
        SettingsManagerBase::rethrowReadError(*this);
      }
      if (decoded) {
        cachedValue = decoded;
        return codec->encode(T(*decoded));
      }
    }
  }
  return codec->encode(defaultValue());
}

template <class T>
rt::Future<void> MarluneSettingConfig<T>::saveValueFromSettingsHub(boxstore::Value stored) {
  const HiveDataEncoder<T>* codec = overrideEncoder ? overrideEncoder.get() : hiveDataEncoderFor<T>();
  if (!codec) throw SettingNotRegistered(storageName, valueTypeName);
  // The value must read back as this setting's type; the cache is left as it is.
  auto decoded = codec->decode(stored);
  boxstore::Value canonical;
  if (decoded) {
    canonical = codec->encode(T(*decoded));
  } else if constexpr (SettingValueTraits<T>::isOptional || std::is_constructible_v<T, std::nullptr_t>) {
    canonical = codec->encode(T());
  } else {
    throw boxstore::TypeError("the value is not a " + valueTypeName);
  }
  auto self = std::static_pointer_cast<MarluneSettingConfigBase>(this->shared_from_this());
  return SettingsManagerBase::saveStored(std::move(self), std::move(canonical), settingValueSize(stored));
}

}  // namespace direra
