#include "lib/server/access/server_access.h"

#include <atomic>

namespace direra {

namespace {
std::atomic<bool> gBlocked{false};
}

bool isServerAccessBlockedSync() { return gBlocked.load(std::memory_order_acquire); }

void blockServerAccess() { gBlocked.store(true, std::memory_order_release); }

void throwIfServerAccessBlocked() {
  if (isServerAccessBlockedSync()) throw AnonymizedBackupException();
}

void resetServerAccessBlockForTesting() { gBlocked.store(false, std::memory_order_release); }

}  // namespace direra
