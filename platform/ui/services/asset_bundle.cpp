#include "platform/ui/services/asset_bundle.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>

#include "platform/runtime/isolate.h"

namespace ui {

namespace fs = std::filesystem;

namespace {

std::optional<AssetBytes> readFile(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  AssetBytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

std::string toText(const AssetBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace

AssetBundle::AssetBundle() : _id([] {
  static std::atomic<uint64_t> next{1};
  return next++;
}()) {}

std::optional<std::string> AssetBundle::cachedText(const std::string& key) const {
  std::lock_guard lock(_textMutex);
  auto it = _text.find(key);
  if (it == _text.end()) return std::nullopt;
  return it->second;
}

void AssetBundle::rememberText(const std::string& key, const std::string& text) const {
  std::lock_guard lock(_textMutex);
  _text[key] = text;
}

std::optional<std::string> AssetBundle::loadString(const std::string& key, bool cache) const {
  if (cache) {
    if (auto text = cachedText(key)) return text;
  }
  auto bytes = load(key);
  if (!bytes) return std::nullopt;
  std::string text = toText(*bytes);
  if (cache) rememberText(key, text);
  return text;
}

rt::Future<std::optional<AssetBytes>> AssetBundle::loadAsync(std::string key) const {
  using Result = std::optional<AssetBytes>;
  if (!admits(key)) return rt::Future<Result>::value(std::nullopt);
  auto self = weak_from_this().lock();
  if (!self) return rt::Future<Result>::value(load(key));
  return rt::compute([self, key] { return self->load(key); });
}

rt::Future<std::optional<std::string>> AssetBundle::loadStringAsync(std::string key, bool cache) const {
  using Result = std::optional<std::string>;
  if (cache) {
    if (auto text = cachedText(key)) return rt::Future<Result>::value(std::move(text));
  }
  auto self = weak_from_this().lock();
  return loadAsync(key).then([self, key, cache](const std::optional<AssetBytes>& bytes) -> Result {
    if (!bytes) return std::nullopt;
    std::string text = toText(*bytes);
    // `self` is null only for a bundle not held by a shared_ptr, whose read finished before this returned.
    if (cache && self) self->rememberText(key, text);
    return text;
  });
}

void AssetBundle::evict(const std::string& key) const {
  std::lock_guard lock(_textMutex);
  _text.erase(key);
}

void AssetBundle::clearTextCache() const {
  std::lock_guard lock(_textMutex);
  _text.clear();
}

std::optional<AssetBytes> FileAssetBundle::load(const std::string& key) const {
  // Keys are relative: one that climbs out of the root is treated as missing.
  fs::path rel = fs::path(key).lexically_normal();
  if (key.empty() || rel.is_absolute() || (!rel.empty() && *rel.begin() == "..")) return std::nullopt;
  return readFile(fs::path(_root) / rel);
}

void MemoryAssetBundle::put(std::string key, AssetBytes bytes) {
  std::lock_guard lock(_mutex);
  _assets[std::move(key)] = std::move(bytes);
}

std::optional<AssetBytes> MemoryAssetBundle::load(const std::string& key) const {
  std::lock_guard lock(_mutex);
  auto it = _assets.find(key);
  if (it == _assets.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> assetKeyProblem(const std::string& key) {
  if (key.empty()) return "empty key";
  if (key.find('\\') != std::string::npos) return "backslash in key";
  if (key.find('\0') != std::string::npos) return "NUL in key";
  if (key.front() == '/' || fs::path(key).is_absolute()) return "absolute path";
  size_t start = 0;
  while (start <= key.size()) {
    size_t end = key.find('/', start);
    if (end == std::string::npos) end = key.size();
    if (key.compare(start, end - start, "..") == 0 && end - start == 2) return "\"..\" in key";
    start = end + 1;
  }
  return std::nullopt;
}

namespace {

constexpr std::string_view kAssetsPrefix = "assets/";
constexpr std::string_view kDownloadedPrefix = "downloaded_assets/";

}  // namespace

bool AppAssetBundle::admits(const std::string& key) const {
  auto problem = assetKeyProblem(key);
  if (!problem) return true;
  reportAssetIssueOnce(key, "Refused asset key \"" + key + "\": " + *problem);
  return false;
}

std::optional<fs::path> AppAssetBundle::fileFor(const std::string& key) const {
  if (assetKeyProblem(key)) return std::nullopt;
  if (key.starts_with(kAssetsPrefix)) return _assetsDir / key.substr(kAssetsPrefix.size());
  if (key.starts_with(kDownloadedPrefix)) {
    auto root = downloadedAssetsRoot();
    if (!root) return std::nullopt;
    return *root / key.substr(kDownloadedPrefix.size());
  }
  return std::nullopt;
}

std::optional<AssetBytes> AppAssetBundle::load(const std::string& key) const {
  if (!admits(key)) return std::nullopt;
  auto file = fileFor(key);
  if (!file) return std::nullopt;
  return readFile(*file);
}

fs::path defaultAssetsDirectory() {
  if (const char* dir = std::getenv("DIRERA_ASSETS_DIR"); dir && *dir) return dir;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // The executable sits somewhere in its project's build folder; the project has a CMakeLists.txt beside assets/.
    for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
      if (fs::is_directory(dir / "assets", ec) && fs::exists(dir / "CMakeLists.txt", ec)) return dir / "assets";
    }
  }
  return fs::path(DIRERA_SOURCE_DIR) / "assets";
}

namespace {

struct Registry {
  std::mutex mutex;
  std::shared_ptr<AssetBundle> root;
  std::optional<fs::path> downloadRoot;
  AssetIssueReporter reporter;
  std::set<std::string> reported;
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

void setDownloadedAssetsRoot(std::optional<fs::path> root) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  r.downloadRoot = std::move(root);
}

std::optional<fs::path> downloadedAssetsRoot() {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  return r.downloadRoot;
}

std::shared_ptr<AssetBundle> rootBundle() {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  if (!r.root) r.root = std::make_shared<AppAssetBundle>(defaultAssetsDirectory());
  return r.root;
}

std::shared_ptr<AssetBundle> setRootBundle(std::shared_ptr<AssetBundle> bundle) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  std::swap(r.root, bundle);
  return bundle;
}

AssetIssueReporter setAssetIssueReporter(AssetIssueReporter reporter) {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  std::swap(r.reporter, reporter);
  r.reported.clear();
  return reporter;
}

void reportAssetIssueOnce(const std::string& key, const std::string& message) {
  auto& r = registry();
  AssetIssueReporter reporter;
  {
    std::lock_guard lock(r.mutex);
    if (!r.reported.insert(key).second) return;
    reporter = r.reporter;
  }
  // Called outside the lock: a reporter may log, and logging may load assets.
  if (reporter) reporter(message);
  else std::cerr << message << "\n";
}

}  // namespace ui
