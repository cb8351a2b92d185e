// The in-memory cache of one record type: key → the shared record, in insertion order. Feature stores may put
// a map-like repository of their own in its place (the cache wrapper of a storage config).
#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace direra {

template <class T>
class MarluneObjectCache {
 public:
  using Ptr = std::shared_ptr<T>;
  using EntryFn = std::function<void(const std::string&, const Ptr&)>;
  virtual ~MarluneObjectCache() = default;

  // The record under `key`, or null.
  virtual Ptr find(const std::string& key) const = 0;
  virtual bool contains(const std::string& key) const = 0;
  // Replaces the record in place (the key keeps its position) or appends the key.
  virtual void set(const std::string& key, Ptr value) = 0;
  virtual bool remove(const std::string& key) = 0;
  virtual void clear() = 0;
  virtual size_t size() const = 0;
  // In order. `fn` must not change the cache.
  virtual void forEach(const EntryFn& fn) const = 0;

  std::vector<std::string> keys() const {
    std::vector<std::string> out;
    out.reserve(size());
    forEach([&](const std::string& k, const Ptr&) { out.push_back(k); });
    return out;
  }
  std::vector<Ptr> values() const {
    std::vector<Ptr> out;
    out.reserve(size());
    forEach([&](const std::string&, const Ptr& v) { out.push_back(v); });
    return out;
  }
};

template <class T>
class MarluneMapCache final : public MarluneObjectCache<T> {
 public:
  using Ptr = std::shared_ptr<T>;
  using EntryFn = typename MarluneObjectCache<T>::EntryFn;

  MarluneMapCache() = default;
  explicit MarluneMapCache(std::vector<std::pair<std::string, Ptr>> entries) {
    _index.reserve(entries.size());
    for (auto& [k, v] : entries) set(k, std::move(v));
  }

  Ptr find(const std::string& key) const override {
    auto it = _index.find(key);
    return it == _index.end() ? nullptr : it->second->second;
  }
  bool contains(const std::string& key) const override { return _index.contains(key); }
  void set(const std::string& key, Ptr value) override {
    auto it = _index.find(key);
    if (it != _index.end()) {
      it->second->second = std::move(value);
      return;
    }
    _entries.emplace_back(key, std::move(value));
    _index.emplace(key, std::prev(_entries.end()));
  }
  bool remove(const std::string& key) override {
    auto it = _index.find(key);
    if (it == _index.end()) return false;
    _entries.erase(it->second);
    _index.erase(it);
    return true;
  }
  void clear() override {
    _index.clear();
    _entries.clear();
  }
  size_t size() const override { return _entries.size(); }
  void forEach(const EntryFn& fn) const override {
    for (const auto& [k, v] : _entries) fn(k, v);
  }

 private:
  using Entries = std::list<std::pair<std::string, Ptr>>;
  Entries _entries;
  std::unordered_map<std::string, typename Entries::iterator> _index;
};

}  // namespace direra
