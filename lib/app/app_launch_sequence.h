// What the entry point runs of the launch sequence: the store bring-up, the initialisation and the step report
// with its recorder, and the launch stopwatch. The app's own (StartupAppLaunchSequence) is the default; tests
// that script the entry point install a double.
#pragma once

#include <exception>
#include <memory>

#include "lib/util/installed.h"
#include "platform/runtime/duration.h"
#include "platform/runtime/future.h"

namespace direra {

// One launch's run, for runDireraApp: made when running the app begins.
class AppLaunchRun {
 public:
  virtual ~AppLaunchRun() = default;
  virtual rt::Future<void> bringUpHiveBeforeApp() = 0;
  virtual rt::Future<void> initializeBeforeApp() = 0;
  virtual void setInitError(std::exception_ptr error) = 0;
  virtual void setOverallTimedOut() = 0;
  virtual bool hasInitError() const = 0;
  virtual void finish() = 0;
  virtual rt::Future<void> maybeLogAppInitReport(rt::Duration initDuration) = 0;
};

class AppLaunchSequence {
 public:
  virtual ~AppLaunchSequence() = default;
  // Starts the launch stopwatch.
  virtual void markLaunchStarted() = 0;
  // A new run whose recorder has begun.
  virtual std::unique_ptr<AppLaunchRun> beginRun() = 0;
};

// The start-up's launch sequence, recorder and report (lib/app/startup).
class StartupAppLaunchSequence final : public AppLaunchSequence {
 public:
  void markLaunchStarted() override;
  std::unique_ptr<AppLaunchRun> beginRun() override;
};

using InstalledAppLaunchSequence = Installed<AppLaunchSequence, StartupAppLaunchSequence>;

// Puts the entry point's own services (navigator key, native splash, crash-report id) and the server client's
// start-up calls (connectivity listener, queued remote commands) behind the launch sequence's neighbours.
void installEntryLaunchServices();

}  // namespace direra
