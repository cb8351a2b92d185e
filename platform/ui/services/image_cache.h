// The process-wide cache of decoded images, keyed by provider key and decode size: the least recently used
// entry goes first once there are too many entries or bytes. Loads decode on a background worker; concurrent
// requests for one key share one decode.
#pragma once

#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/future.h"
#include "platform/ui/services/image_provider.h"

namespace ui {

class ImageCache {
 public:
  struct Stats {
    size_t inserts = 0, hits = 0, misses = 0, evictions = 0;
    bool operator==(const Stats&) const = default;
  };

  explicit ImageCache(size_t maximumEntries = 1000, size_t maximumBytes = 100u << 20);
  ~ImageCache();
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // Caps; lowering one evicts at once.
  void setMaximumEntries(size_t entries);
  void setMaximumBytes(size_t bytes);
  size_t maximumEntries() const;
  size_t maximumBytes() const;

  // The cached image, made the most recently used (a hit), or nothing (a miss).
  std::optional<ResolvedImage> get(const std::string& providerKey, DecodeSize size);
  // Whether it is cached, without counting or reordering anything.
  bool contains(const std::string& providerKey, DecodeSize size) const;
  // Caches an image, evicting the least recently used until within the caps. An image larger than the byte cap
  // on its own is not kept.
  void put(const std::string& providerKey, DecodeSize size, ResolvedImage image);

  // The cached image at once, else the load in flight for the same key on this loop, else a new load on a
  // background worker that completes on the calling loop, caches its image (placeholders are not cached: the
  // asset may arrive later) and reports its issue once. Never fails.
  rt::Future<ResolvedImage> load(std::shared_ptr<const ImageProvider> provider, DecodeSize size = {});
  // The loads in flight on this loop (tests wait for them).
  std::vector<rt::Future<ResolvedImage>> pendingLoads() const;

  // Drops every size of one provider key; returns how many entries went.
  size_t evict(const std::string& providerKey);
  // Drops every entry and forgets loads in flight (they still complete for their callers). Stats stay.
  void clear();
  size_t entryCount() const;
  size_t byteCount() const;
  Stats stats() const;
  void resetStats();

 private:
  struct Impl;
  // Loads in flight hold it weakly: a cache destroyed meanwhile is left alone.
  std::shared_ptr<Impl> _impl;
};

// The cache widgets use.
ImageCache& imageCache();

// Loads the image into the cache ahead of showing it; the future completes once it is there.
rt::Future<void> precacheImage(std::shared_ptr<const ImageProvider> provider, DecodeSize size = {});

}  // namespace ui
