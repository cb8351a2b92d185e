// The work before the first screen: bringing up the key-value stores (with the rebuild screen as the root while
// oversized boxes are rebuilt), the timed initialisation list, the look at the opened link, and the tertiary
// events that start once the local state is ready.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lib/app/startup/perf_monitored_step.h"
#include "platform/runtime/future.h"

namespace direra {

class AppInitStepRecorder;
struct LocalStoresLaunchPlan;

// Registers the record types and prepares the box store, then rebuilds oversized boxes behind the rebuild screen.
// A failure is thrown on.
rt::Future<void> bringUpHiveBeforeApp(std::shared_ptr<AppInitStepRecorder> recorder);
// Set when the rebuild screen was shown during bring-up.
bool hiveRebuildScreenWasShown();

// The initialisation; the entry point gives it 30 seconds.
rt::Future<void> initializeBeforeApp(std::shared_ptr<AppInitStepRecorder> recorder);

// The start-up list for a launch plan, in order (steps 1 to 58).
std::vector<PerfMonitoredItem> initializeBeforeAppSteps(const LocalStoresLaunchPlan& plan);

rt::Future<void> checkDynamicLinksBeforeLaunch();
void initializeTertiaryEvents();
rt::Future<void> initializeIdempotentTertiaryEvents(bool skipAppStartupUpdates = false);
void maybeSyncUserState();
void initializePerformanceCaching();

void resetLaunchSequenceForTesting();

}  // namespace direra
