#include "platform/boxstore/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/boxstore/errors.h"
#include "platform/boxstore/fault_injection.h"

namespace boxstore {

namespace {
// Read on every file operation: a plain pointer keeps the common case (no hook) to one load and compare.
testing::FaultHook* gFaultHook = nullptr;
}  // namespace

void testing::setFaultHook(FaultHook hook) {
  static FaultHook installed;
  installed = std::move(hook);
  gFaultHook = installed ? &installed : nullptr;
}

namespace detail {

namespace {

int injected(std::string_view op, const std::filesystem::path& path) {
  return gFaultHook ? (*gFaultHook)(op, path) : 0;
}

[[noreturn]] void fail(const char* op, const std::filesystem::path& path, int err) {
  throw FileSystemError(op, path, err);
}

}  // namespace

int openFile(const std::filesystem::path& path, int flags, mode_t mode) {
  if (int e = injected("open", path)) fail("open", path, e);
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) fail("open", path, errno);
  return fd;
}

void closeFile(int fd) noexcept {
  if (fd >= 0) ::close(fd);
}

uint64_t fileSize(int fd, const std::filesystem::path& path) {
  struct stat st;
  if (::fstat(fd, &st) != 0) fail("stat", path, errno);
  return static_cast<uint64_t>(st.st_size);
}

void readAt(int fd, void* buf, size_t n, uint64_t offset, const std::filesystem::path& path) {
  if (int e = injected("read", path)) fail("read", path, e);
  auto* p = static_cast<uint8_t*>(buf);
  while (n > 0) {
    ssize_t r = ::pread(fd, p, n, static_cast<off_t>(offset));
    if (r < 0) {
      if (errno == EINTR) continue;
      fail("read", path, errno);
    }
    if (r == 0) fail("read", path, EIO);
    p += r;
    n -= static_cast<size_t>(r);
    offset += static_cast<uint64_t>(r);
  }
}

void writeAt(int fd, const void* buf, size_t n, uint64_t offset, const std::filesystem::path& path) {
  if (int e = injected("write", path)) fail("write", path, e);
  auto* p = static_cast<const uint8_t*>(buf);
  while (n > 0) {
    ssize_t w = ::pwrite(fd, p, n, static_cast<off_t>(offset));
    if (w < 0) {
      if (errno == EINTR) continue;
      fail("write", path, errno);
    }
    p += w;
    n -= static_cast<size_t>(w);
    offset += static_cast<uint64_t>(w);
  }
}

void truncateFile(int fd, uint64_t size, const std::filesystem::path& path) {
  if (int e = injected("truncate", path)) fail("truncate", path, e);
  while (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
    if (errno != EINTR) fail("truncate", path, errno);
  }
}

void syncFile(int fd, const std::filesystem::path& path) {
  if (int e = injected("fsync", path)) fail("fsync", path, e);
  while (::fdatasync(fd) != 0) {
    if (errno != EINTR) fail("fsync", path, errno);
  }
}

void syncDirectory(const std::filesystem::path& dir) {
  int fd = openFile(dir, O_RDONLY | O_DIRECTORY);
  int err = 0;
  if (int e = injected("fsync", dir)) {
    err = e;
  } else if (::fsync(fd) != 0) {
    err = errno;
  }
  closeFile(fd);
  // Some file systems cannot sync a directory; the rename itself is done, so only real I/O errors count.
  if (err != 0 && err != EINVAL && err != EROFS) fail("fsync", dir, err);
}

void renameFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (int e = injected("rename", from)) fail("rename", from, e);
  if (::rename(from.c_str(), to.c_str()) != 0) fail("rename", from, errno);
}

void copyFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (int e = injected("copy", from)) fail("copy", from, e);
  int in = openFile(from, O_RDONLY);
  struct Closer {
    int fd;
    ~Closer() { closeFile(fd); }
  } closeIn{in};
  int out = openFile(to, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  Closer closeOut{out};
  std::unique_ptr<uint8_t[]> buf(new uint8_t[1 << 20]);
  uint64_t offset = 0;
  for (;;) {
    ssize_t r = ::pread(in, buf.get(), 1 << 20, static_cast<off_t>(offset));
    if (r < 0) {
      if (errno == EINTR) continue;
      fail("read", from, errno);
    }
    if (r == 0) break;
    writeAt(out, buf.get(), static_cast<size_t>(r), offset, to);
    offset += static_cast<uint64_t>(r);
  }
  syncFile(out, to);
}

bool removeFile(const std::filesystem::path& path) {
  if (int e = injected("remove", path)) fail("remove", path, e);
  if (::unlink(path.c_str()) == 0) return true;
  if (errno == ENOENT) return false;
  fail("remove", path, errno);
}

bool fileExists(const std::filesystem::path& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

}  // namespace detail
}  // namespace boxstore
