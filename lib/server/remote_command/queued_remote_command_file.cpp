#include "lib/server/remote_command/queued_remote_command_file.h"

#include <stdexcept>
#include <system_error>

#include "platform/foundation/json_reading.h"
#include "platform/foundation/set_aside_name.h"
#include "platform/os/atomic_file.h"

namespace direra {

QueuedRemoteCommandFile readQueuedRemoteCommandFile(const std::filesystem::path& path, int64_t nowMillis) {
  QueuedRemoteCommandFile content;
  auto text = os::readFileIfExists(path);
  if (!text) return content;
  auto json = foundation::parseJsonOrDiscarded(*text);
  if (!json.is_object() || !json.contains("entries") || !json["entries"].is_array()) {
    std::filesystem::path aside;
    try {
      aside = foundation::moveAside(path, foundation::stampedSetAside(".corrupt-", std::to_string(nowMillis)));
    } catch (const std::system_error& e) {
      throw std::runtime_error("the queue file is unreadable and cannot be set aside: " + e.code().message());
    }
    content.problem = "the queue file was not readable JSON; kept as " + aside.filename().string();
    return content;
  }
  for (auto& raw : json["entries"]) {
    try {
      content.entries.push_back(QueuedRemoteCommandEntry::fromJson(raw));
    } catch (const std::exception&) {
      content.unreadable.push_back(raw);
    }
  }
  return content;
}

}  // namespace direra
