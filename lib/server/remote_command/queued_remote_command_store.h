// Where queued remote commands wait between launches. The file store keeps them as one JSON file in the
// app's documents folder, replaced atomically on every change and read or written off the event loop.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/server/remote_command/queued_remote_command_entry.h"
#include "platform/runtime/future.h"

namespace direra {

class QueuedRemoteCommandStore {
 public:
  virtual ~QueuedRemoteCommandStore() = default;
  // Every readable entry, oldest first.
  virtual rt::Future<std::vector<QueuedRemoteCommandEntry>> loadAll() = 0;
  // Adds or replaces the entry with the same id; completes once it is on disk.
  virtual rt::Future<void> put(QueuedRemoteCommandEntry entry) = 0;
  virtual rt::Future<void> remove(std::string id) = 0;
};

// The file "queued_remote_commands.json": {"version": 1, "entries": [...]}. A file that is not readable JSON
// is moved aside (kept for inspection) and the queue starts empty; an entry that cannot be read is kept in
// the file untouched but never sent. Use from one event loop.
class JsonFileQueuedRemoteCommandStore final : public QueuedRemoteCommandStore,
                                               public std::enable_shared_from_this<JsonFileQueuedRemoteCommandStore> {
 public:
  static constexpr const char* fileName = "queued_remote_commands.json";

  // Null: the file in the platform's documents folder, found on first use.
  explicit JsonFileQueuedRemoteCommandStore(std::optional<std::filesystem::path> file = std::nullopt)
      : _file(std::move(file)) {}

  rt::Future<std::vector<QueuedRemoteCommandEntry>> loadAll() override;
  rt::Future<void> put(QueuedRemoteCommandEntry entry) override;
  rt::Future<void> remove(std::string id) override;

 private:
  rt::Future<void> ensureLoaded();
  rt::Future<void> persist();
  std::filesystem::path file();

  std::optional<std::filesystem::path> _file;
  bool _loaded = false;
  std::optional<rt::Future<void>> _loading;
  std::vector<QueuedRemoteCommandEntry> _entries;
  std::vector<nlohmann::json> _unreadable;  // written back as they were
  rt::Future<void> _lastWrite = rt::Future<void>::value();
};

}  // namespace direra
