#include "lib/server/remote_file/remote_file_cache.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include <nlohmann/json.hpp>

#include "lib/logging/log.h"
#include "lib/server/api/http_request_failed.h"
#include "lib/server/http/curl_http_client.h"
#include "lib/util/random_id.h"
#include "platform/foundation/get_it.h"
#include "platform/foundation/json_reading.h"
#include "platform/os/atomic_file.h"
#include "platform/os/path_provider.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/isolate.h"

namespace direra {

namespace {

constexpr const char* kIndexName = "index.json";
constexpr const char* kTag = "RemoteFileCache";

int64_t nowMs() { return rt::clock().nowMicros() / 1000; }

// The address's file extension (".mp4"), kept so players can tell the format; none when it looks odd.
std::string extensionOf(const std::string& url) {
  std::string path = urlWithoutQuery(url);
  auto slash = path.rfind('/');
  auto dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = path.substr(dot);
  if (ext.size() > 8) return "";
  for (char c : ext.substr(1)) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return "";
  }
  return ext;
}

}  // namespace

CacheConfig cacheConfigOf(CachingStrategy strategy) {
  switch (strategy) {
    case CachingStrategy::temporary: return {"mainCache", rt::Duration::days(30), 200};
    case CachingStrategy::permanent: return {"permanentCache", rt::Duration::days(3650), 2000};
    case CachingStrategy::longPlayback: return {"longPlaybackCache", rt::Duration::days(30), 200};
  }
  return {"mainCache", rt::Duration::days(30), 200};
}

RemoteFileCacheManager::RemoteFileCacheManager(CacheConfig config, std::optional<std::filesystem::path> folder,
                                               std::shared_ptr<HttpClient> http)
    : _config(std::move(config)), _folder(std::move(folder)), _http(std::move(http)) {}

std::filesystem::path RemoteFileCacheManager::folder() {
  if (!_folder) _folder = os::pathProvider()->temporaryDirectory() / _config.key;
  return *_folder;
}

rt::Future<void> RemoteFileCacheManager::ensureLoaded() {
  if (_loaded) return rt::Future<void>::value();
  if (_loading) return *_loading;
  std::filesystem::path dir;
  try {
    dir = folder();
  } catch (...) {
    return rt::Future<void>::error(std::current_exception());
  }
  auto self = shared_from_this();
  _loading = rt::Isolate::run([dir] {
               std::filesystem::create_directories(dir);
               auto text = os::readFileIfExists(dir / kIndexName);
               return text ? foundation::parseJsonOrDiscarded(*text) : nlohmann::json::object();
             })
                 .then([self, dir](const nlohmann::json& index) {
                   self->_entries.clear();
                   if (index.is_object()) {
                     for (auto it = index.begin(); it != index.end(); ++it) {
                       const auto& e = it.value();
                       if (!e.is_object() || !e.contains("file") || !e["file"].is_string() || !e.contains("touched") ||
                           !e["touched"].is_number_integer()) {
                         continue;  // a broken entry only costs a new download
                       }
                       self->_entries[it.key()] = Entry{e["file"].get<std::string>(), e["touched"].get<int64_t>()};
                     }
                   } else {
                     Logger::w("The index of " + self->_config.key + " is unreadable; the cache starts empty", kTag);
                   }
                   self->_loaded = true;
                   self->_loading.reset();
                 })
                 .catchError([self](std::exception_ptr e) {
                   self->_loading.reset();
                   std::rethrow_exception(e);
                 });
  return *_loading;
}

std::vector<std::string> RemoteFileCacheManager::evict() {
  std::vector<std::string> dropped;
  const int64_t oldest = nowMs() - _config.stalePeriod.inMilliseconds();
  for (auto it = _entries.begin(); it != _entries.end();) {
    if (it->second.touchedMs < oldest) {
      dropped.push_back(it->second.file);
      it = _entries.erase(it);
    } else {
      ++it;
    }
  }
  while (_entries.size() > static_cast<size_t>(std::max(0, _config.maxNrOfCacheObjects))) {
    auto lru = std::min_element(_entries.begin(), _entries.end(),
                                [](const auto& a, const auto& b) { return a.second.touchedMs < b.second.touchedMs; });
    dropped.push_back(lru->second.file);
    _entries.erase(lru);
  }
  return dropped;
}

rt::Future<void> RemoteFileCacheManager::saveIndex() {
  auto dropped = evict();
  nlohmann::ordered_json index = nlohmann::ordered_json::object();
  for (const auto& [url, e] : _entries) index[url] = {{"file", e.file}, {"touched", e.touchedMs}};
  auto dir = folder();
  std::string text = index.dump();
  _lastSave = _lastSave.catchError([](std::exception_ptr) {}).then([dir, text = std::move(text), dropped] {
    return rt::Isolate::run([dir, text, dropped] {
      os::writeFileAtomically(dir / kIndexName, text);
      for (const auto& f : dropped) {
        std::error_code ec;
        std::filesystem::remove(dir / f, ec);
      }
    });
  });
  return _lastSave;
}

rt::Future<std::optional<std::filesystem::path>> RemoteFileCacheManager::getFileFromCache(std::string url) {
  auto self = shared_from_this();
  co_await ensureLoaded();
  auto it = self->_entries.find(url);
  if (it == self->_entries.end()) co_return std::nullopt;
  auto path = self->folder() / it->second.file;
  auto check = rt::Isolate::run([path] { return std::filesystem::exists(path); });
  bool exists = co_await check;
  it = self->_entries.find(url);  // the map may have changed while the check ran
  if (!exists || it == self->_entries.end()) {
    if (it != self->_entries.end()) self->_entries.erase(it);
    co_return std::nullopt;
  }
  it->second.touchedMs = nowMs();
  rt::unawaited(self->saveIndex().catchError([](std::exception_ptr) {}));
  co_return path;
}

rt::Future<std::filesystem::path> RemoteFileCacheManager::getSingleFile(std::string url, rt::Duration downloadTimeout,
                                                                        std::string key) {
  auto self = shared_from_this();
  if (key.empty()) key = url;
  if (auto cached = co_await self->getFileFromCache(key)) co_return *cached;
  if (auto running = self->_downloads.find(key); running != self->_downloads.end()) co_return co_await running->second;
  auto download = self->download(url, key, downloadTimeout);
  self->_downloads[key] = download;
  try {
    auto path = co_await download;
    self->_downloads.erase(key);
    co_return path;
  } catch (...) {
    self->_downloads.erase(key);
    throw;
  }
}

rt::Future<std::filesystem::path> RemoteFileCacheManager::download(std::string url, std::string key,
                                                                   rt::Duration timeout) {
  auto self = shared_from_this();
  if (!self->_http) self->_http = sharedCurlHttpClient();
  const std::string name = generateUuidV4() + extensionOf(key);
  const auto dir = self->folder();
  const auto partial = dir / (name + ".part");
  HttpRequest request{.method = HttpMethod::get, .url = url, .timeout = timeout, .saveBodyTo = partial};
  HttpResponse response = co_await self->_http->send(std::move(request));
  if (response.statusCode < 200 || response.statusCode >= 300) throw HttpRequestFailed::fromResponse(response);
  auto move = rt::Isolate::run([partial, dir, name] { std::filesystem::rename(partial, dir / name); });
  co_await move;
  self->_entries[key] = Entry{name, nowMs()};
  co_await self->saveIndex();
  co_return dir / name;
}

rt::Future<void> RemoteFileCacheManager::removeFile(std::string url) {
  auto self = shared_from_this();
  co_await ensureLoaded();
  auto it = self->_entries.find(url);
  if (it == self->_entries.end()) co_return;
  auto path = self->folder() / it->second.file;
  self->_entries.erase(it);
  co_await self->saveIndex();
  auto removal = rt::Isolate::run([path] {
    std::error_code ec;
    std::filesystem::remove(path, ec);
  });
  co_await removal;
}

rt::Future<bool> RemoteFileCacheManager::adoptFrom(std::shared_ptr<RemoteFileCacheManager> other, std::string url) {
  auto self = shared_from_this();
  auto source = co_await other->getFileFromCache(url);
  if (!source) co_return false;
  co_await self->ensureLoaded();
  const std::string name = generateUuidV4() + extensionOf(url);
  const auto target = self->folder() / name;
  auto copy = rt::Isolate::run([from = *source, target] { std::filesystem::copy_file(from, target); });
  co_await copy;
  self->_entries[url] = Entry{name, nowMs()};
  co_await self->saveIndex();
  co_await other->removeFile(url);
  co_return true;
}

void initializeRemoteFile() {
  auto& getIt = foundation::GetIt::instance();
  for (auto strategy : {CachingStrategy::temporary, CachingStrategy::permanent, CachingStrategy::longPlayback}) {
    auto config = cacheConfigOf(strategy);
    if (getIt.isRegistered<RemoteFileCacheManager>(config.key)) continue;
    getIt.registerLazySingleton<RemoteFileCacheManager>(
        [config] { return std::make_shared<RemoteFileCacheManager>(config); }, config.key);
  }
}

std::shared_ptr<RemoteFileCacheManager> remoteFileCacheManager(CachingStrategy strategy) {
  initializeRemoteFile();
  return foundation::GetIt::instance().get<RemoteFileCacheManager>(cacheConfigOf(strategy).key);
}

}  // namespace direra
