#include "platform/os/user_defaults.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

#include "platform/foundation/json_reading.h"
#include "platform/foundation/set_aside_name.h"
#include "platform/os/atomic_file.h"

namespace os {

namespace fs = std::filesystem;
using nlohmann::json;

std::string_view toString(UserDefaultsProblem::Kind kind) {
  switch (kind) {
    case UserDefaultsProblem::Kind::corruptFile: return "corruptFile";
    case UserDefaultsProblem::Kind::unreadableFile: return "unreadableFile";
    case UserDefaultsProblem::Kind::keepAsideFailed: return "keepAsideFailed";
    case UserDefaultsProblem::Kind::writeFailed: return "writeFailed";
  }
  return "unknown";
}

namespace {

std::string errnoText(int err) { return std::strerror(err); }

// Reads the whole file; nullopt (with the errno value in `err`) when it cannot.
std::optional<std::string> readWholeFile(const fs::path& file, int& err) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return std::nullopt;
  }
  std::string text;
  char buffer[16384];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return text;
}

bool writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Moves a file we cannot use out of the way (".corrupt", then ".1.corrupt", ...); the new path, or empty with
// the reason in `error`.
fs::path keepAside(const fs::path& file, std::string& error) {
  try {
    return foundation::moveAside(file, [](int n) {
      return n == 0 ? std::string(".corrupt") : "." + std::to_string(n) + ".corrupt";
    });
  } catch (const std::system_error& e) {
    error = e.code().message();
    return {};
  }
}

void syncDirectory(const fs::path& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A plain file name: no separators, not "." or "..", no NUL.
bool isPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

fs::path registryKey(const fs::path& file) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(file, ec);
  if (ec) p = fs::absolute(file, ec).lexically_normal();
  return p;
}

std::mutex& registryMutex() {
  static std::mutex m;
  return m;
}

std::map<fs::path, std::weak_ptr<UserDefaults>>& registry() {
  static std::map<fs::path, std::weak_ptr<UserDefaults>> r;
  return r;
}

}  // namespace

std::shared_ptr<UserDefaults> UserDefaults::open(const fs::path& file, UserDefaultsReportHook onProblem) {
  fs::path key = registryKey(file);
  std::vector<UserDefaultsProblem> problems;
  std::shared_ptr<UserDefaults> store;
  {
    std::lock_guard lock(registryMutex());
    auto& live = registry();
    if (auto it = live.find(key); it != live.end()) {
      if (auto existing = it->second.lock()) return existing;
    }
    std::erase_if(live, [](const auto& entry) { return entry.second.expired(); });
    store.reset(new UserDefaults(key, std::move(onProblem), problems));
    live[key] = store;
  }
  // Outside the registry's lock, so the hook may open other suites.
  store->report(problems);
  return store;
}

std::shared_ptr<UserDefaults> UserDefaults::suite(const fs::path& directory, std::string_view name,
                                                  UserDefaultsReportHook onProblem) {
  if (!isPlainFileName(name)) {
    throw std::invalid_argument("user defaults suite name must be a plain file name: \"" + std::string(name) + "\"");
  }
  return open(directory / (std::string(name) + ".json"), std::move(onProblem));
}

UserDefaults::UserDefaults(fs::path file, UserDefaultsReportHook onProblem, std::vector<UserDefaultsProblem>& problems)
    : _file(std::move(file)), _onProblem(std::move(onProblem)) {
  std::lock_guard lock(_mutex);
  loadLocked(problems);
}

UserDefaults::~UserDefaults() = default;

UserDefaults::LoadStatus UserDefaults::loadStatus() const {
  std::lock_guard lock(_mutex);
  return _loadStatus;
}

void UserDefaults::setReportHook(UserDefaultsReportHook onProblem) {
  std::lock_guard lock(_mutex);
  _onProblem = std::move(onProblem);
}

std::optional<bool> UserDefaults::getBool(std::string_view key) const {
  std::lock_guard lock(_mutex);
  auto it = _values.find(key);
  if (it == _values.end() || !it->second.is_boolean()) return std::nullopt;
  return it->second.get<bool>();
}

std::optional<int64_t> UserDefaults::getInt(std::string_view key) const {
  std::lock_guard lock(_mutex);
  auto it = _values.find(key);
  if (it == _values.end() || !it->second.is_number_integer()) return std::nullopt;
  // The parser reads non-negative numbers as unsigned; one beyond int64 is not an int of ours.
  if (it->second.is_number_unsigned() &&
      it->second.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
    return std::nullopt;
  }
  return it->second.get<int64_t>();
}

std::optional<double> UserDefaults::getDouble(std::string_view key) const {
  std::lock_guard lock(_mutex);
  auto it = _values.find(key);
  if (it == _values.end() || !it->second.is_number_float()) return std::nullopt;
  return it->second.get<double>();
}

std::optional<std::string> UserDefaults::getString(std::string_view key) const {
  std::lock_guard lock(_mutex);
  auto it = _values.find(key);
  if (it == _values.end() || !it->second.is_string()) return std::nullopt;
  return it->second.get<std::string>();
}

std::optional<std::vector<std::string>> UserDefaults::getStringList(std::string_view key) const {
  std::lock_guard lock(_mutex);
  auto it = _values.find(key);
  if (it == _values.end() || !it->second.is_array()) return std::nullopt;
  std::vector<std::string> list;
  list.reserve(it->second.size());
  for (const auto& element : it->second) {
    if (!element.is_string()) return std::nullopt;
    list.push_back(element.get<std::string>());
  }
  return list;
}

bool UserDefaults::contains(std::string_view key) const {
  std::lock_guard lock(_mutex);
  return _values.find(key) != _values.end();
}

std::vector<std::string> UserDefaults::keys() const {
  std::lock_guard lock(_mutex);
  std::vector<std::string> result;
  result.reserve(_values.size());
  for (const auto& [key, value] : _values) result.push_back(key);
  return result;
}

bool UserDefaults::setBool(std::string_view key, bool value) { return setValue(key, json(value)); }
bool UserDefaults::setInt(std::string_view key, int64_t value) { return setValue(key, json(value)); }

bool UserDefaults::setDouble(std::string_view key, double value) {
  // JSON has no NaN or infinity: the file would hold null and the value would come back absent.
  if (!std::isfinite(value)) {
    throw std::invalid_argument("user defaults cannot store a non-finite double under \"" + std::string(key) + "\"");
  }
  return setValue(key, json(value));
}

bool UserDefaults::setString(std::string_view key, std::string_view value) {
  return setValue(key, json(std::string(value)));
}

bool UserDefaults::setStringList(std::string_view key, const std::vector<std::string>& value) {
  return setValue(key, json(value));
}

bool UserDefaults::setValue(std::string_view key, json value) {
  // Check before changing anything that the pair can be written: the writer rejects text that is not UTF-8.
  try {
    json probe = json::object();
    probe[std::string(key)] = value;
    (void)probe.dump();
  } catch (const json::exception&) {
    throw std::invalid_argument("user defaults key or value is not valid UTF-8 text");
  }
  std::vector<UserDefaultsProblem> problems;
  bool saved = true;
  {
    std::lock_guard lock(_mutex);
    auto it = _values.find(key);
    bool unchanged = it != _values.end() && it->second.type() == value.type() && it->second == value;
    if (!unchanged) {
      _values.insert_or_assign(std::string(key), std::move(value));
      _unsaved = true;
    }
    if (_unsaved) saved = saveLocked(problems);
  }
  report(problems);
  return saved;
}

bool UserDefaults::remove(std::string_view key) {
  std::vector<UserDefaultsProblem> problems;
  bool saved = true;
  {
    std::lock_guard lock(_mutex);
    if (auto it = _values.find(key); it != _values.end()) {
      _values.erase(it);
      _unsaved = true;
    }
    if (_unsaved) saved = saveLocked(problems);
  }
  report(problems);
  return saved;
}

bool UserDefaults::clear() {
  std::vector<UserDefaultsProblem> problems;
  bool saved = true;
  {
    std::lock_guard lock(_mutex);
    if (!_values.empty()) {
      _values.clear();
      _unsaved = true;
    }
    if (_unsaved) saved = saveLocked(problems);
  }
  report(problems);
  return saved;
}

UserDefaults::LoadStatus UserDefaults::reload() {
  std::vector<UserDefaultsProblem> problems;
  LoadStatus status;
  {
    std::lock_guard lock(_mutex);
    status = loadLocked(problems);
  }
  report(problems);
  return status;
}

UserDefaults::LoadStatus UserDefaults::loadLocked(std::vector<UserDefaultsProblem>& problems) {
  _values.clear();
  _unsaved = false;
  _writeBlocked = false;
  removeStaleTemporaries(_file);

  std::error_code ec;
  if (!fs::exists(fs::symlink_status(_file, ec)) && !ec) {
    _loadStatus = LoadStatus::missing;
    return _loadStatus;
  }

  std::string error;
  int readError = 0;
  UserDefaultsProblem::Kind kind = UserDefaultsProblem::Kind::corruptFile;
  std::optional<std::string> text = readWholeFile(_file, readError);
  if (!text) {
    if (readError == ENOENT || readError == ENOTDIR) {  // no such file (or its folder is not a folder)
      _loadStatus = LoadStatus::missing;
      return _loadStatus;
    }
    kind = UserDefaultsProblem::Kind::unreadableFile;
    error = errnoText(readError);
  } else {
    try {
      json parsed = foundation::parseJson(*text);
      if (parsed.is_object()) {
        for (auto& [key, value] : parsed.items()) _values.emplace(key, std::move(value));
        _loadStatus = LoadStatus::ok;
        return _loadStatus;
      }
      error = std::string("the top level is ") + parsed.type_name() + ", not an object";
    } catch (const json::exception& e) {
      error = e.what();
    }
  }

  _loadStatus = kind == UserDefaultsProblem::Kind::unreadableFile ? LoadStatus::unreadable : LoadStatus::corrupt;
  std::string asideError;
  fs::path aside = keepAside(_file, asideError);
  problems.push_back({kind, _file, error, aside});
  if (aside.empty()) {
    _writeBlocked = true;
    problems.push_back({UserDefaultsProblem::Kind::keepAsideFailed, _file,
                        "could not move the bad file aside (" + asideError + "); changes stay in memory only", {}});
  }
  return _loadStatus;
}

bool UserDefaults::saveLocked(std::vector<UserDefaultsProblem>& problems) {
  auto fail = [&](std::string detail) {
    problems.push_back({UserDefaultsProblem::Kind::writeFailed, _file, std::move(detail), {}});
    return false;
  };
  if (_writeBlocked) {
    // Try again: the bad file may have been fixed or moved since it was read.
    std::string asideError;
    std::error_code ec;
    bool stillThere = fs::exists(fs::symlink_status(_file, ec)) || ec;
    if (stillThere) {
      fs::path aside = keepAside(_file, asideError);
      if (aside.empty()) {
        return fail("a damaged file is in the way and could not be moved aside (" + asideError + ")");
      }
      problems.push_back({UserDefaultsProblem::Kind::corruptFile, _file, "the damaged file was moved aside late", aside});
    }
    _writeBlocked = false;
  }

  json object = json::object();
  for (const auto& [key, value] : _values) object[key] = value;
  std::string text;
  try {
    text = object.dump(2) + "\n";
  } catch (const json::exception& e) {
    return fail(e.what());
  }

  fs::path dir = _file.parent_path();
  std::error_code ec;
  if (!dir.empty()) fs::create_directories(dir, ec);
  if (ec) return fail("cannot create " + dir.string() + ": " + ec.message());

  // The writer's process id in the name tells a later load whether the file is a write in progress.
  std::string tmpl = (dir / (_file.filename().string() + ".tmp." + std::to_string(::getpid()) + ".XXXXXX")).string();
  int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) return fail("cannot create a temporary file: " + errnoText(errno));
  bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(tmpl.c_str(), _file.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(tmpl.c_str());
    return fail("cannot write " + _file.string() + ": " + errnoText(err));
  }
  syncDirectory(dir);
  _unsaved = false;
  return true;
}

void UserDefaults::report(const std::vector<UserDefaultsProblem>& problems) const {
  if (problems.empty()) return;
  UserDefaultsReportHook hook;
  {
    std::lock_guard lock(_mutex);
    hook = _onProblem;
  }
  if (!hook) return;
  for (const auto& problem : problems) {
    // A failing hook must not turn a saved change into an exception for the caller.
    try {
      hook(problem);
    } catch (...) {
    }
  }
}

}  // namespace os
