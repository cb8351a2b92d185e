// Thin wrappers over the file system calls the store makes. Each throws FileSystemError with the OS error number,
// and each passes the test fault hook first.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace boxstore::detail {

int openFile(const std::filesystem::path& path, int flags, mode_t mode = 0644);
void closeFile(int fd) noexcept;
uint64_t fileSize(int fd, const std::filesystem::path& path);
// Reads exactly n bytes; a file that ends first is an error (EIO), as the caller knew its size.
void readAt(int fd, void* buf, size_t n, uint64_t offset, const std::filesystem::path& path);
void writeAt(int fd, const void* buf, size_t n, uint64_t offset, const std::filesystem::path& path);
void truncateFile(int fd, uint64_t size, const std::filesystem::path& path);
void syncFile(int fd, const std::filesystem::path& path);
void syncDirectory(const std::filesystem::path& dir);
void renameFile(const std::filesystem::path& from, const std::filesystem::path& to);
// Copies into `to`, replacing it: the caller has claimed the name (see foundation::claimSetAsideName).
void copyFile(const std::filesystem::path& from, const std::filesystem::path& to);
// Returns false when there was nothing to remove.
bool removeFile(const std::filesystem::path& path);
bool fileExists(const std::filesystem::path& path);

}  // namespace boxstore::detail
