#include "platform/cloud/cloud_apps.h"

namespace cloud {

namespace {
bool sameOptions(const CloudAppOptions& a, const CloudAppOptions& b) {
  return a.apiKey == b.apiKey && a.appId == b.appId && a.messagingSenderId == b.messagingSenderId &&
         a.projectId == b.projectId && a.authDomain == b.authDomain && a.databaseUrl == b.databaseUrl &&
         a.storageBucket == b.storageBucket;
}
}  // namespace

CloudApps& CloudApps::instance() {
  static CloudApps* apps = new CloudApps;  // outlives threads that report during exit
  return *apps;
}

void CloudApps::initializeApp(const std::string& name, const CloudAppOptions& options) {
  // The message names what is missing, never a value: options are configuration.
  if (options.apiKey.empty()) throw CloudAppException("app " + name + " has no API key");
  if (options.appId.empty()) throw CloudAppException("app " + name + " has no app id");
  if (options.projectId.empty()) throw CloudAppException("app " + name + " has no project id");
  std::lock_guard lock(_mutex);
  auto [it, inserted] = _apps.try_emplace(name, options);
  if (!inserted && !sameOptions(it->second, options)) throw CloudAppException("app " + name + " already exists with other options");
}

bool CloudApps::hasApp(const std::string& name) const {
  std::lock_guard lock(_mutex);
  return _apps.contains(name);
}

std::vector<std::string> CloudApps::appNames() const {
  std::lock_guard lock(_mutex);
  std::vector<std::string> names;
  for (const auto& [name, _] : _apps) names.push_back(name);
  return names;
}

void CloudApps::setAnalyticsUserId(std::optional<std::string> userId) {
  std::lock_guard lock(_mutex);
  _analyticsUserId = std::move(userId);
}

void CloudApps::setAnalyticsCollectionEnabled(bool enabled) {
  std::lock_guard lock(_mutex);
  _analyticsEnabled = enabled;
}

std::optional<std::string> CloudApps::analyticsUserId() const {
  std::lock_guard lock(_mutex);
  return _analyticsUserId;
}

bool CloudApps::analyticsCollectionEnabled() const {
  std::lock_guard lock(_mutex);
  return _analyticsEnabled;
}

void CloudApps::setCrashCollectionEnabled(bool enabled) {
  std::lock_guard lock(_mutex);
  _crashEnabled = enabled;
}

void CloudApps::setCrashUserIdentifier(std::string id) {
  std::lock_guard lock(_mutex);
  _crashUserId = std::move(id);
}

void CloudApps::setCrashCustomKey(const std::string& key, std::string value) {
  std::lock_guard lock(_mutex);
  _crashKeys[key] = std::move(value);
}

bool CloudApps::crashCollectionEnabled() const {
  std::lock_guard lock(_mutex);
  return _crashEnabled;
}

std::optional<std::string> CloudApps::crashUserIdentifier() const {
  std::lock_guard lock(_mutex);
  return _crashUserId;
}

std::map<std::string, std::string> CloudApps::crashCustomKeys() const {
  std::lock_guard lock(_mutex);
  return _crashKeys;
}

void CloudApps::setRemoteConfigSettings(RemoteConfigSettings settings) {
  std::lock_guard lock(_mutex);
  _remoteConfig = settings;
}

CloudApps::RemoteConfigSettings CloudApps::remoteConfigSettings() const {
  std::lock_guard lock(_mutex);
  return _remoteConfig;
}

void CloudApps::resetForTesting() {
  std::lock_guard lock(_mutex);
  _apps.clear();
  _analyticsUserId.reset();
  _analyticsEnabled = false;
  _crashEnabled = false;
  _crashUserId.reset();
  _crashKeys.clear();
  _remoteConfig = {};
}

}  // namespace cloud
