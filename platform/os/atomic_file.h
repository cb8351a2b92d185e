// Replacing a small file whole, so that a crash leaves either the old content or the new one, never a mix.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace os {

// Writes `content` to a temporary file beside `file`, flushes it to disk, renames it over `file` and syncs
// the folder. Throws std::system_error on failure, leaving `file` as it was.
void writeFileAtomically(const std::filesystem::path& file, std::string_view content);

// The whole file, or none when it does not exist. Throws std::system_error when it exists but cannot be read.
// Removes the stale temporary files of `file` first (see removeStaleTemporaries).
std::optional<std::string> readFileIfExists(const std::filesystem::path& file);

// Deletes the temporary files a writer killed before its rename left beside `file`: "<name>.tmp-<pid>-<n>"
// (writeFileAtomically) and "<name>.tmp.<pid>.<random>" (the user defaults store), when no process with that
// id is running. A name without a process id comes from an older build and is stale too. Files of this
// process and of live processes are writes in progress and stay. Never throws: a file that cannot be removed
// is tried again at the next load.
void removeStaleTemporaries(const std::filesystem::path& file);

}  // namespace os
