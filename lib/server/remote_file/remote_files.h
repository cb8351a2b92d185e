// The app's remote content files (videos, sound-scape audio, images) fetched from the configured content
// hosts through the caches. Every getter answers none on any failure, after logging it.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "lib/server/remote_file/remote_file_cache.h"
#include "lib/util/installed.h"
#include "platform/runtime/future.h"

namespace direra {

inline constexpr rt::Duration kVideoFileTimeout = rt::Duration::seconds(15);
inline constexpr rt::Duration kSignedVideoFileTimeout = rt::Duration::seconds(45);

// The server-signed address of a video (the signing request belongs to the content service).
class VideoUrlSigner {
 public:
  virtual ~VideoUrlSigner() = default;
  virtual rt::Future<std::string> signedVideoUrl(std::string path, std::string fileName, std::string manifestId) = 0;
};

// No signing service: every signed video is unavailable.
class NullVideoUrlSigner final : public VideoUrlSigner {
 public:
  rt::Future<std::string> signedVideoUrl(std::string, std::string, std::string) override {
    return rt::Future<std::string>::error(std::runtime_error("video signing is not available"));
  }
};

using InstalledVideoUrlSigner = Installed<VideoUrlSigner, NullVideoUrlSigner>;

// Logs the analytics event "remote_file_error" {file_name, file_type, source, error} and the server event of
// the same name (with the stack trace).
void logRemoteFileError(const std::string& fileName, const std::string& fileType, const std::string& source,
                        std::exception_ptr error);

// The video at `relativePath` under the video host, through the strategy's cache, waiting at most 15 s.
rt::Future<std::optional<std::filesystem::path>> getVideoFile(std::string relativePath, CachingStrategy strategy,
                                                              std::string source);
// A video through its server-signed address, 45 s at most.
rt::Future<std::optional<std::filesystem::path>> getSignedVideoFile(std::string path, std::string fileName,
                                                                    std::string manifestId, std::string label);
// "<baseName>.m4a" from the audio host through the long-playback cache (a copy held by the temporary cache
// moves over first).
rt::Future<std::optional<std::filesystem::path>> getRemoteAudioFile(std::string baseName);
// An image by relative path from the image host, through the temporary cache.
rt::Future<std::optional<std::filesystem::path>> getImageFile(std::string path, std::string source);

}  // namespace direra
