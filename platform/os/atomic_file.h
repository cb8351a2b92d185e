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
std::optional<std::string> readFileIfExists(const std::filesystem::path& file);

}  // namespace os
