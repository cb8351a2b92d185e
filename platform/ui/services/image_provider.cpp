#include "platform/ui/services/image_provider.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string_view>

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

ResolvedImage placeholder(std::string issue) { return {placeholderImage(), 1.0, true, std::move(issue)}; }

ResolvedImage decodeOrPlaceholder(const std::vector<uint8_t>& bytes, DecodeSize size, double scale,
                                  const std::string& what) {
  try {
    Image image = Image::decode(bytes, size);
    return {std::move(image), scale, false, {}};
  } catch (const std::exception& e) {
    return placeholder("Cannot decode " + what + ": " + e.what() + " (showing a placeholder)");
  }
}

}  // namespace

ResolvedImage ImageProvider::resolve(DecodeSize size) const {
  ResolvedImage resolved = load(size);
  if (!resolved.issue.empty()) reportAssetIssueOnce(cacheKey(), resolved.issue);
  return resolved;
}

MemoryImage::MemoryImage(std::shared_ptr<const std::vector<uint8_t>> bytes, double scale)
    : _bytes(std::move(bytes)), _scale(scale) {
  if (!_bytes) {
    _key = "memory:none";
    return;
  }
  std::string_view content(reinterpret_cast<const char*>(_bytes->data()), _bytes->size());
  char buf[64];
  std::snprintf(buf, sizeof buf, "memory:%zx:%zu", std::hash<std::string_view>{}(content), _bytes->size());
  _key = buf;
}

ResolvedImage MemoryImage::load(DecodeSize size) const {
  if (!_bytes) return placeholder("Image from memory has no bytes (showing a placeholder)");
  return decodeOrPlaceholder(*_bytes, size, _scale, "image from memory");
}

ResolvedImage FileImage::load(DecodeSize size) const {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(_path, ec)) {
    return placeholder("Missing image file " + _path + " (showing a placeholder)");
  }
  // Reads through a bundle rooted at "/" would refuse absolute paths; read the file directly.
  FileAssetBundle files(std::filesystem::path(_path).parent_path().string());
  auto bytes = files.load(std::filesystem::path(_path).filename().string());
  if (!bytes) return placeholder("Cannot read image file " + _path + " (showing a placeholder)");
  return decodeOrPlaceholder(*bytes, size, _scale, "image file " + _path);
}

std::string AssetImage::cacheKey() const {
  auto bundle = _bundle ? _bundle : rootBundle();
  return "asset:" + _name + "@" + std::to_string(bundle->id());
}

ResolvedImage AssetImage::load(DecodeSize size) const {
  // Refused before the variants are tried, so the key is reported once and not as three variants.
  if (auto problem = assetKeyProblem(_name)) return placeholder("Refused asset key \"" + _name + "\": " + *problem);
  auto bundle = _bundle ? _bundle : rootBundle();
  std::filesystem::path name(_name);
  for (double scale : {3.0, 2.0}) {
    std::string variant = (name.parent_path() / (std::to_string(int(scale)) + ".0x") / name.filename()).string();
    if (auto bytes = bundle->load(variant)) return decodeOrPlaceholder(*bytes, size, scale, "asset " + variant);
  }
  auto bytes = bundle->load(_name);
  if (!bytes) return placeholder("Missing asset " + _name + " (showing a placeholder)");
  return decodeOrPlaceholder(*bytes, size, 1.0, "asset " + _name);
}

}  // namespace ui
