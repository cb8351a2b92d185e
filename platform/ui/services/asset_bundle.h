// Where the app's bundled files come from: an asset bundle maps asset keys ("assets/images/bird.png") to bytes.
// The app's original images and sounds are not shipped, so a missing asset is reported once (per key) through a
// replaceable reporter and its user shows a placeholder instead of failing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/future.h"

namespace ui {

using AssetBytes = std::vector<uint8_t>;

class AssetBundle : public std::enable_shared_from_this<AssetBundle> {
 public:
  AssetBundle();
  virtual ~AssetBundle() = default;
  // The asset's bytes, or nothing when the bundle has no such asset (or it cannot be read). Thread-safe.
  virtual std::optional<AssetBytes> load(const std::string& key) const = 0;

  // The asset as text. With `cache`, a key read once is served from memory until evict(key), so a file changed
  // on disk meanwhile is not read again; a missing asset is not cached (it may appear later).
  std::optional<std::string> loadString(const std::string& key, bool cache = true) const;

  // The same reads on a background worker, completing on the calling loop. A bundle held by a shared_ptr keeps
  // itself alive until the read is done; one that is not (a local) reads on the calling thread instead.
  rt::Future<std::optional<AssetBytes>> loadAsync(std::string key) const;
  rt::Future<std::optional<std::string>> loadStringAsync(std::string key, bool cache = true) const;

  // Unique in the process (unlike an address, which a later bundle may reuse): image cache keys name bundles by it.
  uint64_t id() const { return _id; }

  // Forgets the cached text of one key (the next loadString reads it again), or of all keys.
  void evict(const std::string& key) const;
  void clearTextCache() const;

 protected:
  // Whether the key may be read at all; a bundle that refuses one reports why. Called on the caller's thread
  // before an asynchronous read starts, so reports come from there.
  virtual bool admits(const std::string&) const { return true; }

 private:
  std::optional<std::string> cachedText(const std::string& key) const;
  void rememberText(const std::string& key, const std::string& text) const;

  const uint64_t _id;
  mutable std::mutex _textMutex;
  mutable std::map<std::string, std::string> _text;
};

// Assets as files under a folder: key "assets/x.png" is ROOT/assets/x.png.
class FileAssetBundle : public AssetBundle {
 public:
  explicit FileAssetBundle(std::string root) : _root(std::move(root)) {}
  std::optional<AssetBytes> load(const std::string& key) const override;
  const std::string& root() const { return _root; }

 private:
  std::string _root;
};

// Assets held in memory (tests, generated assets).
class MemoryAssetBundle : public AssetBundle {
 public:
  void put(std::string key, AssetBytes bytes);
  std::optional<AssetBytes> load(const std::string& key) const override;

 private:
  mutable std::mutex _mutex;
  std::map<std::string, AssetBytes> _assets;
};

// The app's bundle, with two roots: keys under "assets/" are files of the assets folder ("assets/a/b.png" is
// ASSETS/a/b.png), keys under "downloaded_assets/" are files of the download root (downloadedAssetsRoot()), and
// missing while none is set. A key with a ".." segment, an absolute path or a backslash is refused and reported,
// so no key reads outside its root.
class AppAssetBundle : public AssetBundle {
 public:
  explicit AppAssetBundle(std::filesystem::path assetsDir) : _assetsDir(std::move(assetsDir)) {}
  std::optional<AssetBytes> load(const std::string& key) const override;
  // The file a key names (refused keys, other prefixes and an unset download root give nothing). Not reported.
  std::optional<std::filesystem::path> fileFor(const std::string& key) const;
  const std::filesystem::path& assetsDir() const { return _assetsDir; }

 protected:
  bool admits(const std::string& key) const override;

 private:
  std::filesystem::path _assetsDir;
};

// Why an asset key is refused ("..", absolute, backslash, empty), or nothing when it is acceptable.
std::optional<std::string> assetKeyProblem(const std::string& key);

// The project's assets folder: $DIRERA_ASSETS_DIR when set, else the assets/ folder of the project the
// executable was built in (the first folder above the executable with one, then the source tree).
std::filesystem::path defaultAssetsDirectory();

// The folder "downloaded_assets/" keys read from (set once content is downloaded); nothing before.
void setDownloadedAssetsRoot(std::optional<std::filesystem::path> root);
std::optional<std::filesystem::path> downloadedAssetsRoot();

// The bundle widgets use when given none: an AppAssetBundle over defaultAssetsDirectory().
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
