#include "lib/data/marlune/marlune_data_storage_registry.h"

#include <cxxabi.h>

#include <cstdlib>

#include "lib/logging/core/error_text.h"
#include "lib/logging/log.h"

namespace direra {

std::string marluneTypeName(std::type_index type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  // Template arguments may hold "::" themselves; cut only the qualification in front of the name.
  size_t angle = name.find('<');
  size_t scope = name.rfind("::", angle == std::string::npos ? std::string::npos : angle);
  return scope == std::string::npos ? name : name.substr(scope + 2);
}

// ---- config base: box access and raw reads ----

const std::string& MarluneDataStorageConfigBase::requireBoxName() const {
  if (!_hiveBoxName) throw std::logic_error("record type " + typeName() + " has no box");
  return *_hiveBoxName;
}

bool MarluneDataStorageConfigBase::isBoxOpen() const {
  return InstalledHiveBoxAccess::get()->isBoxOpen(requireBoxName());
}

bool MarluneDataStorageConfigBase::isBoxLazy() const {
  return InstalledHiveBoxAccess::get()->isBoxLazy(requireBoxName());
}

std::shared_ptr<boxstore::BoxBase> MarluneDataStorageConfigBase::hiveBoxBase() const {
  return InstalledHiveBoxAccess::get()->boxBase(requireBoxName());
}

std::shared_ptr<boxstore::Box> MarluneDataStorageConfigBase::hiveBox() const {
  auto base = hiveBoxBase();
  auto box = std::dynamic_pointer_cast<boxstore::Box>(base);
  if (!box) throw boxstore::BoxNotFoundError(requireBoxName());
  return box;
}

namespace {

// A fully loaded box reads from memory; a lazy one from the file (its future completes before get returns).
boxstore::Value readStored(boxstore::BoxBase& base, const boxstore::BoxKey& key) {
  if (auto* box = dynamic_cast<boxstore::Box*>(&base)) {
    const boxstore::Value* found = box->find(key);
    return found ? *found : boxstore::Value();
  }
  return static_cast<boxstore::LazyBox&>(base).get(key).get();
}

bool isTypeError(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const boxstore::TypeError&) {
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

bool MarluneDataStorageConfigBase::skipsUnreadableRow(const std::string& key, std::exception_ptr error,
                                                      bool skipWrongTypedRows, bool strict) const {
  bool wrongTyped = skipWrongTypedRows && isTypeError(error);
  if (strict && !wrongTyped) return false;
  logUnreadableRow(requireBoxName(), key, error);
  return true;
}

std::optional<boxstore::Value> MarluneDataStorageConfigBase::readRawKey(const std::string& key) const {
  auto base = hiveBoxBase();
  try {
    boxstore::Value stored = readStored(*base, boxstore::BoxKey(key));
    if (stored.isNull()) return std::nullopt;
    checkStoredKind(stored);
    return stored;
  } catch (...) {
    skipsUnreadableRow(key, std::current_exception(), false, false);
    return std::nullopt;
  }
}

std::vector<std::pair<std::string, boxstore::Value>> MarluneDataStorageConfigBase::readRawKeys(
    const std::vector<boxstore::BoxKey>& keys, bool skipWrongTypedRows, bool strict) const {
  auto base = hiveBoxBase();
  std::vector<std::pair<std::string, boxstore::Value>> out;
  out.reserve(keys.size());
  for (const auto& key : keys) {
    try {
      boxstore::Value stored = readStored(*base, key);
      if (stored.isNull()) continue;
      checkStoredKind(stored);
      out.emplace_back(key.toString(), std::move(stored));
    } catch (...) {
      auto error = std::current_exception();
      if (!skipsUnreadableRow(key.toString(), error, skipWrongTypedRows, strict)) std::rethrow_exception(error);
    }
  }
  return out;
}

std::vector<std::pair<std::string, boxstore::Value>> MarluneDataStorageConfigBase::readAllRaw(bool skipWrongTypedRows,
                                                                                                bool strict) const {
  auto base = hiveBoxBase();
  if (auto* box = dynamic_cast<boxstore::Box*>(base.get())) {
    // The whole box at once; only a wrongly typed row with skipping asked for falls back to reading row by row.
    try {
      std::vector<std::pair<std::string, boxstore::Value>> out;
      out.reserve(box->length());
      for (const auto& key : box->keys()) {
        const boxstore::Value* stored = box->find(key);
        if (!stored || stored->isNull()) continue;
        checkStoredKind(*stored);
        out.emplace_back(key.toString(), *stored);
      }
      return out;
    } catch (const boxstore::TypeError&) {
      if (!skipWrongTypedRows) throw;
    }
  }
  return readRawKeys(base->keys(), skipWrongTypedRows, strict);
}

void logUnreadableRow(const std::string& boxName, const std::string& key, std::exception_ptr error) {
  Logger::e(error, "Could not read " + boxName + "[" + key + "] from hive: " + vexa::errorText(error), "MarluneData",
            std::nullopt, {.sendToSentry = true});
}

void logUndecodableRow(const std::string& boxName, const std::string& key, std::exception_ptr error) {
  Logger::e(error, "Could not decode " + boxName + "[" + key + "] from hive: " + vexa::errorText(error),
            "MarluneData", std::nullopt, {.sendToSentry = true});
}

// ---- reset listeners ----

std::vector<HiveBoxCachesResetListener>& hiveBoxCachesResetListeners() {
  static std::vector<HiveBoxCachesResetListener> listeners;
  return listeners;
}

void addHiveBoxCachesResetListener(std::function<void()> fn) {
  hiveBoxCachesResetListeners().push_back({"", std::move(fn)});
}

void addHiveBoxCachesResetListenerOnce(std::string id, std::function<void()> fn) {
  auto& listeners = hiveBoxCachesResetListeners();
  for (const auto& l : listeners) {
    if (!id.empty() && l.id == id) return;
  }
  listeners.push_back({std::move(id), std::move(fn)});
}

// ---- registry ----

namespace {
std::unique_ptr<MarluneDataStorageRegistry>& registrySlot() {
  static std::unique_ptr<MarluneDataStorageRegistry> slot;
  return slot;
}
}  // namespace

MarluneDataStorageRegistry& MarluneDataStorageRegistry::instance() {
  auto& slot = registrySlot();
  if (!slot) slot.reset(new MarluneDataStorageRegistry());
  return *slot;
}

void MarluneDataStorageRegistry::setConfig(std::type_index type, std::shared_ptr<MarluneDataStorageConfigBase> config) {
  if (_initializing) throw std::logic_error("Concurrent modification during iteration: the storage registry");
  auto it = _positions.find(type);
  if (it != _positions.end()) {
    _configs[it->second].second = std::move(config);
    return;
  }
  _positions.emplace(type, _configs.size());
  _configs.emplace_back(type, std::move(config));
}

std::shared_ptr<MarluneDataStorageConfigBase> MarluneDataStorageRegistry::findConfig(std::type_index type) const {
  auto it = _positions.find(type);
  return it == _positions.end() ? nullptr : _configs[it->second].second;
}

std::shared_ptr<MarluneDataStorageConfigBase> MarluneDataStorageRegistry::configFor(std::type_index type) const {
  auto config = findConfig(type);
  if (!config) throw TypeNotRegistered(type);
  return config;
}

void MarluneDataStorageRegistry::initializeHive() {
  auto& self = instance();
  self._initializing = true;
  try {
    size_t count = self._boxRegistrations.size();
    for (size_t i = 0; i < count; ++i) {
      self._boxRegistrations[i]();
      if (self._boxRegistrations.size() != count) {
        throw std::logic_error("Concurrent modification during iteration: the box registrations");
      }
    }
  } catch (...) {
    self._initializing = false;
    throw;
  }
  self._initializing = false;
}

void MarluneDataStorageRegistry::resetRegistry() { registrySlot().reset(new MarluneDataStorageRegistry()); }

std::vector<std::shared_ptr<MarluneDataStorageConfigBase>> MarluneDataStorageRegistry::allRegisteredConfigs() {
  std::vector<std::shared_ptr<MarluneDataStorageConfigBase>> out;
  for (const auto& [type, config] : instance()._configs) {
    if (!config->storesJsonText()) out.push_back(config);
  }
  return out;
}

std::vector<std::shared_ptr<MarluneDataStorageConfigBase>> MarluneDataStorageRegistry::allConfigs() {
  std::vector<std::shared_ptr<MarluneDataStorageConfigBase>> out;
  for (const auto& [type, config] : instance()._configs) out.push_back(config);
  return out;
}

void MarluneDataStorageRegistry::resetHiveBoxCaches(bool keepWhereHiveIsBehind) {
  auto mirror = InstalledDriftMirrorHooks::get();
  mirror->clearDriftReadHydration();
  for (const auto& config : allConfigs()) {
    const auto& box = config->hiveBoxName();
    if (keepWhereHiveIsBehind && box && mirror->isDriftBoxHiveBehind(*box)) continue;
    config->resetHiveBoxCache();
    config->resetListenable();
  }
  InstalledPetStoryTrackerCaches::get()->resetStoryTrackerCaches();
  // A copy: a listener that appends does not change this pass.
  auto listeners = hiveBoxCachesResetListeners();
  for (const auto& l : listeners) l.fn();
}

}  // namespace direra
