// How every feature reads and writes its records. Reads are served from the type's cache only. A write updates
// the cache, writes the box (or, when the box write fails and the SQL store is the write primary, hands the write
// to the SQL store), runs the change hook, broadcasts, refreshes the corruption metadata and mirrors into SQL; a
// write that fails reverts the cache and throws.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "lib/data/marlune/marlune_data_storage_registry.h"
#include "lib/logging/log.h"
#include "platform/runtime/future.h"
#include "platform/runtime/stream.h"

namespace direra {

// A save, delete or clear that found its box closed: nothing reached the box, the cache is as before.
class HiveBoxClosedError : public std::runtime_error {
 public:
  HiveBoxClosedError(const std::string& boxName, const std::string& operation)
      : std::runtime_error("hive box " + boxName + " is closed: the " + operation + " was not stored"),
        _boxName(boxName),
        _operation(operation) {}
  const std::string& boxName() const { return _boxName; }
  const std::string& operation() const { return _operation; }

 private:
  std::string _boxName;
  std::string _operation;
};

// True only while a cache revert stores a value into a cache (a repository serving as cache reads it).
bool isRestoringCachedValue();

// Forgets which boxes were reported, so a test sees each report again.
void resetMarluneWriteReportsForTesting();

// The outcome of one box write.
struct MarluneWriteResult {
  std::exception_ptr hiveFailure;  // a failed box write the SQL store may take
  std::optional<DriftMirrorWriteToken> token;
  bool written = false;
};

// A live view of a type's cache (empty without one).
template <class T>
class MarluneCacheView {
 public:
  explicit MarluneCacheView(std::shared_ptr<MarluneObjectCache<T>> cache) : _cache(std::move(cache)) {}
  size_t size() const { return _cache ? _cache->size() : 0; }
  bool empty() const { return size() == 0; }
  void forEach(const typename MarluneObjectCache<T>::EntryFn& fn) const {
    if (_cache) _cache->forEach(fn);
  }
  std::vector<std::shared_ptr<T>> values() const { return _cache ? _cache->values() : std::vector<std::shared_ptr<T>>{}; }

 private:
  std::shared_ptr<MarluneObjectCache<T>> _cache;
};

// Futures are named before they are awaited: g++ 12 destroys some temporaries of a co_await expression twice.

namespace detail {

struct StartedHiveWrite {
  std::optional<DriftMirrorWriteToken> token;
  rt::Future<void> write;
};

class RestoringCachedValueScope {
 public:
  RestoringCachedValueScope();
  ~RestoringCachedValueScope();
  RestoringCachedValueScope(const RestoringCachedValueScope&) = delete;
  RestoringCachedValueScope& operator=(const RestoringCachedValueScope&) = delete;
};

// Runs a synchronous box write, its error becoming the future's.
rt::Future<void> runHiveWrite(const std::function<void()>& write);
StartedHiveWrite beginAndStartHiveWrite(const MarluneDataStorageConfigBase& config, std::vector<std::string> keys,
                                        const std::string& operation, const std::function<rt::Future<void>()>& write,
                                        std::optional<std::vector<std::string>> mirroredKeys = std::nullopt);
// Null on success; the error when the SQL store may take it; else throws it.
rt::Future<std::exception_ptr> awaitHiveWrite(std::string boxName, rt::Future<void> write);
// Returns when the SQL store took the write; else rethrows the box error.
rt::Future<void> driftTakesFailedHiveWrite(std::string boxName, std::type_index recordType, std::string typeName,
                                           MarluneWriteResult result, std::function<rt::Future<bool>()> sqlWrite,
                                           std::vector<std::string> keys, std::string operation);
rt::Future<void> awaitReopenInFlight(std::string boxName);
rt::Future<void> yieldOnce();
void resetMetadataIfTracked(std::type_index recordType);
void reportFailedWrite(const std::string& boxName, std::exception_ptr error);
void reportSkippedWrite(const std::string& boxName, const std::string& operation,
                        const std::vector<std::string>& keys, bool cachePresent);
[[noreturn]] void reportUnparkedLazyBoxAndThrow(const std::string& boxName);

template <class T>
struct PriorCacheEntry {
  bool present = false;
  std::shared_ptr<T> value;
};

template <class T>
std::vector<PriorCacheEntry<T>> cachedBefore(const std::shared_ptr<MarluneObjectCache<T>>& cache,
                                             const std::vector<std::string>& keys) {
  std::vector<PriorCacheEntry<T>> prior;
  prior.reserve(keys.size());
  for (const auto& key : keys) {
    if (!cache) {
      prior.push_back({});
      continue;
    }
    auto value = cache->find(key);
    prior.push_back({value != nullptr || cache->contains(key), value});
  }
  return prior;
}

// `written` maps each key to the record written, or null for a delete; `prior` is in the same order. With the
// box open and not behind the SQL store the cache takes what the box holds; otherwise (behind, or the box closed)
// it takes its prior state back where it still shows this write.
template <class T>
void revertCache(MarluneDataStorageConfig<T>& config, bool hiveBehind, const std::vector<PriorCacheEntry<T>>& prior,
                 const std::vector<std::pair<std::string, std::shared_ptr<T>>>& written) {
  bool fromBox = !hiveBehind && config.isBoxOpen();
  if (fromBox) {
    auto cache = config.hiveBoxCache();
    if (!cache) return;
    for (const auto& [key, record] : written) {
      auto stored = config.readKeyFromHive(key);
      if (!stored) {
        cache->remove(key);
      } else {
        RestoringCachedValueScope restoring;
        cache->set(key, stored);
      }
    }
    return;
  }
  auto cache = config.builtCache();
  if (!cache) return;
  for (size_t i = 0; i < written.size() && i < prior.size(); ++i) {
    const auto& [key, record] = written[i];
    bool stillShowsThisWrite = record ? cache->find(key) == record : !cache->contains(key);
    if (!stillShowsThisWrite) continue;
    if (prior[i].present) {
      RestoringCachedValueScope restoring;
      cache->set(key, prior[i].value);
    } else {
      cache->remove(key);
    }
  }
}

template <class T>
MarluneRows toMirrorRows(const std::vector<std::pair<std::string, std::shared_ptr<T>>>& entries) {
  MarluneRows rows;
  rows.reserve(entries.size());
  for (const auto& [key, record] : entries) rows.emplace_back(key, boxstore::Value(record));
  return rows;
}

template <class T>
std::shared_ptr<MarluneObjectCache<T>> readableCache(MarluneDataStorageConfig<T>& config) {
  if (auto cache = config.hiveBoxCache()) return cache;
  if (!config.hiveBoxName() || !config.isBoxOpen()) return nullptr;
  auto access = InstalledHiveBoxAccess::get();
  if (access->isBoxLazy(*config.hiveBoxName()) && !access->reopenInFlight(*config.hiveBoxName())) {
    reportUnparkedLazyBoxAndThrow(*config.hiveBoxName());
  }
  return nullptr;
}

template <class T>
rt::Future<MarluneWriteResult> saveToHive(std::shared_ptr<MarluneDataStorageConfig<T>> config,
                                          std::vector<std::pair<std::string, std::shared_ptr<T>>> entries,
                                          bool single) {
  const std::string box = config->requireBoxName();
  std::vector<std::string> keys;
  keys.reserve(entries.size());
  for (const auto& e : entries) keys.push_back(e.first);
  if (single) Logger::d("Saving to hive " + keys.front(), config->typeName());
  auto reopen = awaitReopenInFlight(box);
  co_await reopen;
  if (!config->isBoxOpen()) {
    reportSkippedWrite(box, "save", keys, config->builtCache() != nullptr);
    throw HiveBoxClosedError(box, "save");
  }
  std::vector<std::pair<boxstore::BoxKey, boxstore::Value>> puts;
  puts.reserve(entries.size());
  for (const auto& [key, record] : entries) puts.emplace_back(boxstore::BoxKey(key), config->encodeForBox(record));
  auto base = config->hiveBoxBase();
  auto started = beginAndStartHiveWrite(*config, keys, "save", [&base, &puts] {
    return runHiveWrite([&] {
      if (puts.size() == 1) {
        base->put(puts.front().first, std::move(puts.front().second));
      } else {
        base->putAll(std::move(puts));
      }
    });
  });
  auto boxWrite = awaitHiveWrite(box, started.write);
  std::exception_ptr failure = co_await boxWrite;
  if (failure) co_return MarluneWriteResult{failure, started.token, false};
  for (const auto& e : entries) config->callOnChange(e.second);
  co_return MarluneWriteResult{nullptr, started.token, true};
}

template <class T>
rt::Future<void> saveEntries(std::shared_ptr<MarluneDataStorageConfig<T>> config,
                             std::vector<std::pair<std::string, std::shared_ptr<T>>> entries, bool single) {
  auto cache = config->hiveBoxCache();
  const std::string box = config->requireBoxName();
  auto mirror = InstalledDriftMirrorHooks::get();
  std::vector<std::string> keys;
  keys.reserve(entries.size());
  for (const auto& e : entries) keys.push_back(e.first);
  bool behind = mirror->isDriftBoxHiveBehind(box);
  auto prior = cachedBefore(cache, keys);
  if (cache) {
    for (const auto& [key, record] : entries) cache->set(key, record);
  }
  std::exception_ptr error;
  try {
    auto hiveWrite = saveToHive<T>(config, entries, single);
    MarluneWriteResult result = co_await hiveWrite;
    if (result.hiveFailure) {
      auto rows = toMirrorRows(entries);
      auto token = result.token;
      auto handOver = driftTakesFailedHiveWrite(
          box, typeid(T), config->typeName(), result,
          [mirror, rows, box, token] { return mirror->driftMirrorSave(typeid(T), rows, box, token); }, keys, "save");
      co_await handOver;
      for (const auto& e : entries) config->callOnChange(e.second);
    }
    if (cache) {
      auto broadcaster = config->broadcaster();
      for (const auto& [key, record] : entries) broadcaster->emit(key, record, false);
      co_await yieldOnce();
    }
    resetMetadataIfTracked(typeid(T));
    if (result.written) {
      auto mirrorWrite = mirror->driftMirrorSave(typeid(T), toMirrorRows(entries), box, result.token);
      co_await mirrorWrite;
    }
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    revertCache(*config, behind, prior, entries);
    std::rethrow_exception(error);
  }
}

template <class T>
rt::Future<void> lazyBulletDelete(std::shared_ptr<MarluneDataStorageConfig<T>> config, std::string key,
                                  std::shared_ptr<bool> dropped) {
  auto cache = config->hiveBoxCache();
  auto earlierWrites = InstalledHiveBoxAccess::get()->startedWritesSettled(config->requireBoxName());
  co_await earlierWrites;
  // A save of the same key that was still in flight wins; so does a close of the box meanwhile.
  if (!config->isBoxOpen() || (cache && cache->contains(key))) {
    *dropped = true;
    co_return;
  }
  config->hiveBoxBase()->deleteKey(boxstore::BoxKey(key));
}

// None when the delete was dropped.
template <class T>
rt::Future<std::optional<MarluneWriteResult>> deleteFromHive(std::shared_ptr<MarluneDataStorageConfig<T>> config,
                                                             std::string key) {
  const std::string box = config->requireBoxName();
  const std::vector<std::string> keyList{key};
  Logger::d("Deleting from hive " + key, config->typeName());
  auto reopen = awaitReopenInFlight(box);
  co_await reopen;
  if (!config->isBoxOpen()) {
    reportSkippedWrite(box, "delete", keyList, config->builtCache() != nullptr);
    throw HiveBoxClosedError(box, "delete");
  }
  auto base = config->hiveBoxBase();
  auto dropped = std::make_shared<bool>(false);
  std::function<rt::Future<void>()> write;
  if (box == "bullet" && base->isLazy() && !base->containsKey(boxstore::BoxKey(key))) {
    write = [config, key, dropped] { return lazyBulletDelete<T>(config, key, dropped); };
  } else {
    write = [base, key] { return runHiveWrite([&] { base->deleteKey(boxstore::BoxKey(key)); }); };
  }
  auto started = beginAndStartHiveWrite(*config, keyList, "delete", write);
  auto boxWrite = awaitHiveWrite(box, started.write);
  std::exception_ptr failure = co_await boxWrite;
  if (!*dropped) co_return MarluneWriteResult{failure, started.token, failure == nullptr};
  auto mirror = InstalledDriftMirrorHooks::get();
  mirror->settleDriftMirrorWriteInFlight(box, keyList);
  if (started.token) mirror->completeDriftMirrorWrite(*started.token);
  co_return std::nullopt;
}

}  // namespace detail

// ---- reads (synchronous, from the cache only) ----

template <class T>
std::shared_ptr<T> loadMarluneObject(const std::string& key) {
  auto config = MarluneDataStorageRegistry::getDataConfigForType<T>();
  auto cache = detail::readableCache(*config);
  return cache ? cache->find(key) : nullptr;
}

template <class T>
bool isMarluneObjectBoxOpen() {
  return MarluneDataStorageRegistry::getDataConfigForType<T>()->isBoxOpen();
}

template <class T>
bool isHiveBoxOpen() {
  return isMarluneObjectBoxOpen<T>();
}

template <class T>
std::vector<std::shared_ptr<T>> allMarluneObjectsOf() {
  auto config = MarluneDataStorageRegistry::getDataConfigForType<T>();
  auto cache = detail::readableCache(*config);
  if (!cache || !config->isBoxOpen()) return {};
  return cache->values();
}

template <class T>
MarluneCacheView<T> allMarluneObjectsIterableOf() {
  auto config = MarluneDataStorageRegistry::getDataConfigForType<T>();
  auto cache = detail::readableCache(*config);
  if (!cache || !config->isBoxOpen()) return MarluneCacheView<T>(nullptr);
  return MarluneCacheView<T>(std::move(cache));
}

template <class T>
MarluneCacheView<T> allMarluneObjectsWithKeyIterable() {
  return allMarluneObjectsIterableOf<T>();
}

template <class T>
size_t countMarluneObjectsOf() {
  auto config = MarluneDataStorageRegistry::getDataConfigForType<T>();
  auto cache = detail::readableCache(*config);
  return cache ? cache->size() : 0;
}

// The cache itself; null when the box is closed and no reopen is in flight.
template <class T>
std::shared_ptr<MarluneObjectCache<T>> marluneObjectCacheOf() {
  auto config = MarluneDataStorageRegistry::getDataConfigForType<T>();
  const std::string& box = config->requireBoxName();
  if (!config->isBoxOpen() && !InstalledHiveBoxAccess::get()->reopenInFlight(box)) return nullptr;
  return detail::readableCache(*config);
}

template <class T>
std::optional<size_t> debugCheckBoxLengthForType() {
  auto config = MarluneDataStorageRegistry::getDataConfigForType<T>();
  if (!config->hiveBoxName() || !config->isBoxOpen()) return std::nullopt;
  return config->hiveBoxBase()->length();
}

template <class T>
std::optional<size_t> countMarluneObjectsInHiveDirect() {
  auto config = MarluneDataStorageRegistry::getDataConfigForType<T>();
  if (!config->isBoxOpen()) return std::nullopt;
  return config->hiveBoxBase()->length();
}

// ---- writes ----

template <class T>
rt::Future<void> saveMarluneObject(std::shared_ptr<T> record) {
  auto config = MarluneDataStorageRegistry::getDataConfigForType<T>();
  if (!record) throw std::invalid_argument("saveMarluneObject of a null " + config->typeName());
  std::string key = config->keyOf(*record);
  std::vector<std::pair<std::string, std::shared_ptr<T>>> entries;
  entries.emplace_back(std::move(key), std::move(record));
  auto save = detail::saveEntries<T>(config, std::move(entries), true);
  co_await save;
}

// One box write for all records; a later record of the same key replaces the earlier one in its position.
template <class T>
rt::Future<void> saveMarluneObjects(std::vector<std::shared_ptr<T>> records) {
  auto config = MarluneDataStorageRegistry::getDataConfigForType<T>();
  std::vector<std::pair<std::string, std::shared_ptr<T>>> entries;
  std::unordered_map<std::string, size_t> positions;
  for (auto& record : records) {
    if (!record) throw std::invalid_argument("saveMarluneObjects of a null " + config->typeName());
    std::string key = config->keyOf(*record);
    auto [it, inserted] = positions.emplace(key, entries.size());
    if (inserted) {
      entries.emplace_back(std::move(key), std::move(record));
    } else {
      entries[it->second].second = std::move(record);
    }
  }
  if (entries.empty()) co_return;
  auto save = detail::saveEntries<T>(config, std::move(entries), false);
  co_await save;
}

template <class T>
rt::Future<void> deleteMarluneObject(std::string key) {
  auto config = MarluneDataStorageRegistry::getDataConfigForType<T>();
  auto cache = config->hiveBoxCache();
  const std::string box = config->requireBoxName();
  auto mirror = InstalledDriftMirrorHooks::get();
  bool behind = mirror->isDriftBoxHiveBehind(box);
  const std::vector<std::string> keyList{key};
  auto prior = detail::cachedBefore(cache, keyList);
  bool held = cache && cache->contains(key);
  if (cache) cache->remove(key);
  std::exception_ptr error;
  try {
    auto hiveWrite = detail::deleteFromHive<T>(config, key);
    std::optional<MarluneWriteResult> result = co_await hiveWrite;
    if (result) {
      if (result->hiveFailure) {
        auto token = result->token;
        auto handOver = detail::driftTakesFailedHiveWrite(
            box, typeid(T), config->typeName(), *result,
            [mirror, keyList, box, token] { return mirror->driftMirrorDelete(typeid(T), keyList, box, token); },
            keyList, "delete");
        co_await handOver;
      }
      if (held) {
        config->broadcaster()->emit(key, nullptr, true);
        co_await detail::yieldOnce();
      }
      detail::resetMetadataIfTracked(typeid(T));
      if (result->written) {
        auto mirrorWrite = mirror->driftMirrorDelete(typeid(T), keyList, box, result->token);
        co_await mirrorWrite;
      }
    }
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    std::vector<std::pair<std::string, std::shared_ptr<T>>> written;
    written.emplace_back(key, nullptr);
    detail::revertCache<T>(*config, behind, prior, written);
    std::rethrow_exception(error);
  }
}

// Deleted events go out before the box is written. When the write fails, the removed keys come back into the
// cache as the box (or, behind the SQL store, the cache before) holds them, with a modified event each.
template <class T>
rt::Future<void> deleteMarluneObjects(std::vector<std::string> keys) {
  if (keys.empty()) co_return;
  auto config = MarluneDataStorageRegistry::getDataConfigForType<T>();
  auto cache = config->hiveBoxCache();
  const std::string box = config->requireBoxName();
  auto mirror = InstalledDriftMirrorHooks::get();
  bool behind = mirror->isDriftBoxHiveBehind(box);
  std::vector<std::pair<std::string, std::shared_ptr<T>>> removed;
  std::vector<detail::PriorCacheEntry<T>> prior;
  if (cache) {
    for (const auto& key : keys) {
      auto value = cache->find(key);
      if (cache->remove(key)) {
        removed.emplace_back(key, nullptr);
        prior.push_back({true, value});
      }
    }
  }
  if (!removed.empty()) {
    auto broadcaster = config->broadcaster();
    for (const auto& [key, unused] : removed) broadcaster->emit(key, nullptr, true);
    co_await detail::yieldOnce();
  }
  std::exception_ptr error;
  try {
    auto reopen = detail::awaitReopenInFlight(box);
    co_await reopen;
    if (!config->isBoxOpen()) {
      detail::reportSkippedWrite(box, "delete", keys, cache != nullptr);
      throw HiveBoxClosedError(box, "delete");
    }
    auto base = config->hiveBoxBase();
    std::vector<boxstore::BoxKey> boxKeys(keys.begin(), keys.end());
    auto started = detail::beginAndStartHiveWrite(*config, keys, "delete", [&base, &boxKeys] {
      return detail::runHiveWrite([&] { base->deleteAll(boxKeys); });
    });
    auto boxWrite = detail::awaitHiveWrite(box, started.write);
    std::exception_ptr failure = co_await boxWrite;
    if (failure) {
      auto token = started.token;
      auto handOver = detail::driftTakesFailedHiveWrite(
          box, typeid(T), config->typeName(), MarluneWriteResult{failure, token, false},
          [mirror, keys, box, token] { return mirror->driftMirrorDelete(typeid(T), keys, box, token); }, keys,
          "delete");
      co_await handOver;
    }
    detail::resetMetadataIfTracked(typeid(T));
    if (!failure) {
      auto mirrorWrite = mirror->driftMirrorDelete(typeid(T), keys, box, started.token);
      co_await mirrorWrite;
    }
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    detail::revertCache<T>(*config, behind, prior, removed);
    if (auto now = config->builtCache(); now && !removed.empty()) {
      auto broadcaster = config->broadcaster();
      bool any = false;
      for (const auto& [key, unused] : removed) {
        if (auto value = now->find(key)) {
          broadcaster->emit(key, value, false);
          any = true;
        }
      }
      if (any) co_await detail::yieldOnce();
    }
    std::rethrow_exception(error);
  }
}

template <class T>
rt::Future<void> clearHiveBox() {
  auto config = MarluneDataStorageRegistry::getDataConfigForType<T>();
  const std::string box = config->requireBoxName();
  auto mirror = InstalledDriftMirrorHooks::get();
  auto reopen = detail::awaitReopenInFlight(box);
  co_await reopen;
  if (!config->isBoxOpen()) {
    detail::reportSkippedWrite(box, "clear", std::vector<std::string>(), config->builtCache() != nullptr);
    throw HiveBoxClosedError(box, "clear");
  }
  std::vector<std::string> keys;
  std::unordered_set<std::string> seen;
  for (const auto& k : config->hiveBoxKeys()) {
    if (seen.insert(k.toString()).second) keys.push_back(k.toString());
  }
  if (mirror->isDriftBoxHiveBehind(box)) {
    if (auto cache = config->builtCache()) {
      for (const auto& k : cache->keys()) {
        if (seen.insert(k).second) keys.push_back(k);
      }
    }
  }
  auto base = config->hiveBoxBase();
  auto started = detail::beginAndStartHiveWrite(
      *config, std::vector<std::string>(), "clear", [&base] { return detail::runHiveWrite([&] { base->clear(); }); }, keys);
  auto boxWrite = detail::awaitHiveWrite(box, started.write);
  std::exception_ptr failure = co_await boxWrite;
  if (failure) {
    auto token = started.token;
    auto handOver = detail::driftTakesFailedHiveWrite(
        box, typeid(T), config->typeName(), MarluneWriteResult{failure, token, false},
        [mirror, keys, box, token] { return mirror->driftMirrorDelete(typeid(T), keys, box, token); }, keys, "clear");
    co_await handOver;
  }
  if (auto cache = config->builtCache()) cache->clear();
  if (!keys.empty()) {
    auto broadcaster = config->broadcaster();
    for (const auto& key : keys) broadcaster->emit(key, nullptr, true);
    co_await detail::yieldOnce();
  }
  if (!failure) {
    auto mirrorWrite = mirror->driftMirrorDelete(typeid(T), keys, box, started.token);
    co_await mirrorWrite;
  }
}

template <class T>
rt::Future<void> flushHiveBox() {
  auto config = MarluneDataStorageRegistry::getDataConfigForType<T>();
  auto reopen = detail::awaitReopenInFlight(config->requireBoxName());
  co_await reopen;
  if (config->isBoxOpen()) config->hiveBoxBase()->flush();
}

// ---- change notifications ----

// The type's events; with `key`, only that key's.
template <class T>
rt::Stream<DireraDataEvent<T>> getMarluneValueStream(std::optional<std::string> key = std::nullopt) {
  auto stream = MarluneDataStorageRegistry::getDataConfigForType<T>()->broadcaster()->stream();
  if (!key) return stream;
  return stream.where([key = *key](const DireraDataEvent<T>& e) { return e.key == key; });
}

// Without keys the type's shared listenable; with keys a new one the caller owns and disposes.
template <class T>
std::shared_ptr<MarluneBroadcasterListenable<T>> getMarluneValueListenable(std::vector<std::string> keys = {}) {
  auto config = MarluneDataStorageRegistry::getDataConfigForType<T>();
  if (keys.empty()) return config->listenable();
  return std::make_shared<MarluneBroadcasterListenable<T>>(config->broadcaster(), std::move(keys));
}

// ---- raw reads and direct copies (for the SQL mirror and stores that read their box themselves) ----

// Every row (wrongly typed rows logged and skipped, any other unreadable row fails); none when the box is closed.
template <class T>
std::optional<MarluneEntries<T>> readMarluneObjectsFromHiveDirect() {
  auto config = MarluneDataStorageRegistry::getDataConfigForType<T>();
  if (!config->isBoxOpen()) return std::nullopt;
  return config->readAllFromHive(true, true);
}

struct DirectCopyResult {
  size_t deleted = 0;
  size_t written = 0;
  bool operator==(const DirectCopyResult&) const = default;
};

// Makes the box hold `rows`: writes the rows whose canonical form differs, deletes the other readable keys, then
// forgets the cache. No events, no SQL mirror write.
template <class T, class Canonical>
DirectCopyResult copyRowsIntoHiveDirect(const MarluneEntries<T>& rows, Canonical canonical) {
  auto config = MarluneDataStorageRegistry::getDataConfigForType<T>();
  if (!config->isBoxOpen()) {
    throw std::logic_error("hive box " + config->requireBoxName() + " is not open");
  }
  auto current = config->readDecodableRowsFromHive();
  std::unordered_map<std::string, std::shared_ptr<T>> byKey;
  for (auto& [key, record] : current) byKey.emplace(key, record);
  std::unordered_set<std::string> wanted;
  std::vector<std::pair<boxstore::BoxKey, boxstore::Value>> puts;
  for (const auto& [key, record] : rows) {
    wanted.insert(key);
    auto it = byKey.find(key);
    if (it != byKey.end() && it->second && record && canonical(*it->second) == canonical(*record)) continue;
    puts.emplace_back(boxstore::BoxKey(key), config->encodeForBox(record));
  }
  std::vector<boxstore::BoxKey> deletes;
  for (const auto& [key, record] : current) {
    if (!wanted.contains(key)) deletes.emplace_back(key);
  }
  DirectCopyResult result{deletes.size(), puts.size()};
  auto base = config->hiveBoxBase();
  if (!puts.empty()) base->putAll(std::move(puts));
  if (!deletes.empty()) base->deleteAll(deletes);
  config->resetHiveBoxCache();
  return result;
}

}  // namespace direra
