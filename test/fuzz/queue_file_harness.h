// Feeds arbitrary bytes to the remote-command queue's file reader. A file gives its entries (each of which
// writes out and reads back the same) or is set aside whole; never a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "lib/server/remote_command/queued_remote_command_file.h"
#include "test/fuzz/fuzz_check.h"

namespace direra::fuzz {

inline int runQueueFileInput(const std::filesystem::path& dir, const uint8_t* data, size_t size) {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto file = dir / "queued_remote_commands.json";
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(file, std::ios::binary) << bytes;

  auto content = readQueuedRemoteCommandFile(file, 1700000000000);
  if (content.problem) {
    fuzzing::check(!std::filesystem::exists(file), "a file set aside is still in place");
    std::ifstream in(dir / "queued_remote_commands.json.corrupt-1700000000000", std::ios::binary);
    fuzzing::check(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) == bytes,
                   "the set-aside copy differs from the file");
    return 0;
  }
  for (const auto& entry : content.entries) {
    auto again = QueuedRemoteCommandEntry::fromJson(nlohmann::json::parse(entry.toJson().dump()));
    fuzzing::check(again.id == entry.id && again.typeName == entry.typeName && again.jsonBody == entry.jsonBody &&
                       again.createdAt.microsecondsSinceEpoch() == entry.createdAt.microsecondsSinceEpoch(),
                   "an entry does not read back as written");
  }
  for (const auto& raw : content.unreadable) (void)raw.dump();
  return 0;
}

}  // namespace direra::fuzz
