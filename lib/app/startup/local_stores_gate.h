// Whether this launch opens some boxes lazily and whether the root waits for the local stores to settle (the
// launch plan), the settlement signal, and the fallback to an eager, non-waiting launch after launches that
// kept getting stuck while waiting.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/runtime/duration.h"
#include "platform/runtime/future.h"

namespace direra {

struct LocalStoresLaunchPlan {
  std::set<std::string> lazyBoxNames;
  bool waits = false;
  bool operator==(const LocalStoresLaunchPlan&) const = default;
};

inline constexpr const char* kWaitForLocalStoresAtLaunchKey = "waitForLocalStoresAtLaunch";
inline constexpr const char* kUnfinishedLocalStoresWaitsKey = "unfinishedLocalStoresWaits";

void armLocalStoresSettled();
void markLocalStoresSettled();
bool haveLocalStoresSettled();
// Completes once the stores have settled; at once when no settlement is armed.
rt::Future<void> localStoresSettled();

rt::Future<LocalStoresLaunchPlan> resolveLocalStoresLaunchPlan();
// The plan resolved in this process, if any.
std::optional<LocalStoresLaunchPlan> localStoresLaunchPlan();

// Start-up step: waits for the launch's box opening, then settles the lazy boxes and the goal box.
rt::Future<void> settleLocalStoresForSession();

rt::Future<void> rememberWaitForLocalStoresAtLaunch();
rt::Future<void> recordUnfinishedLocalStoresWait();
void logLocalStoresWaited(rt::Duration duration, bool accountStoresOpen);
// "waits_for_local_stores" and "lazy_box_count"; both null before the plan is resolved.
nlohmann::ordered_json localStoresLaunchReport();

// The root controller's view of the gate.
class LocalStoresLaunchGate {
 public:
  bool shouldWait() const;
  bool areAccountStoresOpen() const;
  rt::Future<void> rememberFlag() const;
};

// Forgets the plan, the signal and the fallback mark (a new process, for tests).
void resetLocalStoresGateForTesting();

// Puts the settlement signal behind the box initializer's launch neighbours.
void installLocalStoresLaunchNeighbours();

}  // namespace direra
