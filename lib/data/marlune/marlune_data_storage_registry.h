// The registry of storable record types: for each type, one storage config naming its box, its key, its JSON
// writer (and reader for JSON-stored types) and owning its cache, change broadcaster and shared listenable.
// Every feature and the record store reach a type only through `getDataConfigForType<T>()`.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/data/marlune/marlune_change_broadcaster.h"
#include "lib/data/marlune/marlune_object_cache.h"
#include "lib/data/marlune/neighbours/drift_mirror_hooks.h"
#include "lib/data/marlune/neighbours/hive_box_access.h"
#include "lib/data/marlune/neighbours/marlune_side_hooks.h"
#include "platform/boxstore/errors.h"
#include "platform/boxstore/value.h"
#include "platform/foundation/json_reading.h"

namespace direra {

// The readable name of a C++ type, without namespaces ("Bullet").
std::string marluneTypeName(std::type_index type);

class TypeNotRegistered : public std::runtime_error {
 public:
  explicit TypeNotRegistered(std::type_index type)
      : std::runtime_error("Type " + marluneTypeName(type) + " is not registered"), _type(type) {}
  std::type_index type() const { return _type; }

 private:
  std::type_index _type;
};

// The state error of a cache read on a lazily opened box that has no prepared map and no repository.
class UnparkedLazyBoxError : public std::logic_error {
 public:
  explicit UnparkedLazyBoxError(const std::string& boxName) : std::logic_error("unparked lazy hive box " + boxName) {}
};

// One key and record as a raw read gives them (keys as the box holds them, in text form).
template <class T>
using MarluneEntries = std::vector<std::pair<std::string, std::shared_ptr<T>>>;

class MarluneDataStorageConfigBase {
 public:
  virtual ~MarluneDataStorageConfigBase() = default;
  virtual std::type_index recordType() const = 0;
  std::string typeName() const { return marluneTypeName(recordType()); }
  const std::optional<std::string>& hiveBoxName() const { return _hiveBoxName; }
  // The box holds JSON texts (the JSON kind) rather than typed records.
  virtual bool storesJsonText() const = 0;
  virtual void resetHiveBoxCache() = 0;
  virtual void resetListenable() = 0;

  // The box name; std::logic_error for a type that lives only inside other records.
  const std::string& requireBoxName() const;
  bool isBoxOpen() const;
  bool isBoxLazy() const;
  // The open box, lazy or not; boxstore::BoxNotFoundError when it is closed.
  std::shared_ptr<boxstore::BoxBase> hiveBoxBase() const;
  // The open, fully loaded box; boxstore::BoxNotFoundError when closed or open lazily.
  std::shared_ptr<boxstore::Box> hiveBox() const;
  std::vector<boxstore::BoxKey> hiveBoxKeys() const { return hiveBoxBase()->keys(); }

  // Raw reads of stored values, checked for the box's value kind (boxstore::TypeError otherwise). Absent rows
  // are left out. Unreadable rows: see the flags of readAllFromHive.
  std::optional<boxstore::Value> readRawKey(const std::string& key) const;
  std::vector<std::pair<std::string, boxstore::Value>> readRawKeys(const std::vector<boxstore::BoxKey>& keys,
                                                                   bool skipWrongTypedRows, bool strict) const;
  std::vector<std::pair<std::string, boxstore::Value>> readAllRaw(bool skipWrongTypedRows, bool strict) const;

 protected:
  explicit MarluneDataStorageConfigBase(std::optional<std::string> hiveBoxName)
      : _hiveBoxName(std::move(hiveBoxName)) {}
  // Throws boxstore::TypeError when the stored value is not of the box's kind.
  virtual void checkStoredKind(const boxstore::Value& stored) const = 0;

 private:
  bool skipsUnreadableRow(const std::string& key, std::exception_ptr error, bool skipWrongTypedRows,
                          bool strict) const;
  std::optional<std::string> _hiveBoxName;
};

template <class T>
class MarluneDataStorageConfig : public MarluneDataStorageConfigBase {
 public:
  using Ptr = std::shared_ptr<T>;
  using Cache = MarluneObjectCache<T>;
  using KeyFn = std::function<std::string(const T&)>;
  using ToJsonFn = std::function<nlohmann::ordered_json(const T&)>;

  std::type_index recordType() const override { return typeid(T); }

  const KeyFn& getKey() const { return _getKey; }
  const ToJsonFn& toJson() const { return _toJson; }
  // The record's key; std::logic_error when the type has no key function.
  std::string keyOf(const T& record) const {
    if (!_getKey) throw std::logic_error("record type " + typeName() + " has no key function");
    return _getKey(record);
  }

  // The stored form of a record, and back.
  virtual boxstore::Value encodeForBox(const Ptr& record) const = 0;
  virtual Ptr decodeFromBox(const boxstore::Value& stored) const = 0;
  // The change hook of the typed kind; nothing for the JSON kind.
  virtual void callOnChange(const Ptr&) const {}

  std::shared_ptr<MarluneChangeBroadcaster<T>> broadcaster() {
    if (!_broadcaster) _broadcaster = std::make_shared<MarluneChangeBroadcaster<T>>();
    return _broadcaster;
  }
  std::shared_ptr<MarluneBroadcasterListenable<T>> listenable() {
    if (!_listenable) _listenable = std::make_shared<MarluneBroadcasterListenable<T>>(broadcaster());
    return _listenable;
  }
  void resetListenable() override {
    auto old = std::move(_listenable);
    _listenable.reset();
    if (old && !old->isDisposed()) old->dispose();
  }

  // The cache, built on first use from the SQL read hydration or the box; null when it cannot be built (no box,
  // a closed box, or a lazily opened box without a prepared map).
  std::shared_ptr<Cache> hiveBoxCache() {
    if (_cache) return _cache;
    if (!hiveBoxName() || !isBoxOpen()) return nullptr;
    const std::string& box = *hiveBoxName();
    std::optional<MarluneEntries<T>> prepared = takeHydrated(box);
    if (!prepared && isBoxLazy()) return nullptr;
    std::shared_ptr<Cache> built;
    InstalledHiveHydrationRecorder::get()->recordFirstTouchOf(
        box,
        [&]() -> size_t {
          built = std::make_shared<MarluneMapCache<T>>(prepared ? std::move(*prepared) : hydrateFromHive());
          return built->size();
        },
        prepared.has_value());
    if (auto wrapped = wrapCache(built)) built = std::move(wrapped);
    _cache = std::move(built);
    return _cache;
  }
  // The cache when it was built, without building it.
  const std::shared_ptr<Cache>& builtCache() const { return _cache; }
  void resetHiveBoxCache() override { _cache.reset(); }
  // Typed kind: makes `repository` the cache without hydration (a store serving its lazily opened box).
  void serveLazyBox(std::shared_ptr<Cache> repository) { _cache = std::move(repository); }

  // Every entry of the fully loaded box, decoded.
  MarluneEntries<T> hydrateFromHive() const {
    auto box = hiveBox();
    MarluneEntries<T> out;
    out.reserve(box->length());
    for (const auto& key : box->keys()) {
      const boxstore::Value* stored = box->find(key);
      if (!stored || stored->isNull()) continue;
      out.emplace_back(key.toString(), decodeFromBox(*stored));
    }
    return out;
  }

  // The value of one key as the box holds it, or null; an unreadable value is logged and gives null.
  Ptr readKeyFromHive(const std::string& key) const;
  // The given keys in order; unreadable rows are logged and skipped.
  MarluneEntries<T> readKeysFromHive(const std::vector<std::string>& keys) const;
  // Every row. Rows of another type fail the read unless `skipWrongTypedRows`; other unreadable rows are
  // logged and skipped unless `strict`. A JSON text that does not decode fails the read.
  MarluneEntries<T> readAllFromHive(bool skipWrongTypedRows = false, bool strict = false) const {
    return decodeAll(readAllRaw(skipWrongTypedRows, strict));
  }
  // Every row that reads and decodes; the others are logged and left out.
  MarluneEntries<T> readDecodableRowsFromHive() const;

 protected:
  MarluneDataStorageConfig(std::optional<std::string> hiveBoxName, KeyFn getKey, ToJsonFn toJson)
      : MarluneDataStorageConfigBase(std::move(hiveBoxName)), _getKey(std::move(getKey)), _toJson(std::move(toJson)) {}
  virtual std::shared_ptr<Cache> wrapCache(const std::shared_ptr<Cache>&) const { return nullptr; }

 private:
  std::optional<MarluneEntries<T>> takeHydrated(const std::string& box) const {
    auto rows = InstalledDriftMirrorHooks::get()->takeDriftHydratedCache(box);
    if (!rows) return std::nullopt;
    MarluneEntries<T> out;
    out.reserve(rows->size());
    for (auto& [key, value] : *rows) {
      // A map of other value types is no map for this type.
      if (value.kind() != boxstore::Value::Kind::object || value.asObject().type != typeid(T)) return std::nullopt;
      out.emplace_back(key, value.template object<T>());
    }
    return out;
  }
  MarluneEntries<T> decodeAll(std::vector<std::pair<std::string, boxstore::Value>> raw) const {
    MarluneEntries<T> out;
    out.reserve(raw.size());
    for (auto& [key, value] : raw) out.emplace_back(std::move(key), decodeFromBox(value));
    return out;
  }

  KeyFn _getKey;
  ToJsonFn _toJson;
  std::shared_ptr<Cache> _cache;
  std::shared_ptr<MarluneBroadcasterListenable<T>> _listenable;
  std::shared_ptr<MarluneChangeBroadcaster<T>> _broadcaster;
};

// Logs a row that could not be decoded ("Could not decode <box>[<key>] from hive: ...").
void logUndecodableRow(const std::string& boxName, const std::string& key, std::exception_ptr error);
// Logs a row that could not be read ("Could not read <box>[<key>] from hive: ...").
void logUnreadableRow(const std::string& boxName, const std::string& key, std::exception_ptr error);

template <class T>
typename MarluneDataStorageConfig<T>::Ptr MarluneDataStorageConfig<T>::readKeyFromHive(const std::string& key) const {
  auto raw = readRawKey(key);
  if (!raw) return nullptr;
  try {
    return decodeFromBox(*raw);
  } catch (...) {
    logUnreadableRow(requireBoxName(), key, std::current_exception());
    return nullptr;
  }
}

template <class T>
MarluneEntries<T> MarluneDataStorageConfig<T>::readKeysFromHive(const std::vector<std::string>& keys) const {
  std::vector<boxstore::BoxKey> boxKeys(keys.begin(), keys.end());
  return decodeAll(readRawKeys(boxKeys, false, false));
}

template <class T>
MarluneEntries<T> MarluneDataStorageConfig<T>::readDecodableRowsFromHive() const {
  MarluneEntries<T> out;
  for (auto& [key, value] : readAllRaw(true, false)) {
    try {
      out.emplace_back(key, decodeFromBox(value));
    } catch (...) {
      logUndecodableRow(requireBoxName(), key, std::current_exception());
    }
  }
  return out;
}

// Records stored through their binary type adapter.
template <class T>
struct MarluneTypeAdapterConfigOptions {
  std::optional<std::string> hiveBoxName;
  std::function<std::string(const T&)> getKey;
  std::function<nlohmann::ordered_json(const T&)> toJson;
  std::function<void(const std::shared_ptr<T>&)> onChange;
  // Wraps the cache when it is first built; a non-null result becomes the cache.
  std::function<std::shared_ptr<MarluneObjectCache<T>>(std::shared_ptr<MarluneObjectCache<T>>)> wrapCache;
};

template <class T>
class MarluneDataStorageTypeAdapterConfig final : public MarluneDataStorageConfig<T> {
 public:
  using Ptr = std::shared_ptr<T>;
  using Cache = MarluneObjectCache<T>;
  explicit MarluneDataStorageTypeAdapterConfig(MarluneTypeAdapterConfigOptions<T> options)
      : MarluneDataStorageConfig<T>(std::move(options.hiveBoxName), std::move(options.getKey),
                                    std::move(options.toJson)),
        _onChange(std::move(options.onChange)),
        _wrapCache(std::move(options.wrapCache)) {}

  bool storesJsonText() const override { return false; }
  boxstore::Value encodeForBox(const Ptr& record) const override { return boxstore::Value(record); }
  Ptr decodeFromBox(const boxstore::Value& stored) const override { return stored.object<T>(); }
  void callOnChange(const Ptr& record) const override {
    if (_onChange) _onChange(record);
  }

 protected:
  void checkStoredKind(const boxstore::Value& stored) const override { (void)stored.object<T>(); }
  std::shared_ptr<Cache> wrapCache(const std::shared_ptr<Cache>& cache) const override {
    return _wrapCache ? _wrapCache(cache) : nullptr;
  }

 private:
  std::function<void(const std::shared_ptr<T>&)> _onChange;
  std::function<std::shared_ptr<Cache>(std::shared_ptr<Cache>)> _wrapCache;
};

// Records stored as JSON texts.
template <class T>
struct MarluneJsonConfigOptions {
  std::string hiveBoxName;
  std::function<std::string(const T&)> getKey;
  std::function<nlohmann::ordered_json(const T&)> toJson;
  std::function<std::shared_ptr<T>(const nlohmann::ordered_json&)> fromJson;
};

template <class T>
class MarluneJSONDataStorageConfig final : public MarluneDataStorageConfig<T> {
 public:
  using Ptr = std::shared_ptr<T>;
  explicit MarluneJSONDataStorageConfig(MarluneJsonConfigOptions<T> options)
      : MarluneDataStorageConfig<T>(std::move(options.hiveBoxName), std::move(options.getKey),
                                    std::move(options.toJson)),
        _fromJson(std::move(options.fromJson)) {}

  bool storesJsonText() const override { return true; }
  boxstore::Value encodeForBox(const Ptr& record) const override {
    if (!this->toJson()) throw std::logic_error("record type " + this->typeName() + " has no JSON writer");
    return boxstore::Value(this->toJson()(*record).dump());
  }
  // nlohmann::json::parse_error for a text that is not JSON, a type error for one that is not an object.
  Ptr decodeFromBox(const boxstore::Value& stored) const override {
    auto json = foundation::parseJson<nlohmann::ordered_json>(stored.asString());
    if (!json.is_object()) throw boxstore::TypeError("the stored JSON of " + this->typeName() + " is not a map");
    return _fromJson(json);
  }

 protected:
  void checkStoredKind(const boxstore::Value& stored) const override { (void)stored.asString(); }

 private:
  std::function<Ptr(const nlohmann::ordered_json&)> _fromJson;
};

// Functions without arguments run after every cache reset. Feature code appends and never removes.
struct HiveBoxCachesResetListener {
  std::string id;  // empty: anonymous
  std::function<void()> fn;
};
std::vector<HiveBoxCachesResetListener>& hiveBoxCachesResetListeners();
void addHiveBoxCachesResetListener(std::function<void()> fn);
// Appends only when no listener with this id is present yet.
void addHiveBoxCachesResetListenerOnce(std::string id, std::function<void()> fn);

class MarluneDataStorageRegistry {
 public:
  template <class T>
  static void registerMarluneObject(MarluneTypeAdapterConfigOptions<T> options) {
    auto config = std::make_shared<MarluneDataStorageTypeAdapterConfig<T>>(std::move(options));
    auto boxName = config->hiveBoxName();
    instance().setConfig(typeid(T), config);
    if (boxName) {
      instance()._boxRegistrations.push_back(
          [name = *boxName] { InstalledHiveBoxAccess::get()->registerHiveBox(name, false); });
    }
  }

  template <class T>
  static void registerMarluneJSONObject(MarluneJsonConfigOptions<T> options) {
    auto config = std::make_shared<MarluneJSONDataStorageConfig<T>>(std::move(options));
    auto boxName = config->requireBoxName();
    instance().setConfig(typeid(T), config);
    instance()._boxRegistrations.push_back([boxName] { InstalledHiveBoxAccess::get()->registerHiveBox(boxName, true); });
  }

  // Throws TypeNotRegistered.
  template <class T>
  static std::shared_ptr<MarluneDataStorageConfig<T>> getDataConfigForType() {
    return std::static_pointer_cast<MarluneDataStorageConfig<T>>(instance().configFor(typeid(T)));
  }
  template <class T>
  static bool isRegistered() {
    return instance().findConfig(typeid(T)) != nullptr;
  }

  // Runs every queued box registration in order.
  static void initializeHive();
  // A new, empty registry.
  static void resetRegistry();
  // The configs of typed records, with and without a box, in registration order; never a JSON config.
  static std::vector<std::shared_ptr<MarluneDataStorageConfigBase>> allRegisteredConfigs();
  static std::vector<std::shared_ptr<MarluneDataStorageConfigBase>> allConfigs();
  static size_t boxRegistrationCount() { return instance()._boxRegistrations.size(); }
  // Drops caches and shared listenables (keeping those of boxes behind the SQL store when asked), then runs
  // the reset listeners.
  static void resetHiveBoxCaches(bool keepWhereHiveIsBehind = false);

 private:
  static MarluneDataStorageRegistry& instance();
  void setConfig(std::type_index type, std::shared_ptr<MarluneDataStorageConfigBase> config);
  std::shared_ptr<MarluneDataStorageConfigBase> findConfig(std::type_index type) const;
  std::shared_ptr<MarluneDataStorageConfigBase> configFor(std::type_index type) const;

  // In registration order; registering a type again replaces its entry in place.
  std::vector<std::pair<std::type_index, std::shared_ptr<MarluneDataStorageConfigBase>>> _configs;
  std::unordered_map<std::type_index, size_t> _positions;
  std::vector<std::function<void()>> _boxRegistrations;
  bool _initializing = false;
};

}  // namespace direra
