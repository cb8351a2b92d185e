#include "lib/channels/app_shared_storage_api.h"

#include "lib/channels/host_api_types.h"

namespace direra {

EncodableValue MissingBirdFaceImageLogEntry::encode() const {
  return CustomValue(host_tag::kMissingBirdFaceImageLogEntry, EncodableList{accountId, birdFaceExpression, timestampMs});
}

MissingBirdFaceImageLogEntry MissingBirdFaceImageLogEntry::decode(const EncodableValue& v) {
  auto& f = replyRecord(v, host_tag::kMissingBirdFaceImageLogEntry, 3, "missing bird face entry");
  return {replyString(f[0], "account id"), replyString(f[1], "bird face expression"), replyInt(f[2], "log time")};
}

AppSharedStorageApi::AppSharedStorageApi(std::string suffix, std::shared_ptr<host::BinaryMessenger> messenger)
    : _channel(host_api::kAppSharedStorage, std::move(suffix), std::move(messenger)) {}

rt::Future<std::optional<std::string>> AppSharedStorageApi::getAppGroupPath() {
  return _channel.call("getAppGroupPath").then([](const EncodableValue& v) { return replyOptionalString(v, "path"); });
}

rt::Future<std::vector<MissingBirdFaceImageLogEntry>> AppSharedStorageApi::drainMissingBirdFaceImageLog() {
  return _channel.callNonNull("drainMissingBirdFaceImageLog").then([](const EncodableValue& v) {
    std::vector<MissingBirdFaceImageLogEntry> out;
    for (auto& e : replyList(v, "missing bird face list")) out.push_back(MissingBirdFaceImageLogEntry::decode(e));
    return out;
  });
}

rt::Future<std::optional<std::string>> getAppSharedStoragePath() {
  return orOnPlatformError(AppSharedStorageApi().getAppGroupPath(), std::optional<std::string>());
}

rt::Future<std::optional<std::string>> getGeneratedDireraImagesStorageRootPath() {
  return getAppSharedStoragePath().then([](const std::optional<std::string>& path) {
    return path && !path->empty() ? path : std::nullopt;
  });
}

rt::Future<std::optional<std::string>> getFriendBirdFacesDirPath() {
  return getAppSharedStoragePath().then([](const std::optional<std::string>& path) -> std::optional<std::string> {
    if (!path || path->empty()) return std::nullopt;
    return *path + "/friend_bird_faces";
  });
}

std::optional<std::string> getFriendNamesFilePath() { return std::nullopt; }

}  // namespace direra
