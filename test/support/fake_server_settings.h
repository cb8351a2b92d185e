// Server-client settings a test sets at will, installed while the scope lives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lib/server/neighbours/server_settings.h"

namespace direra::testing {

class FakeServerSettings final : public ServerSettings {
 public:
  int serverRequestConcurrency() override { return concurrency; }
  std::string debugCustomServerUrl() override { return customServerUrl; }
  std::vector<std::string> disableBigQueryLogging() override { return disabledTables; }

  int concurrency = 2;
  std::string customServerUrl;
  std::vector<std::string> disabledTables;
};

class ScopedServerSettings {
 public:
  ScopedServerSettings() : _previous(InstalledServerSettings::set(settings)) {}
  ~ScopedServerSettings() { InstalledServerSettings::set(_previous); }
  ScopedServerSettings(const ScopedServerSettings&) = delete;
  ScopedServerSettings& operator=(const ScopedServerSettings&) = delete;

  FakeServerSettings* operator->() { return settings.get(); }

  const std::shared_ptr<FakeServerSettings> settings = std::make_shared<FakeServerSettings>();

 private:
  std::shared_ptr<ServerSettings> _previous;
};

}  // namespace direra::testing
