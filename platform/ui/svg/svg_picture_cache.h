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

class SvgPictureCache {
 public:
  static constexpr size_t kDefaultMaximumSize = 500;
  // The process's cache, which widgets use.
  static SvgPictureCache& instance();
  explicit SvgPictureCache(size_t maximumSize = kDefaultMaximumSize) : _maximumSize(maximumSize) {}

  size_t maximumSize() const { return _maximumSize; }
  // Evicts the least recently used entries at once when the cache holds more.
  void setMaximumSize(size_t maximumSize);
  size_t size() const { return _entries.size(); }
  // Keys, least recently used first.
  std::vector<std::string> keys() const;
  bool contains(const std::string& key) const { return _index.count(key) != 0; }

  // A hit becomes the most recently used; a miss gives null.
  SvgPictureRef get(const std::string& key);
  // Inserts or replaces as the most recently used, evicting the least recently used beyond the maximum.
  void put(const std::string& key, SvgPictureRef picture);
  // The cached entry, else load() inserted and returned (a throwing load inserts nothing).
  SvgPictureRef putIfAbsent(const std::string& key, const std::function<SvgPictureRef()>& load);
  void evict(const std::string& key);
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
  const Stats& stats() const { return _stats; }

 private:
  void trim();
  SvgPictureRef parseAndPut(const SvgSource& source, const std::vector<uint8_t>* bytes);

  size_t _maximumSize;
  // Most recently used at the back.
  std::list<std::pair<std::string, SvgPictureRef>> _entries;
  std::unordered_map<std::string, std::list<std::pair<std::string, SvgPictureRef>>::iterator> _index;
  struct InFlight {
    rt::EventLoop* loop;
    rt::Future<SvgPictureRef> future;
  };
  std::unordered_map<std::string, InFlight> _inFlight;
  Stats _stats;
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
  explicit SvgRasterCache(size_t maximumBytes = kDefaultMaximumBytes) : _maximumBytes(maximumBytes) {}

  size_t maximumBytes() const { return _maximumBytes; }
  void setMaximumBytes(size_t maximumBytes);
  size_t bytes() const { return _bytes; }
  size_t size() const { return _entries.size(); }
  void clear();

  // `picture` under the affine map (x, y) -> (scaleX * x + dx, scaleY * y + dy), clipped to `clip`, on a
  // transparent width × height image, tinted source-in when a colour is given. Offsets are rounded to an eighth
  // of a pixel, so a picture drawn at nearby positions shares one raster.
  Image rasterize(const Picture& picture, int width, int height, double scaleX, double scaleY, double dx, double dy,
                  const Rect& clip, std::optional<Color> tint);

 private:
  size_t _maximumBytes;
  size_t _bytes = 0;
  struct Entry {
    std::string key;
    std::shared_ptr<const PictureData> picture;  // keeps the keyed address from being reused while cached
    Image image;
  };
  std::list<Entry> _entries;  // most recently used at the back
  std::unordered_map<std::string, std::list<Entry>::iterator> _index;
  void trim();
};

}  // namespace ui::svg
