// What other subsystems need from cloud backup (owned by that subsystem): its exception type, its error log, the
// ID token of the user signed in to the secure project, and its start-up calls.
#pragma once

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "lib/logging/stack_trace/stack_trace.h"
#include "lib/util/installed.h"
#include "lib/util/launch_callee.h"
#include "platform/runtime/future.h"

namespace direra {

// A cloud-backup flow failed; the message is meant for the user.
class CloudBackupException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CloudBackup : public virtual LaunchCallee {
 public:
  virtual ~CloudBackup() = default;
  virtual void logCloudBackupException(std::exception_ptr error, std::string context,
                                       std::optional<vexa::StackTrace> stackTrace, std::string details) = 0;
  // The secure sign-in's current ID token; none when nobody is signed in. May fail.
  virtual rt::Future<std::optional<std::string>> getSecureUserIdToken() = 0;

  // The launch side; until the backup is built these do nothing.
  virtual rt::Future<void> applyAnonymizedBackupIsolation() { return launchCall("applyAnonymizedBackupIsolation"); }
  // True while an anonymised backup is loaded: the app must not reach the servers.
  virtual bool isServerAccessBlocked() { return false; }
  virtual rt::Future<void> initCloudBackupLoginState() { return launchCall("initCloudBackupLoginState"); }
  virtual rt::Future<void> reconcileCloudBackupWithRemote() { return launchCall("reconcileCloudBackupWithRemote"); }
  virtual rt::Future<void> backfillSecureSignInPhoneNumber() { return launchCall("backfillSecureSignInPhoneNumber"); }
};

// Not final: the start-up test double keeps these answers and scripts the launch side.
class NullCloudBackup : public CloudBackup {
 public:
  void logCloudBackupException(std::exception_ptr, std::string, std::optional<vexa::StackTrace>, std::string) override {}
  rt::Future<std::optional<std::string>> getSecureUserIdToken() override {
    return rt::Future<std::optional<std::string>>::value(std::nullopt);
  }
};

using InstalledCloudBackup = Installed<CloudBackup, NullCloudBackup>;

}  // namespace direra
