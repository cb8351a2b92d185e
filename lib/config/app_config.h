// The app's configuration values from its environment file (endpoints, project ids, keys): read once at
// start-up and looked up by key. Nothing here holds a built-in value, so an unset key means "not configured".
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/util/installed.h"

namespace direra {

class AppConfig {
 public:
  virtual ~AppConfig() = default;
  // The value of `key`; none when the key is missing or its value is empty.
  virtual std::optional<std::string> get(std::string_view key) const = 0;
};

// Nothing configured (the desktop's default until start-up loads the environment file).
class NullAppConfig final : public AppConfig {
 public:
  std::optional<std::string> get(std::string_view) const override { return std::nullopt; }
};

// A line of the file that was skipped. Values can be secrets, so a problem names the line and key only.
struct EnvironmentFileProblem {
  int line = 0;
  std::string reason;
};

// The environment file's KEY=value lines. Accepted: blank lines, "#" comments, an optional "export " prefix,
// values in single quotes (taken as written) or double quotes (\n, \t, \" and \\ escapes), and unquoted
// values ending at " #". The last of repeated keys wins.
class EnvironmentConfig final : public AppConfig {
 public:
  EnvironmentConfig() = default;
  explicit EnvironmentConfig(std::map<std::string, std::string, std::less<>> values) : _values(std::move(values)) {}

  static EnvironmentConfig parse(std::string_view text);
  // A file that is missing or unreadable (a folder, a failed read) gives an empty configuration and one
  // problem (line 0) naming the file.
  static EnvironmentConfig fromFile(const std::filesystem::path& file);

  std::optional<std::string> get(std::string_view key) const override;
  const std::vector<EnvironmentFileProblem>& problems() const { return _problems; }
  size_t size() const { return _values.size(); }

 private:
  std::map<std::string, std::string, std::less<>> _values;
  std::vector<EnvironmentFileProblem> _problems;
};

using InstalledAppConfig = Installed<AppConfig, NullAppConfig>;

inline std::optional<std::string> appConfigValue(std::string_view key) { return InstalledAppConfig::get()->get(key); }

}  // namespace direra
