#include "platform/ui/services/asset_bundle.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <set>

namespace ui {

std::optional<std::string> AssetBundle::loadString(const std::string& key) const {
  auto bytes = load(key);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

std::optional<std::vector<uint8_t>> FileAssetBundle::load(const std::string& key) const {
  namespace fs = std::filesystem;
  // Keys are relative: one that climbs out of the root is treated as missing.
  fs::path rel = fs::path(key).lexically_normal();
  if (key.empty() || rel.is_absolute() || (!rel.empty() && *rel.begin() == "..")) return std::nullopt;
  std::ifstream in(fs::path(_root) / rel, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

std::optional<std::vector<uint8_t>> MemoryAssetBundle::load(const std::string& key) const {
  auto it = _assets.find(key);
  if (it == _assets.end()) return std::nullopt;
  return it->second;
}

namespace {

struct Registry {
  std::mutex mutex;
  std::shared_ptr<AssetBundle> root;
  AssetIssueReporter reporter;
  std::set<std::string> reported;
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

std::shared_ptr<AssetBundle> rootBundle() {
  auto& r = registry();
  std::lock_guard lock(r.mutex);
  if (!r.root) {
    const char* dir = std::getenv("DIRERA_ASSETS_DIR");
    r.root = std::make_shared<FileAssetBundle>(dir && *dir ? dir : ".");
  }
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
