// A small least-recently-used cache keyed by text (parsed pictures, computed layouts): reads and writes
// make an entry the most recent; a full cache drops its least recent entry to take a new one.
#pragma once

#include <list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace direra {

template <class V>
class LRUCache {
 public:
  // Throws std::invalid_argument unless capacity > 0.
  explicit LRUCache(size_t capacity) : _capacity(capacity) {
    if (capacity == 0) throw std::invalid_argument("LRUCache needs a positive capacity");
  }

  // The value, made most recent; none when absent.
  std::optional<V> get(const std::string& key) {
    auto it = _index.find(key);
    if (it == _index.end()) return std::nullopt;
    _order.splice(_order.begin(), _order, it->second);
    return it->second->second;
  }

  // Replaces a present key's value, or adds it (dropping the least recent entry when full); most recent.
  void put(const std::string& key, V value) {
    if (auto it = _index.find(key); it != _index.end()) {
      it->second->second = std::move(value);
      _order.splice(_order.begin(), _order, it->second);
      return;
    }
    if (_order.size() >= _capacity) {
      _index.erase(_order.back().first);
      _order.pop_back();
    }
    _order.emplace_front(key, std::move(value));
    _index.emplace(key, _order.begin());
  }

  // True when there was an entry.
  bool remove(const std::string& key) {
    auto it = _index.find(key);
    if (it == _index.end()) return false;
    _order.erase(it->second);
    _index.erase(it);
    return true;
  }

  bool contains(const std::string& key) const { return _index.contains(key); }
  size_t size() const { return _order.size(); }
  size_t capacity() const { return _capacity; }
  void clear() {
    _order.clear();
    _index.clear();
  }

 private:
  size_t _capacity;
  std::list<std::pair<std::string, V>> _order;  // most recent first
  std::unordered_map<std::string, typename std::list<std::pair<std::string, V>>::iterator> _index;
};

}  // namespace direra
