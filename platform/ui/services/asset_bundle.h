// Where the app's bundled files come from: an asset bundle maps asset keys ("assets/images/bird.png") to bytes.
// The app's original images and sounds are not shipped, so a missing asset is reported once (per key) through a
// replaceable reporter and its user shows a placeholder instead of failing.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class AssetBundle {
 public:
  virtual ~AssetBundle() = default;
  // The asset's bytes, or nothing when the bundle has no such asset (or it cannot be read).
  virtual std::optional<std::vector<uint8_t>> load(const std::string& key) const = 0;
  std::optional<std::string> loadString(const std::string& key) const;
};

// Assets as files under a folder: key "assets/x.png" is ROOT/assets/x.png.
class FileAssetBundle : public AssetBundle {
 public:
  explicit FileAssetBundle(std::string root) : _root(std::move(root)) {}
  std::optional<std::vector<uint8_t>> load(const std::string& key) const override;
  const std::string& root() const { return _root; }

 private:
  std::string _root;
};

// Assets held in memory (tests, generated assets).
class MemoryAssetBundle : public AssetBundle {
 public:
  void put(std::string key, std::vector<uint8_t> bytes) { _assets[std::move(key)] = std::move(bytes); }
  std::optional<std::vector<uint8_t>> load(const std::string& key) const override;

 private:
  std::map<std::string, std::vector<uint8_t>> _assets;
};

// The bundle widgets use when given none: files under $DIRERA_ASSETS_DIR, or the working directory.
std::shared_ptr<AssetBundle> rootBundle();
// Replaces the root bundle; returns the previous one.
std::shared_ptr<AssetBundle> setRootBundle(std::shared_ptr<AssetBundle> bundle);

// Receives one message per missing or unreadable asset (default: standard error).
using AssetIssueReporter = std::function<void(const std::string& message)>;
// Replaces the reporter (returning the previous one) and forgets which assets were reported, so the new one
// hears about each again.
AssetIssueReporter setAssetIssueReporter(AssetIssueReporter reporter);
// Reports `message` unless an issue with this key was already reported. Thread-safe.
void reportAssetIssueOnce(const std::string& key, const std::string& message);

}  // namespace ui
