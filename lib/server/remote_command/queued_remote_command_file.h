// Reading the remote-command queue's file, off the event loop: what the store starts from. Kept apart from the
// store so that it can be exercised on arbitrary bytes without a loop or the logging.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/server/remote_command/queued_remote_command_entry.h"

namespace direra {

struct QueuedRemoteCommandFile {
  std::vector<QueuedRemoteCommandEntry> entries;
  std::vector<nlohmann::json> unreadable;  // entries that cannot be read, written back as they were
  std::optional<std::string> problem;      // the file was not readable and was set aside
};

// Reads {"version": 1, "entries": [...]}; nothing for a missing file. A file that is not such JSON (nesting
// too deep included) is renamed to "<file>.corrupt-<nowMillis>" (numbered after the first in the same
// millisecond), so the next write does not destroy it. Throws when the file cannot be read or set aside.
QueuedRemoteCommandFile readQueuedRemoteCommandFile(const std::filesystem::path& path, int64_t nowMillis);

}  // namespace direra
