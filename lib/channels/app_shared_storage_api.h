// The app-group container shared with the extensions, as the host app gives it, and the paths the app keeps
// in it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lib/channels/host_api_channel.h"

namespace direra {

// A bird face the notification extension could not find, logged for the app to fetch.
struct MissingBirdFaceImageLogEntry {
  std::string accountId;
  std::string birdFaceExpression;
  int64_t timestampMs = 0;
  EncodableValue encode() const;
  static MissingBirdFaceImageLogEntry decode(const EncodableValue& value);
  bool operator==(const MissingBirdFaceImageLogEntry&) const = default;
};

class AppSharedStorageApi {
 public:
  explicit AppSharedStorageApi(std::string suffix = "", std::shared_ptr<host::BinaryMessenger> messenger = nullptr);
  rt::Future<std::optional<std::string>> getAppGroupPath();
  // The entries the extension logged; the host clears its log.
  rt::Future<std::vector<MissingBirdFaceImageLogEntry>> drainMissingBirdFaceImageLog();

 private:
  HostApiChannel _channel;
};

// The container path, asked of the host on every call; none when the host reports an error (other failures
// pass through).
rt::Future<std::optional<std::string>> getAppSharedStoragePath();
// The root of the generated widget images shared with the extensions: the container path, or none.
rt::Future<std::optional<std::string>> getGeneratedDireraImagesStorageRootPath();
// The container path + "/friend_bird_faces"; none without a container path.
rt::Future<std::optional<std::string>> getFriendBirdFacesDirPath();
// The shared friend-names file: this platform keeps none.
std::optional<std::string> getFriendNamesFilePath();

}  // namespace direra
