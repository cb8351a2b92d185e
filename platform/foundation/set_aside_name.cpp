#include "platform/foundation/set_aside_name.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace foundation {

namespace {

constexpr int kMaxAttempts = 1000;

[[noreturn]] void fail(int err, const std::filesystem::path& file) {
  throw std::system_error(err, std::generic_category(), "cannot set " + file.string() + " aside");
}

// Tries names in turn; `take` returns 0 when the name is now ours, EEXIST when it is taken, or another errno.
template <class Take>
std::filesystem::path claim(const std::filesystem::path& file, const SetAsideForm& form, Take take) {
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    std::filesystem::path path(file.string() + form(attempt));
    int err = take(path);
    if (err == 0) return path;
    if (err != EEXIST) fail(err, file);
  }
  throw std::system_error(EEXIST, std::generic_category(), "too many set-aside copies of " + file.string());
}

int renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the flag: check, then rename (a race only with another process doing the same).
  std::error_code ec;
  if (std::filesystem::exists(std::filesystem::symlink_status(to, ec)) || ec) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

SetAsideForm stampedSetAside(std::string tag, std::string stamp) {
  return [tag = std::move(tag), stamp = std::move(stamp)](int attempt) {
    return attempt == 0 ? tag + stamp : tag + stamp + "-" + std::to_string(attempt);
  };
}

std::filesystem::path claimSetAsideName(const std::filesystem::path& file, const SetAsideForm& form) {
  return claim(file, form, [](const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    ::close(fd);
    return 0;
  });
}

std::filesystem::path moveAside(const std::filesystem::path& file, const SetAsideForm& form) {
  return claim(file, form, [&](const std::filesystem::path& path) { return renameNoReplace(file, path); });
}

}  // namespace foundation
