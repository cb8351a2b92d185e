#include "platform/ui/services/image_provider.h"

#include <cstdio>
#include <filesystem>

namespace ui {

const Image& placeholderImage() {
  static const Image image = [] {
    constexpr int n = 16;
    std::vector<uint8_t> rgba(n * n * 4);
    for (int y = 0; y < n; ++y) {
      for (int x = 0; x < n; ++x) {
        bool magenta = ((x / 4) + (y / 4)) % 2 == 0;
        uint8_t* p = &rgba[(y * n + x) * 4];
        p[0] = magenta ? 0xFF : 0xC0;
        p[1] = magenta ? 0x00 : 0xC0;
        p[2] = magenta ? 0xFF : 0xC0;
        p[3] = 0xFF;
      }
    }
    return Image::fromRgba(n, n, rgba);
  }();
  return image;
}

namespace {

ResolvedImage placeholder(const std::string& key, const std::string& message) {
  reportAssetIssueOnce(key, message);
  return {placeholderImage(), 1.0, true};
}

ResolvedImage decodeOrPlaceholder(const std::vector<uint8_t>& bytes, double scale, const std::string& key,
                                  const std::string& what) {
  try {
    return {Image::decode(bytes), scale, false};
  } catch (const std::exception& e) {
    return placeholder(key, "Cannot decode " + what + ": " + e.what() + " (showing a placeholder)");
  }
}

}  // namespace

std::string MemoryImage::cacheKey() const {
  char buf[40];
  std::snprintf(buf, sizeof buf, "memory:%p", static_cast<const void*>(_bytes.get()));
  return buf;
}

ResolvedImage MemoryImage::resolve() const {
  if (!_bytes) return placeholder(cacheKey(), "Image from memory has no bytes (showing a placeholder)");
  return decodeOrPlaceholder(*_bytes, _scale, cacheKey(), "image from memory");
}

ResolvedImage FileImage::resolve() const {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(_path, ec)) {
    return placeholder(cacheKey(), "Missing image file " + _path + " (showing a placeholder)");
  }
  // Reads through a bundle rooted at "/" would refuse absolute paths; read the file directly.
  FileAssetBundle files(std::filesystem::path(_path).parent_path().string());
  auto bytes = files.load(std::filesystem::path(_path).filename().string());
  if (!bytes) return placeholder(cacheKey(), "Cannot read image file " + _path + " (showing a placeholder)");
  return decodeOrPlaceholder(*bytes, _scale, cacheKey(), "image file " + _path);
}

std::string AssetImage::cacheKey() const {
  char buf[40];
  std::snprintf(buf, sizeof buf, "@%p", static_cast<const void*>(_bundle.get()));
  return "asset:" + _name + (_bundle ? buf : "");
}

ResolvedImage AssetImage::resolve() const {
  auto bundle = _bundle ? _bundle : rootBundle();
  std::filesystem::path name(_name);
  for (double scale : {3.0, 2.0}) {
    std::string variant = (name.parent_path() / (std::to_string(int(scale)) + ".0x") / name.filename()).string();
    if (auto bytes = bundle->load(variant)) return decodeOrPlaceholder(*bytes, scale, cacheKey(), "asset " + variant);
  }
  auto bytes = bundle->load(_name);
  if (!bytes) return placeholder(cacheKey(), "Missing asset " + _name + " (showing a placeholder)");
  return decodeOrPlaceholder(*bytes, 1.0, cacheKey(), "asset " + _name);
}

}  // namespace ui
