// The cloud services' apps and their process-wide settings: named apps made from their options, analytics
// collection and its user, crash collection with its user and custom keys, and the remote-config fetch
// settings. This stand-in keeps what it was told for tests and debug screens to read. Safe from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace cloud {

struct CloudAppOptions {
  std::string apiKey;
  std::string appId;
  std::string messagingSenderId;
  std::string projectId;
  std::string authDomain;
  std::string databaseUrl;
  std::string storageBucket;
};

// An app could not be made (its options are incomplete, or the name is taken).
class CloudAppException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CloudApps {
 public:
  static constexpr const char* kDefaultAppName = "[DEFAULT]";

  static CloudApps& instance();

  // Makes the app `name`. Throws CloudAppException when the API key, app id or project id is missing, or the
  // name is taken by an app with other options (the same options answer the existing app).
  void initializeApp(const std::string& name, const CloudAppOptions& options);
  bool hasApp(const std::string& name) const;
  std::vector<std::string> appNames() const;

  // Analytics on the default app.
  void setAnalyticsUserId(std::optional<std::string> userId);
  void setAnalyticsCollectionEnabled(bool enabled);
  std::optional<std::string> analyticsUserId() const;
  bool analyticsCollectionEnabled() const;

  // Crash collection.
  void setCrashCollectionEnabled(bool enabled);
  void setCrashUserIdentifier(std::string id);
  void setCrashCustomKey(const std::string& key, std::string value);
  bool crashCollectionEnabled() const;
  std::optional<std::string> crashUserIdentifier() const;
  std::map<std::string, std::string> crashCustomKeys() const;

  // Remote config's fetch settings.
  struct RemoteConfigSettings {
    int64_t fetchTimeoutSeconds = 60;
    int64_t minimumFetchIntervalSeconds = 43200;
  };
  void setRemoteConfigSettings(RemoteConfigSettings settings);
  RemoteConfigSettings remoteConfigSettings() const;

  // A fresh process: no apps, nothing set.
  void resetForTesting();

 private:
  CloudApps() = default;

  mutable std::mutex _mutex;
  std::map<std::string, CloudAppOptions> _apps;
  std::optional<std::string> _analyticsUserId;
  bool _analyticsEnabled = false;
  bool _crashEnabled = false;
  std::optional<std::string> _crashUserId;
  std::map<std::string, std::string> _crashKeys;
  RemoteConfigSettings _remoteConfig;
};

}  // namespace cloud
