// The user-defaults store the OS gave the app: small typed values by key, one JSON file per named suite,
// replaced atomically on every change so a crash leaves either the old file or the new one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace os {

// Something went wrong with a suite's file. The store keeps working (in memory) and tells its owner.
struct UserDefaultsProblem {
  enum class Kind {
    corruptFile,     // the file is not a JSON object: it reads as empty and is kept aside
    unreadableFile,  // the file could not be read: it reads as empty and is kept aside
    keepAsideFailed, // a bad file could not be moved aside; the store refuses to write over it
    writeFailed,     // a change stayed in memory but did not reach the disk
  };
  Kind kind;
  std::filesystem::path file;
  std::string detail;
  // Where a bad file now lives (empty when it was not moved).
  std::filesystem::path keptAsidePath;
};

std::string_view toString(UserDefaultsProblem::Kind kind);

// Called outside the store's lock, so it may call back into the store. May be called on any thread that
// uses the store.
using UserDefaultsReportHook = std::function<void(const UserDefaultsProblem&)>;

class UserDefaults {
 public:
  // How the file looked when it was last read.
  enum class LoadStatus { ok, missing, corrupt, unreadable };

  // The suite every app process reads by default.
  static constexpr std::string_view standardSuiteName = "standard";

  // The live store of `file`: an already open store of the same file is shared (two stores of one file in
  // one process would overwrite each other's changes). `onProblem` is used only when the store is opened
  // here; see setReportHook to change it.
  static std::shared_ptr<UserDefaults> open(const std::filesystem::path& file, UserDefaultsReportHook onProblem = {});
  // The named suite `name` in `directory` (file "<name>.json"). Throws std::invalid_argument for a name
  // that is not a plain file name.
  static std::shared_ptr<UserDefaults> suite(const std::filesystem::path& directory, std::string_view name,
                                             UserDefaultsReportHook onProblem = {});

  ~UserDefaults();
  UserDefaults(const UserDefaults&) = delete;
  UserDefaults& operator=(const UserDefaults&) = delete;

  const std::filesystem::path& file() const { return _file; }
  LoadStatus loadStatus() const;
  void setReportHook(UserDefaultsReportHook onProblem);

  // Typed reads: absent when the key is missing or holds a value of another type (an int is not a double).
  std::optional<bool> getBool(std::string_view key) const;
  std::optional<int64_t> getInt(std::string_view key) const;
  std::optional<double> getDouble(std::string_view key) const;
  std::optional<std::string> getString(std::string_view key) const;
  std::optional<std::vector<std::string>> getStringList(std::string_view key) const;

  bool contains(std::string_view key) const;
  // Every key, sorted, including keys whose values this store cannot type (they are kept untouched).
  std::vector<std::string> keys() const;

  // Writes return true when the change reached the disk. On false the change still holds in memory and is
  // saved with the next successful write; the reason went to the report hook.
  // Throws std::invalid_argument (changing nothing) for a value JSON cannot hold: a non-finite double or
  // text that is not UTF-8.
  bool setBool(std::string_view key, bool value);
  bool setInt(std::string_view key, int64_t value);
  bool setDouble(std::string_view key, double value);
  bool setString(std::string_view key, std::string_view value);
  bool setStringList(std::string_view key, const std::vector<std::string>& value);
  // True when the key is gone from the disk (also when it was never there).
  bool remove(std::string_view key);
  bool clear();

  // Reads the file again, replacing what is in memory (for a suite another process also writes).
  LoadStatus reload();

 private:
  // Loads the file; what went wrong is returned in `problems` for the caller to report outside its locks.
  UserDefaults(std::filesystem::path file, UserDefaultsReportHook onProblem, std::vector<UserDefaultsProblem>& problems);

  bool setValue(std::string_view key, nlohmann::json value);
  // Both expect _mutex held; they append what went wrong to `problems`.
  LoadStatus loadLocked(std::vector<UserDefaultsProblem>& problems);
  bool saveLocked(std::vector<UserDefaultsProblem>& problems);
  void report(const std::vector<UserDefaultsProblem>& problems) const;

  const std::filesystem::path _file;
  mutable std::mutex _mutex;
  std::map<std::string, nlohmann::json, std::less<>> _values;
  LoadStatus _loadStatus = LoadStatus::missing;
  // Memory holds changes the disk does not (a write failed).
  bool _unsaved = false;
  // Set while a bad file sits where ours belongs and could not be moved: writing would destroy it.
  bool _writeBlocked = false;
  UserDefaultsReportHook _onProblem;
};

}  // namespace os
