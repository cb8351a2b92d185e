// Process-wide start-up flags that several start-up pieces read; a new process resets them.
#pragma once

#include "platform/runtime/future.h"

namespace direra {

// An anonymised backup is loaded in this process: error reporting, the cloud apps and the real document store
// stay unused. Set by initializeAnonymizedBackupProcessStatus before error reporting starts.
bool isAnonymizedBackupProcessActive();
void setAnonymizedBackupProcessActive(bool active);
// The user-defaults key "anonymized_backup_loaded", else the test mode's launch argument; a failed read is
// logged and leaves the flag unset.
rt::Future<void> initializeAnonymizedBackupProcessStatus();

// A new process's flags (tests).
void resetProcessFlagsForTesting();

}  // namespace direra
