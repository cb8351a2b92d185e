// Where an image widget's pixels come from: bytes in memory, a file, or an asset bundle. Resolving never throws:
// a missing or undecodable image comes back as the placeholder (a magenta and grey checkerboard nobody mistakes
// for art), and the problem is reported once per source through the asset issue reporter. Loading is the same
// without the report, safe on any thread, so the image cache runs it on a background worker.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/painting/image.h"
#include "platform/ui/services/asset_bundle.h"

namespace ui {

struct ResolvedImage {
  Image image;
  // Pixels per logical pixel the image was made for (an asset's @2x / @3x variant).
  double scale = 1.0;
  bool isPlaceholder = false;
  // Why the placeholder is shown (empty otherwise), for the caller of load() to report.
  std::string issue;
};

// The checkerboard shown for a missing image (16 × 16 pixels).
const Image& placeholderImage();

class ImageProvider {
 public:
  virtual ~ImageProvider() = default;
  // Two providers with the same key show the same image (a widget rebuilt with an equal provider keeps it).
  virtual std::string cacheKey() const = 0;
  // Reads and decodes (scaled down to `size`). Reports nothing, touches nothing loop-owned: thread-safe.
  virtual ResolvedImage load(DecodeSize size) const = 0;
  // load, reporting an issue once per cache key. On the calling thread: widgets go through the image cache.
  ResolvedImage resolve(DecodeSize size = {}) const;
};

class MemoryImage : public ImageProvider {
 public:
  explicit MemoryImage(std::shared_ptr<const std::vector<uint8_t>> bytes, double scale = 1.0);
  explicit MemoryImage(std::vector<uint8_t> bytes, double scale = 1.0)
      : MemoryImage(std::make_shared<const std::vector<uint8_t>>(std::move(bytes)), scale) {}
  // Named by content, so equal bytes share a cache entry and a freed buffer's address is never mistaken for it.
  std::string cacheKey() const override { return _key; }
  ResolvedImage load(DecodeSize size) const override;

 private:
  std::shared_ptr<const std::vector<uint8_t>> _bytes;
  double _scale;
  std::string _key;
};

class FileImage : public ImageProvider {
 public:
  explicit FileImage(std::string path, double scale = 1.0) : _path(std::move(path)), _scale(scale) {}
  std::string cacheKey() const override { return "file:" + _path; }
  ResolvedImage load(DecodeSize size) const override;

 private:
  std::string _path;
  double _scale;
};

// An image from an asset bundle (the root bundle when none is given). For "a/b.png" the variants "a/3.0x/b.png"
// and "a/2.0x/b.png" are tried first, as the phone's bundle did, and their scale applied.
class AssetImage : public ImageProvider {
 public:
  explicit AssetImage(std::string name, std::shared_ptr<AssetBundle> bundle = nullptr)
      : _name(std::move(name)), _bundle(std::move(bundle)) {}
  // Names the bundle (the root bundle of the moment when none is given), so swapping bundles changes the key.
  std::string cacheKey() const override;
  ResolvedImage load(DecodeSize size) const override;

 private:
  std::string _name;
  std::shared_ptr<AssetBundle> _bundle;
};

}  // namespace ui
