#include "lib/data/sql/drift_corrupt_store.h"

#include "lib/data/sql/drift_actual_state_store.h"
#include "lib/data/sql/drift_gate.h"
#include "lib/logging/log.h"

namespace direra {

namespace {

bool corruptStoreMarkStarted = false;

DriftCorruptStoreMarkStep& followUp() {
  static DriftCorruptStoreMarkStep step;
  return step;
}

rt::Future<void> markCorruptStore(std::string operation, int64_t resultCode) {
  try {
    co_await markDriftCorruptStoreResetPending(operation, resultCode);
    if (auto step = followUp()) co_await step();
  } catch (...) {
    auto error = std::current_exception();
    Logger::e(error, "Marking the corrupt store for reset failed: " + rt::describeError(error), kDriftCorruptStoreLogTag,
              std::nullopt, {.sendToSentry = true});
  }
}

}  // namespace

void onDriftStoreCorruption(const SqliteException& error, std::string operation) {
  disableDriftForSession();
  if (corruptStoreMarkStarted) return;
  corruptStoreMarkStarted = true;
  int64_t code = error.extendedResultCode();
  rt::currentLoop().post([operation = std::move(operation), code] { rt::unawaited(markCorruptStore(operation, code)); });
}

void setDriftCorruptStoreMarkFollowUp(DriftCorruptStoreMarkStep step) { followUp() = std::move(step); }

bool driftCorruptStoreMarkStarted() { return corruptStoreMarkStarted; }

void resetDriftCorruptStoreMarkForTesting() { corruptStoreMarkStarted = false; }

}  // namespace direra
