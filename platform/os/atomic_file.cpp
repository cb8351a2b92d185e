#include "platform/os/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <atomic>
#include <charconv>
#include <system_error>

namespace os {

namespace {

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path) {
  throw std::system_error(errno, std::generic_category(), what + " " + path.string());
}

// Unique within the process and across processes, so two writers never share a temporary file.
std::filesystem::path temporaryBeside(const std::filesystem::path& file) {
  static std::atomic<uint64_t> counter{0};
  auto name = file.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
  return file.parent_path() / name;
}

// The process id in a temporary name's tail ("<pid>-<n>" or "<pid>.<random>"); none when the tail has none.
std::optional<pid_t> writerOf(std::string_view tail) {
  size_t end = tail.find_first_of("-.");
  if (end == std::string_view::npos || end == 0) return std::nullopt;
  pid_t pid = 0;
  auto [ptr, ec] = std::from_chars(tail.data(), tail.data() + end, pid);
  if (ec != std::errc() || ptr != tail.data() + end || pid <= 0) return std::nullopt;
  return pid;
}

bool isRunning(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

void removeStaleTemporaries(const std::filesystem::path& file) {
  const std::string name = file.filename().string();
  if (name.empty()) return;
  const std::filesystem::path dir = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
  std::error_code ec;
  std::filesystem::directory_iterator it(dir, ec);
  if (ec) return;
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) return;
    const std::string sibling = it->path().filename().string();
    std::string_view tail;
    for (const std::string& prefix : {name + ".tmp-", name + ".tmp."}) {
      if (sibling.size() > prefix.size() && sibling.compare(0, prefix.size(), prefix) == 0) {
        tail = std::string_view(sibling).substr(prefix.size());
      }
    }
    if (tail.empty()) continue;
    auto pid = writerOf(tail);
    if (pid && (*pid == ::getpid() || isRunning(*pid))) continue;
    std::error_code removeError;
    std::filesystem::remove(it->path(), removeError);
  }
}

void writeFileAtomically(const std::filesystem::path& file, std::string_view content) {
  const auto temp = temporaryBeside(file);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) fail("cannot create", temp);
  size_t written = 0;
  while (written < content.size()) {
    ssize_t n = ::write(fd, content.data() + written, content.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      int saved = errno;
      ::close(fd);
      ::unlink(temp.c_str());
      errno = saved;
      fail("cannot write", temp);
    }
    written += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    int saved = errno;
    ::unlink(temp.c_str());
    errno = saved;
    fail("cannot flush", temp);
  }
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    int saved = errno;
    ::unlink(temp.c_str());
    errno = saved;
    fail("cannot replace", file);
  }
  // The rename itself reaches the disk only with the folder; a failure here leaves a complete file either way.
  auto dir = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
  int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

std::optional<std::string> readFileIfExists(const std::filesystem::path& file) {
  removeStaleTemporaries(file);
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return std::nullopt;
    fail("cannot open", file);
  }
  std::string out;
  char buffer[16384];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      int saved = errno;
      ::close(fd);
      errno = saved;
      fail("cannot read", file);
    }
    if (n == 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

}  // namespace os
