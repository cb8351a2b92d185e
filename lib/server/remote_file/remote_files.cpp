#include "lib/server/remote_file/remote_files.h"

#include "lib/logging/core/error_text.h"
#include "lib/logging/log.h"
#include "lib/logging/stack_trace/stack_trace.h"
#include "lib/server/config/server_hosts.h"
#include "lib/server/event_log/server_event_log.h"
#include "lib/server/neighbours/analytics.h"

namespace direra {

namespace {

std::string joinPath(const std::string& base, const std::string& relative) {
  if (relative.empty()) return base;
  return relative.front() == '/' ? base + relative : base + "/" + relative;
}

// The file through `cache`, or none after logging the failure.
rt::Future<std::optional<std::filesystem::path>> fetchLogged(std::shared_ptr<RemoteFileCacheManager> cache,
                                                             std::string url, rt::Duration timeout,
                                                             std::string fileName, std::string fileType,
                                                             std::string source) {
  try {
    auto path = co_await cache->getSingleFile(url).timeout(timeout);
    co_return path;
  } catch (...) {
    logRemoteFileError(fileName, fileType, source, std::current_exception());
  }
  co_return std::nullopt;
}

rt::Future<std::filesystem::path> signedVideoFetch(std::string path, std::string fileName, std::string manifestId) {
  auto url = co_await InstalledVideoUrlSigner::get()->signedVideoUrl(std::move(path), std::move(fileName),
                                                                     std::move(manifestId));
  // The signature changes per request: the cache is keyed by the address without it.
  auto file = co_await remoteFileCacheManager(CachingStrategy::temporary)
                  ->getSingleFile(url, rt::Duration::minutes(5), urlWithoutQuery(url));
  co_return file;
}

}  // namespace

void logRemoteFileError(const std::string& fileName, const std::string& fileType, const std::string& source,
                        std::exception_ptr error) {
  std::string text = vexa::errorText(error);
  nlohmann::ordered_json properties = nlohmann::ordered_json::object();
  properties["file_name"] = fileName;
  properties["file_type"] = fileType;
  properties["source"] = source;
  properties["error"] = text;
  InstalledAnalytics::get()->logEvent("remote_file_error", properties);
  properties["stack_trace"] = vexa::StackTrace::current().toString();
  rt::unawaited(logEventToRizizerodado("remote_file_error", std::move(properties), RizizerodadoLogLevel::ERROR));
  Logger::w("Remote " + fileType + " file " + fileName + " unavailable (" + source + "): " + text, "RemoteFile");
}

rt::Future<std::optional<std::filesystem::path>> getVideoFile(std::string relativePath, CachingStrategy strategy,
                                                              std::string source) {
  std::string url;
  try {
    url = joinPath(configuredBaseUrl(ServerHost::videoContent), relativePath);
  } catch (...) {
    logRemoteFileError(relativePath, "video", source, std::current_exception());
    return rt::Future<std::optional<std::filesystem::path>>::value(std::nullopt);
  }
  return fetchLogged(remoteFileCacheManager(strategy), std::move(url), kVideoFileTimeout, std::move(relativePath),
                     "video", std::move(source));
}

rt::Future<std::optional<std::filesystem::path>> getSignedVideoFile(std::string path, std::string fileName,
                                                                    std::string manifestId, std::string label) {
  try {
    auto file = co_await signedVideoFetch(std::move(path), fileName, std::move(manifestId)).timeout(kSignedVideoFileTimeout);
    co_return file;
  } catch (...) {
    logRemoteFileError(fileName, "video", label, std::current_exception());
  }
  co_return std::nullopt;
}

rt::Future<std::optional<std::filesystem::path>> getRemoteAudioFile(std::string baseName) {
  std::string fileName = baseName + ".m4a";
  std::string url;
  try {
    url = joinPath(configuredBaseUrl(ServerHost::audioContent), fileName);
  } catch (...) {
    logRemoteFileError(fileName, "audio", "soundscape_audio", std::current_exception());
    co_return std::nullopt;
  }
  auto longPlayback = remoteFileCacheManager(CachingStrategy::longPlayback);
  try {
    co_await longPlayback->adoptFrom(remoteFileCacheManager(CachingStrategy::temporary), url);
  } catch (...) {
    Logger::w("Could not move a cached audio file: " + vexa::errorText(std::current_exception()), "RemoteFile");
  }
  try {
    auto path = co_await longPlayback->getSingleFile(url);
    co_return path;
  } catch (...) {
    logRemoteFileError(fileName, "audio", "soundscape_audio", std::current_exception());
  }
  co_return std::nullopt;
}

rt::Future<std::optional<std::filesystem::path>> getImageFile(std::string path, std::string source) {
  std::string url;
  try {
    url = joinPath(configuredBaseUrl(ServerHost::imageContent), path);
  } catch (...) {
    logRemoteFileError(path, "image", source, std::current_exception());
    return rt::Future<std::optional<std::filesystem::path>>::value(std::nullopt);
  }
  return fetchLogged(remoteFileCacheManager(CachingStrategy::temporary), std::move(url), rt::Duration::minutes(2),
                     std::move(path), "image", std::move(source));
}

}  // namespace direra
