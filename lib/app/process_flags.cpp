#include "lib/app/process_flags.h"

#include <atomic>

#include "lib/data/sql/neighbours/preferences_store.h"
#include "lib/logging/log.h"
#include "lib/util/test_mode/maestro_test_mode.h"

namespace direra {

namespace {
std::atomic<bool> gAnonymizedBackup{false};
}  // namespace

bool isAnonymizedBackupProcessActive() { return gAnonymizedBackup; }
void setAnonymizedBackupProcessActive(bool active) { gAnonymizedBackup = active; }

rt::Future<void> initializeAnonymizedBackupProcessStatus() {
  try {
    auto preferences = sharedPreferences();
    auto defaults = co_await preferences;
    if (defaults->getBool("anonymized_backup_loaded").value_or(false)) {
      gAnonymizedBackup = true;
      co_return;
    }
    auto argument = fetchMaestroAnonymizedBackupArgument();
    if (co_await argument) gAnonymizedBackup = true;
  } catch (...) {
    Logger::e(std::current_exception(), "Failed to read the anonymized backup status", "AnonymizedBackup");
  }
}

void resetProcessFlagsForTesting() {
  gAnonymizedBackup = false;
}

}  // namespace direra
