// The settings the server client reads (owned by the settings store): the request concurrency limit, the
// debug menu's custom API server address and the list of server event tables switched off.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lib/util/installed.h"

namespace direra {

class ServerSettings {
 public:
  virtual ~ServerSettings() = default;
  // Setting serverRequestConcurrency (integer, default 0; 0 or less: unlimited, so queued requests go out at once
  // until the remote configuration sets a limit).
  virtual int serverRequestConcurrency() = 0;
  // Setting debugCustomServerUrl (text, default empty: the configured API host).
  virtual std::string debugCustomServerUrl() = 0;
  // Setting disableBigQueryLogging (list of texts, default empty; "_all" switches every table off).
  virtual std::vector<std::string> disableBigQueryLogging() = 0;
};

// Until the settings store is installed: every setting at its default.
class DefaultServerSettings final : public ServerSettings {
 public:
  int serverRequestConcurrency() override { return 0; }
  std::string debugCustomServerUrl() override { return ""; }
  std::vector<std::string> disableBigQueryLogging() override { return {}; }
};

using InstalledServerSettings = Installed<ServerSettings, DefaultServerSettings>;

}  // namespace direra
