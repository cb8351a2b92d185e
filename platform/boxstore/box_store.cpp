#include "platform/boxstore/box_store.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <set>

#include "platform/boxstore/file_io.h"

namespace boxstore {

namespace {

bool endsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// The box a file in the store's directory belongs to, or empty for a file that is not a box file.
std::string boxNameOfFile(const std::string& file) {
  if (endsWith(file, ".hive")) return file.substr(0, file.size() - 5);
  if (endsWith(file, ".lock")) return file.substr(0, file.size() - 5);
  if (endsWith(file, ".hive.compact")) return file.substr(0, file.size() - 13);
  auto damaged = file.rfind(".hive.damaged-");
  if (damaged != std::string::npos && damaged > 0) return file.substr(0, damaged);
  return {};
}

std::vector<std::filesystem::path> directoryFiles(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  std::filesystem::directory_iterator it(dir, ec);
  if (ec) {
    if (ec.value() == ENOENT) return out;
    throw FileSystemError("list", dir, ec.value());
  }
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) throw FileSystemError("list", dir, ec.value());
    out.push_back(it->path());
  }
  if (ec) throw FileSystemError("list", dir, ec.value());
  return out;
}

}  // namespace

void detail::StoreState::forget(const BoxBase* box) {
  auto it = open.find(box->name());
  if (it != open.end() && it->second.get() == box) open.erase(it);
}

BoxStore::BoxStore()
    : _state(std::make_shared<detail::StoreState>()), _registry(std::make_shared<TypeRegistry>()) {}

BoxStore::~BoxStore() { closeAll(); }

void BoxStore::init(const std::filesystem::path& directory) {
  if (directory.empty()) throw BoxStoreError("The box directory must not be empty");
  std::error_code ec;
  std::filesystem::create_directories(directory, ec);
  if (ec) throw FileSystemError("create directory", directory, ec.value());
  _state->directory = directory;
}

void BoxStore::registerAdapter(std::shared_ptr<const AnyTypeAdapter> adapter) { _registry->add(std::move(adapter)); }

void BoxStore::requireInitialized() const {
  if (!isInitialized()) throw BoxStoreError("The box store is not initialised: call init(directory) first");
}

std::string BoxStore::normalizeName(std::string_view name) {
  if (name.empty() || name.size() > 200 || name == "." || name == ".." ||
      name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
    throw BoxStoreError("Invalid box name \"" + std::string(name) + "\"");
  }
  std::string lower(name);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

std::filesystem::path BoxStore::boxPath(std::string_view name) const {
  requireInitialized();
  return _state->directory / (normalizeName(name) + ".hive");
}

template <class B>
std::shared_ptr<B> BoxStore::open(std::string_view name, const OpenOptions& options) {
  requireInitialized();
  std::string n = normalizeName(name);
  if (auto it = _state->open.find(n); it != _state->open.end()) {
    if (auto same = std::dynamic_pointer_cast<B>(it->second)) return same;
    throw BoxStoreError("Box \"" + n + "\" is already open " +
                        (it->second->isLazy() ? "as a lazy box" : "as a regular box"));
  }
  std::shared_ptr<B> box(new B(n, _state->directory / (n + ".hive"), _registry, _state, options.compactWhen));
  box->openFile(options.cipher);
  _state->open.emplace(n, box);
  return box;
}

std::shared_ptr<Box> BoxStore::openBox(std::string_view name, const OpenOptions& options) {
  return open<Box>(name, options);
}

std::shared_ptr<LazyBox> BoxStore::openLazyBox(std::string_view name, const OpenOptions& options) {
  return open<LazyBox>(name, options);
}

bool BoxStore::isBoxOpen(std::string_view name) const {
  return _state->open.count(normalizeName(name)) != 0;
}

std::shared_ptr<Box> BoxStore::box(std::string_view name) const {
  std::string n = normalizeName(name);
  auto it = _state->open.find(n);
  auto box = it == _state->open.end() ? nullptr : std::dynamic_pointer_cast<Box>(it->second);
  if (!box) throw BoxNotFoundError(n);
  return box;
}

std::shared_ptr<LazyBox> BoxStore::lazyBox(std::string_view name) const {
  std::string n = normalizeName(name);
  auto it = _state->open.find(n);
  auto box = it == _state->open.end() ? nullptr : std::dynamic_pointer_cast<LazyBox>(it->second);
  if (!box) throw BoxNotFoundError(n);
  return box;
}

std::vector<std::shared_ptr<BoxBase>> BoxStore::openBoxes() const {
  std::vector<std::shared_ptr<BoxBase>> out;
  for (const auto& [name, box] : _state->open) out.push_back(box);
  return out;
}

bool BoxStore::boxExists(std::string_view name) const { return detail::fileExists(boxPath(name)); }

void BoxStore::closeAll() {
  for (auto& box : openBoxes()) box->close();
}

void BoxStore::deleteBoxFromDisk(std::string_view name) {
  requireInitialized();
  std::string n = normalizeName(name);
  if (auto it = _state->open.find(n); it != _state->open.end()) {
    auto box = it->second;
    box->close();
  }
  const auto& dir = _state->directory;
  auto lockPath = dir / (n + ".lock");
  // Hold the box's lock while removing its files, so a box another process has open is never pulled away.
  int lockFd = -1;
  if (detail::fileExists(lockPath)) {
    lockFd = detail::openFile(lockPath, O_RDWR);
    if (::flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
      int err = errno;
      detail::closeFile(lockFd);
      if (err == EWOULDBLOCK) throw BoxLockedError("Box \"" + n + "\" is open in another process");
      throw FileSystemError("lock", lockPath, err);
    }
  }
  struct Release {
    int fd;
    ~Release() { detail::closeFile(fd); }
  } release{lockFd};
  detail::removeFile(dir / (n + ".hive"));
  detail::removeFile(dir / (n + ".hive.compact"));
  for (const auto& file : directoryFiles(dir)) {
    std::string fileName = file.filename().string();
    if (fileName.rfind(n + ".hive.damaged-", 0) == 0) detail::removeFile(file);
  }
  detail::removeFile(lockPath);
}

void BoxStore::deleteFromDisk() {
  requireInitialized();
  closeAll();
  std::set<std::string> names;
  for (const auto& file : directoryFiles(_state->directory)) {
    std::string box = boxNameOfFile(file.filename().string());
    if (!box.empty()) names.insert(box);
  }
  for (const auto& n : names) deleteBoxFromDisk(n);
}

}  // namespace boxstore
