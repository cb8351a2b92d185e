// Blocked server access: while the app runs an anonymised backup in isolation nothing may reach the API
// server or the analytics services. One process-wide flag, false at start; once set it stays set until the
// process ends.
#pragma once

#include <stdexcept>

namespace direra {

class AnonymizedBackupException : public std::runtime_error {
 public:
  AnonymizedBackupException()
      : std::runtime_error("AnonymizedBackupException: Network request blocked on an anonymized backup") {}
};

// Thread-safe.
bool isServerAccessBlockedSync();
void blockServerAccess();
// Raises AnonymizedBackupException while blocked.
void throwIfServerAccessBlocked();

// Tests only: the flag never clears in the app.
void resetServerAccessBlockForTesting();

}  // namespace direra
