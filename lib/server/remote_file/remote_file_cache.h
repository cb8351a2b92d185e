// Downloaded content files kept on the device: one cache per caching strategy, each a folder of files with a
// JSON index (address, file, last use). A file unused for the strategy's period is removed, and beyond its
// count the least recently used go first. Downloads run off the loop; the index is replaced atomically.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "lib/server/http/http_client.h"
#include "platform/runtime/duration.h"
#include "platform/runtime/future.h"

namespace direra {

enum class CachingStrategy { temporary, permanent, longPlayback };

struct CacheConfig {
  std::string key;  // "mainCache", "permanentCache", "longPlaybackCache"
  rt::Duration stalePeriod;
  int maxNrOfCacheObjects;
};

CacheConfig cacheConfigOf(CachingStrategy strategy);

class RemoteFileCacheManager : public std::enable_shared_from_this<RemoteFileCacheManager> {
 public:
  // Null folder: "<temporary folder>/<key>" on first use. Null client: the process's HTTP client.
  explicit RemoteFileCacheManager(CacheConfig config, std::optional<std::filesystem::path> folder = std::nullopt,
                                  std::shared_ptr<HttpClient> http = nullptr);

  const CacheConfig& config() const { return _config; }

  // The cached file of `url`, downloaded first when missing. Fails with ClientException, rt::TimeoutException
  // (after `downloadTimeout`) or HttpRequestFailed for an error status. Concurrent calls share one download.
  // `key` names the entry when the address changes per request (a signed address); empty: the address.
  rt::Future<std::filesystem::path> getSingleFile(std::string url,
                                                  rt::Duration downloadTimeout = rt::Duration::minutes(5),
                                                  std::string key = "");
  // The cached file of `url` without downloading, or none.
  rt::Future<std::optional<std::filesystem::path>> getFileFromCache(std::string url);
  // Takes the file of `url` out of `other` into this cache (a copy, then removal there). False when `other`
  // does not hold it.
  rt::Future<bool> adoptFrom(std::shared_ptr<RemoteFileCacheManager> other, std::string url);
  rt::Future<void> removeFile(std::string url);
  size_t entryCount() const { return _entries.size(); }
  bool hasPendingDownloads() const { return !_downloads.empty(); }

 private:
  struct Entry {
    std::string file;    // name inside the folder
    int64_t touchedMs;   // last use, wall clock
  };
  rt::Future<void> ensureLoaded();
  rt::Future<void> saveIndex();
  rt::Future<std::filesystem::path> download(std::string url, std::string key, rt::Duration timeout);
  std::vector<std::string> evict();  // drops stale and surplus entries; returns their files
  std::filesystem::path folder();

  CacheConfig _config;
  std::optional<std::filesystem::path> _folder;
  std::shared_ptr<HttpClient> _http;
  bool _loaded = false;
  std::optional<rt::Future<void>> _loading;
  std::map<std::string, Entry> _entries;
  std::map<std::string, rt::Future<std::filesystem::path>> _downloads;
  rt::Future<void> _lastSave = rt::Future<void>::value();
};

// Start-up: registers one manager per strategy in the service locator (instance name: the cache key).
void initializeRemoteFile();
std::shared_ptr<RemoteFileCacheManager> remoteFileCacheManager(CachingStrategy strategy);

}  // namespace direra
