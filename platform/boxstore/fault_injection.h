// A seam for tests: makes the store's file operations fail as the OS would (a full disk, too many open files), or
// stops the process at a chosen point, without filling a disk or crashing a machine.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace boxstore::testing {

// Called before each file operation with its name ("open", "read", "write", "truncate", "fsync", "rename",
// "copy", "remove") and path. Returning an errno value makes the operation fail with it; 0 lets it run.
using FaultHook = std::function<int(std::string_view operation, const std::filesystem::path& path)>;

// Installs `hook` (an empty one removes it). Not thread-safe: install it before the code under test runs.
void setFaultHook(FaultHook hook);

}  // namespace boxstore::testing
