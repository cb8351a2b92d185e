// Parsed vector images and their recorded pictures, shared by source: every widget and caller asking for the same
// asset, file or text gets the one parsed document and the one picture. Least recently used entries go first once
// the cache is full. Loop thread only; files and assets are read on a background worker.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/runtime/future.h"
#include "platform/ui/services/asset_bundle.h"
#include "platform/ui/svg/svg_document.h"

namespace ui::svg {

// A parsed document and its drawing at natural size. The document is shared: edit a clone().
class SvgPicture {
 public:
  explicit SvgPicture(std::shared_ptr<const SvgDocument> document);
  const std::shared_ptr<const SvgDocument>& document() const { return _document; }
  // None, or a zero width or height, when the document gives no size: it then draws nothing.
  const std::optional<Size>& naturalSize() const { return _naturalSize; }
  bool drawsNothing() const { return !_naturalSize || _naturalSize->isEmpty(); }
  // Recorded on first use (a document fetched only to be modified is never recorded).
  const Picture& picture() const;

 private:
  std::shared_ptr<const SvgDocument> _document;
  std::optional<Size> _naturalSize;
  mutable std::optional<Picture> _picture;
};

using SvgPictureRef = std::shared_ptr<const SvgPicture>;

// Where a document comes from, and the key it is cached under. Text, bytes and a document share one key space
// (a document is keyed by its serialised text), so a modified document drawn twice is parsed and recorded once.
class SvgSource {
 public:
  enum class Kind { none, asset, file, text, document };
  SvgSource() = default;
  // From a bundle (the root bundle, looked up when the load starts, when none is given).
  static SvgSource asset(std::string name, std::shared_ptr<AssetBundle> bundle = nullptr);
  static SvgSource file(std::string path);
  static SvgSource string(std::string text);
  static SvgSource bytes(const std::vector<uint8_t>& bytes);
  // An already parsed (perhaps modified) document; it is copied when cached, so later edits of it do not leak in.
  static SvgSource document(std::shared_ptr<const SvgDocument> document);

  Kind kind() const { return _kind; }
  // A document's key is its serialised text, made on first use (a widget rebuilt with the same document object
  // compares equal without it).
  const std::string& cacheKey() const;
  // Assets and files are read on a background worker; text and documents are at hand.
  bool isAsync() const { return _kind == Kind::asset || _kind == Kind::file; }
  // What a report about this source calls it ("asset icons/a.svg").
  std::string describe() const;
  bool operator==(const SvgSource& o) const;

 private:
  friend class SvgPictureCache;
  Kind _kind = Kind::none;
  mutable std::string _key;
  std::string _name;  // asset name or file path
  std::shared_ptr<AssetBundle> _bundle;
  std::shared_ptr<const SvgDocument> _document;
};

// Thrown by a load whose source is missing or unreadable (it has been reported through the asset issue reporter).
class SvgLoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace detail {

// Entries by key, least recently used first, within a budget of weights (1 per entry, or bytes). Evicts at once
// when the budget shrinks or an insert exceeds it.
template <class V>
class LruMap {
 public:
  explicit LruMap(size_t budget) : _budget(budget) {}
  size_t budget() const { return _budget; }
  void setBudget(size_t budget) {
    _budget = budget;
    trim();
  }
  size_t size() const { return _entries.size(); }
  size_t weight() const { return _weight; }
  size_t evictions() const { return _evictions; }
  bool contains(const std::string& key) const { return _index.count(key) != 0; }
  std::vector<std::string> keys() const {
    std::vector<std::string> out;
    for (const auto& e : _entries) out.push_back(e.key);
    return out;
  }
  // A hit becomes the most recently used.
  const V* get(const std::string& key) {
    auto it = _index.find(key);
    if (it == _index.end()) return nullptr;
    _entries.splice(_entries.end(), _entries, it->second);
    return &it->second->value;
  }
  void put(const std::string& key, V value, size_t weight = 1) {
    remove(key);
    _entries.push_back(Entry{key, std::move(value), weight});
    _index.emplace(key, std::prev(_entries.end()));
    _weight += weight;
    trim();
  }
  void remove(const std::string& key) {
    auto it = _index.find(key);
    if (it == _index.end()) return;
    _weight -= it->second->weight;
    _entries.erase(it->second);
    _index.erase(it);
  }
  void clear() {
    _entries.clear();
    _index.clear();
    _weight = 0;
  }

 private:
  struct Entry {
    std::string key;
    V value;
    size_t weight;
  };
  void trim() {
    while (_weight > _budget && !_entries.empty()) {
      _weight -= _entries.front().weight;
      _index.erase(_entries.front().key);
      _entries.pop_front();
      ++_evictions;
    }
  }
  size_t _budget;
  size_t _weight = 0;
  size_t _evictions = 0;
  std::list<Entry> _entries;  // most recently used at the back
  std::unordered_map<std::string, typename std::list<Entry>::iterator> _index;
};

}  // namespace detail

class SvgPictureCache {
 public:
  static constexpr size_t kDefaultMaximumSize = 500;
  // The process's cache, which widgets use.
  static SvgPictureCache& instance();
  explicit SvgPictureCache(size_t maximumSize = kDefaultMaximumSize) : _entries(maximumSize) {}

  size_t maximumSize() const { return _entries.budget(); }
  // Evicts the least recently used entries at once when the cache holds more.
  void setMaximumSize(size_t maximumSize) { _entries.setBudget(maximumSize); }
  size_t size() const { return _entries.size(); }
  // Keys, least recently used first.
  std::vector<std::string> keys() const { return _entries.keys(); }
  bool contains(const std::string& key) const { return _entries.contains(key); }

  // A hit becomes the most recently used; a miss gives null.
  SvgPictureRef get(const std::string& key);
  // Inserts or replaces as the most recently used, evicting the least recently used beyond the maximum.
  void put(const std::string& key, SvgPictureRef picture) { _entries.put(key, std::move(picture)); }
  // The cached entry, else load() inserted and returned (a throwing load inserts nothing).
  SvgPictureRef putIfAbsent(const std::string& key, const std::function<SvgPictureRef()>& load);
  void evict(const std::string& key) { _entries.remove(key); }
  // Drops every entry and forgets loads in flight.
  void clear();

  // Text and document sources parsed now (throws SvgParseError); asset and file sources only when cached
  // (null otherwise: load() them).
  SvgPictureRef getNow(const SvgSource& source);
  // Any source; callers asking for a source already loading share its load. Fails with SvgLoadError (missing
  // source) or SvgParseError, reported once per source through the asset issue reporter; failures are not cached.
  rt::Future<SvgPictureRef> load(const SvgSource& source);
  // Warms the cache; completes once the source is loaded, or has failed (failures are reported, not thrown).
  rt::Future<void> precache(const SvgSource& source);

  struct Stats {
    size_t hits = 0, misses = 0, evictions = 0;
  };
  Stats stats() const { return {_hits, _misses, _entries.evictions()}; }

 private:
  SvgPictureRef parseAndPut(const SvgSource& source, const std::vector<uint8_t>* bytes);

  detail::LruMap<SvgPictureRef> _entries;
  size_t _hits = 0, _misses = 0;
  struct InFlight {
    rt::EventLoop* loop;
    rt::Future<SvgPictureRef> future;
  };
  std::unordered_map<std::string, InFlight> _inFlight;
  std::shared_ptr<char> _alive = std::make_shared<char>();
};

// Pictures rasterised at the pixel size they are shown at, so an unchanged vector image costs one copy of pixels
// per frame instead of filling every path again. Bounded in bytes, least recently used first. Loop thread only.
class SvgRasterCache {
 public:
  static constexpr size_t kDefaultMaximumBytes = size_t(32) << 20;
  // Larger rasters are not made (the caller draws the vectors): a quarter of the default budget, enough for a
  // full-width picture on the phone's screen.
  static constexpr int64_t kMaximumPixels = int64_t(1) << 21;
  static SvgRasterCache& instance();
  explicit SvgRasterCache(size_t maximumBytes = kDefaultMaximumBytes) : _entries(maximumBytes) {}

  size_t maximumBytes() const { return _entries.budget(); }
  void setMaximumBytes(size_t maximumBytes) { _entries.setBudget(maximumBytes); }
  size_t bytes() const { return _entries.weight(); }
  size_t size() const { return _entries.size(); }
  void clear() { _entries.clear(); }

  // `picture` under the affine map (x, y) -> (scaleX * x + dx, scaleY * y + dy), clipped to `clip`, on a
  // transparent width × height image, tinted source-in when a colour is given. Offsets are rounded to an eighth
  // of a pixel, so a picture drawn at nearby positions shares one raster.
  Image rasterize(const Picture& picture, int width, int height, double scaleX, double scaleY, double dx, double dy,
                  const Rect& clip, std::optional<Color> tint);

 private:
  struct Raster {
    std::shared_ptr<const PictureData> picture;  // keeps the keyed address from being reused while cached
    Image image;
  };
  detail::LruMap<Raster> _entries;
};

}  // namespace ui::svg
