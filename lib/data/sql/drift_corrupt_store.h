// What a corrupt SQL store triggers in the running process: SQL is switched off for the rest of the run,
// and, once per process, the store is marked for a reset at the next launch.
#pragma once

#include <functional>
#include <string>

#include "lib/data/sql/sql_errors.h"
#include "platform/runtime/future.h"

namespace direra {

inline constexpr const char* kDriftCorruptStoreLogTag = "DriftCorruptStore";

// Called by the corrupt-store watcher with the operation's label. Returns at once: the marking (the pending
// reset record with the label and the extended result code, then the follow-up step) runs on a later turn
// of the event loop, the first time in the process only.
void onDriftStoreCorruption(const SqliteException& error, std::string operation);

// A further step of the marking, run after the pending record is stored (the backfill layer installs the
// emptying of the key-value halves of the nonce pairs). None by default.
using DriftCorruptStoreMarkStep = std::function<rt::Future<void>()>;
void setDriftCorruptStoreMarkFollowUp(DriftCorruptStoreMarkStep step);

bool driftCorruptStoreMarkStarted();
void resetDriftCorruptStoreMarkForTesting();

}  // namespace direra
