// Cloud backup's side for a test: a scripted secure-user ID token and a record of logged exceptions.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "lib/logging/core/error_text.h"
#include "lib/server/neighbours/cloud_backup.h"

namespace direra::testing {

class FakeCloudBackup final : public CloudBackup {
 public:
  struct LoggedException {
    std::string errorText;
    std::string context;
    std::string details;
  };
  void logCloudBackupException(std::exception_ptr error, std::string context, std::optional<vexa::StackTrace>,
                               std::string details) override {
    exceptions.push_back({vexa::errorText(error), std::move(context), std::move(details)});
  }
  rt::Future<std::optional<std::string>> getSecureUserIdToken() override {
    if (tokenFails) return rt::Future<std::optional<std::string>>::error(std::runtime_error("token refresh failed"));
    return rt::Future<std::optional<std::string>>::value(idToken);
  }
  std::optional<std::string> idToken;
  bool tokenFails = false;
  std::vector<LoggedException> exceptions;
};

class ScopedFakeCloudBackup {
 public:
  ScopedFakeCloudBackup() : _previous(InstalledCloudBackup::set(backup)) {}
  ~ScopedFakeCloudBackup() { InstalledCloudBackup::set(_previous); }
  ScopedFakeCloudBackup(const ScopedFakeCloudBackup&) = delete;
  ScopedFakeCloudBackup& operator=(const ScopedFakeCloudBackup&) = delete;

  FakeCloudBackup* operator->() { return backup.get(); }
  const std::shared_ptr<FakeCloudBackup> backup = std::make_shared<FakeCloudBackup>();

 private:
  std::shared_ptr<CloudBackup> _previous;
};

}  // namespace direra::testing
