#include "platform/ui/services/image_cache.h"

#include <compare>

#include "platform/runtime/isolate.h"

namespace ui {

namespace {

struct Key {
  std::string provider;
  DecodeSize size;
  auto operator<=>(const Key&) const = default;
};

struct Entry {
  Key key;
  ResolvedImage image;
  size_t bytes = 0;
};

struct Pending {
  rt::Future<ResolvedImage> future;
  // Futures complete on the loop that started them: another loop (a later test's) must not join one.
  std::weak_ptr<rt::LoopChannel> loop;
  uint64_t id = 0;
};

}  // namespace

struct ImageCache::Impl {
  mutable std::mutex mutex;
  size_t maxEntries, maxBytes;
  std::list<Entry> lru;  // most recently used first
  std::map<Key, std::list<Entry>::iterator> index;
  std::map<Key, Pending> pending;
  size_t bytes = 0;
  Stats stats;
  uint64_t nextId = 1;

  Impl(size_t entries, size_t bytes) : maxEntries(entries), maxBytes(bytes) {}

  void eraseLocked(std::list<Entry>::iterator it) {
    bytes -= it->bytes;
    index.erase(it->key);
    lru.erase(it);
  }

  void trimLocked() {
    while (!lru.empty() && (lru.size() > maxEntries || bytes > maxBytes)) {
      eraseLocked(std::prev(lru.end()));
      ++stats.evictions;
    }
  }

  void putLocked(Key key, ResolvedImage image) {
    if (auto it = index.find(key); it != index.end()) eraseLocked(it->second);
    size_t size = image.image.byteSize();
    if (size > maxBytes || maxEntries == 0) return;
    lru.push_front({key, std::move(image), size});
    index[std::move(key)] = lru.begin();
    bytes += size;
    ++stats.inserts;
    trimLocked();
  }

  void finish(const Key& key, uint64_t id, const ResolvedImage& image) {
    std::lock_guard lock(mutex);
    if (auto it = pending.find(key); it != pending.end() && it->second.id == id) pending.erase(it);
    if (!image.isPlaceholder) putLocked(key, image);
  }

  // Parameters by value: the coroutine outlives its caller's arguments.
  static rt::Future<ResolvedImage> run(std::weak_ptr<Impl> weak, Key key, uint64_t id,
                                       std::shared_ptr<const ImageProvider> provider) {
    ResolvedImage image;
    try {
      DecodeSize size = key.size;
      auto decoded = rt::compute([provider, size] { return provider->load(size); });
      image = co_await decoded;
    } catch (const std::exception& e) {
      image = {placeholderImage(), 1.0, true, std::string("Cannot load image: ") + e.what()};
    }
    if (auto impl = weak.lock()) impl->finish(key, id, image);
    if (!image.issue.empty()) reportAssetIssueOnce(key.provider, image.issue);
    co_return image;
  }
};

ImageCache::ImageCache(size_t maximumEntries, size_t maximumBytes)
    : _impl(std::make_shared<Impl>(maximumEntries, maximumBytes)) {}

ImageCache::~ImageCache() = default;

void ImageCache::setMaximumEntries(size_t entries) {
  std::lock_guard lock(_impl->mutex);
  _impl->maxEntries = entries;
  _impl->trimLocked();
}

void ImageCache::setMaximumBytes(size_t bytes) {
  std::lock_guard lock(_impl->mutex);
  _impl->maxBytes = bytes;
  _impl->trimLocked();
}

size_t ImageCache::maximumEntries() const {
  std::lock_guard lock(_impl->mutex);
  return _impl->maxEntries;
}

size_t ImageCache::maximumBytes() const {
  std::lock_guard lock(_impl->mutex);
  return _impl->maxBytes;
}

std::optional<ResolvedImage> ImageCache::get(const std::string& providerKey, DecodeSize size) {
  std::lock_guard lock(_impl->mutex);
  auto it = _impl->index.find(Key{providerKey, size});
  if (it == _impl->index.end()) {
    ++_impl->stats.misses;
    return std::nullopt;
  }
  _impl->lru.splice(_impl->lru.begin(), _impl->lru, it->second);
  ++_impl->stats.hits;
  return it->second->image;
}

bool ImageCache::contains(const std::string& providerKey, DecodeSize size) const {
  std::lock_guard lock(_impl->mutex);
  return _impl->index.count(Key{providerKey, size}) > 0;
}

void ImageCache::put(const std::string& providerKey, DecodeSize size, ResolvedImage image) {
  std::lock_guard lock(_impl->mutex);
  _impl->putLocked(Key{providerKey, size}, std::move(image));
}

rt::Future<ResolvedImage> ImageCache::load(std::shared_ptr<const ImageProvider> provider, DecodeSize size) {
  Key key{provider->cacheKey(), size};
  if (auto hit = get(key.provider, size)) return rt::Future<ResolvedImage>::value(std::move(*hit));
  auto channel = rt::currentLoop().channel();
  uint64_t id;
  {
    std::lock_guard lock(_impl->mutex);
    if (auto it = _impl->pending.find(key); it != _impl->pending.end() && it->second.loop.lock() == channel) {
      return it->second.future;
    }
    id = _impl->nextId++;
  }
  // The load cannot finish before it is recorded: its first await resumes in a later microtask at the earliest.
  auto future = Impl::run(_impl, key, id, std::move(provider));
  std::lock_guard lock(_impl->mutex);
  _impl->pending[key] = Pending{future, channel, id};
  return future;
}

std::vector<rt::Future<ResolvedImage>> ImageCache::pendingLoads() const {
  auto channel = rt::currentLoop().channel();
  std::vector<rt::Future<ResolvedImage>> loads;
  std::lock_guard lock(_impl->mutex);
  for (const auto& [key, pending] : _impl->pending) {
    if (pending.loop.lock() == channel) loads.push_back(pending.future);
  }
  return loads;
}

size_t ImageCache::evict(const std::string& providerKey) {
  std::lock_guard lock(_impl->mutex);
  size_t gone = 0;
  for (auto it = _impl->index.lower_bound(Key{providerKey, {}});
       it != _impl->index.end() && it->first.provider == providerKey;) {
    auto entry = it->second;
    ++it;
    _impl->eraseLocked(entry);
    ++gone;
  }
  return gone;
}

void ImageCache::clear() {
  std::lock_guard lock(_impl->mutex);
  _impl->lru.clear();
  _impl->index.clear();
  _impl->pending.clear();
  _impl->bytes = 0;
}

size_t ImageCache::entryCount() const {
  std::lock_guard lock(_impl->mutex);
  return _impl->lru.size();
}

size_t ImageCache::byteCount() const {
  std::lock_guard lock(_impl->mutex);
  return _impl->bytes;
}

ImageCache::Stats ImageCache::stats() const {
  std::lock_guard lock(_impl->mutex);
  return _impl->stats;
}

void ImageCache::resetStats() {
  std::lock_guard lock(_impl->mutex);
  _impl->stats = {};
}

ImageCache& imageCache() {
  // Never destroyed: loads in flight at exit hold it weakly anyway, and static images may outlive it.
  static ImageCache* cache = new ImageCache();
  return *cache;
}

rt::Future<void> precacheImage(std::shared_ptr<const ImageProvider> provider, DecodeSize size) {
  return imageCache().load(std::move(provider), size).then([](const ResolvedImage&) {});
}

}  // namespace ui
