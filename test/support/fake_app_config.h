// Configuration values a test sets at will, installed as the app's configuration while the scope lives.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "lib/config/app_config.h"

namespace direra::testing {

class FakeAppConfig final : public AppConfig {
 public:
  std::optional<std::string> get(std::string_view key) const override {
    std::lock_guard lock(_mutex);
    auto it = _values.find(key);
    if (it == _values.end() || it->second.empty()) return std::nullopt;
    return it->second;
  }
  void set(std::string key, std::string value) {
    std::lock_guard lock(_mutex);
    _values.insert_or_assign(std::move(key), std::move(value));
  }
  void remove(std::string_view key) {
    std::lock_guard lock(_mutex);
    if (auto it = _values.find(key); it != _values.end()) _values.erase(it);
  }

 private:
  mutable std::mutex _mutex;
  std::map<std::string, std::string, std::less<>> _values;
};

// Installs a FakeAppConfig and puts the previous configuration back at the end of the scope.
class ScopedAppConfig {
 public:
  ScopedAppConfig() : _previous(InstalledAppConfig::set(config)) {}
  ~ScopedAppConfig() { InstalledAppConfig::set(_previous); }
  ScopedAppConfig(const ScopedAppConfig&) = delete;
  ScopedAppConfig& operator=(const ScopedAppConfig&) = delete;

  void set(std::string key, std::string value) { config->set(std::move(key), std::move(value)); }

  const std::shared_ptr<FakeAppConfig> config = std::make_shared<FakeAppConfig>();

 private:
  std::shared_ptr<AppConfig> _previous;
};

}  // namespace direra::testing
