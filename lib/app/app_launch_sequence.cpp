#include "lib/app/app_launch_sequence.h"

#include "lib/app/cloud_setup.h"
#include "lib/app/global_navigator_key.h"
#include "lib/app/startup/app_init_step_recorder.h"
#include "lib/app/startup/launch_diagnostics.h"
#include "lib/app/startup/launch_neighbours.h"
#include "lib/app/startup/launch_sequence.h"
#include "lib/server/connectivity/connectivity_listener.h"
#include "lib/server/remote_command/remote_command_queue.h"
#include "platform/host/native_splash.h"

namespace direra {

namespace {

class StartupAppLaunchRun final : public AppLaunchRun {
 public:
  StartupAppLaunchRun() { _recorder->begin(); }
  rt::Future<void> bringUpHiveBeforeApp() override { return direra::bringUpHiveBeforeApp(_recorder); }
  rt::Future<void> initializeBeforeApp() override { return direra::initializeBeforeApp(_recorder); }
  void setInitError(std::exception_ptr error) override { _recorder->initError = std::move(error); }
  void setOverallTimedOut() override { _recorder->overallTimedOut = true; }
  bool hasInitError() const override { return _recorder->initError != nullptr; }
  void finish() override { _recorder->finish(); }
  rt::Future<void> maybeLogAppInitReport(rt::Duration initDuration) override {
    return direra::maybeLogAppInitReport(_recorder, initDuration);
  }

 private:
  // Shared with the steps, which may outlive the run's wait for them.
  std::shared_ptr<AppInitStepRecorder> _recorder = std::make_shared<AppInitStepRecorder>();
};

class EntryServices final : public AppEntryServices {
 public:
  rt::Future<void> initGlobalNavigatorKey() override { return direra::initGlobalNavigatorKey(); }
  void removeNativeSplash() override { host::NativeSplash::instance().remove(); }
  rt::Future<void> initializeFirebaseCrashlyticsIdentifierIfMobileApp() override {
    return direra::initializeFirebaseCrashlyticsIdentifierIfMobileApp();
  }
};

class ServerClientServices final : public ServerClientLaunch {
 public:
  void startConnectivityListener() override { initConnectivityListener(); }
  void registerQueuedRemoteCommandFactories() override { direra::registerQueuedRemoteCommandFactories(); }
  rt::Future<void> processRemoteCommandQueue() override { return direra::processRemoteCommandQueue(); }
  rt::Future<void> checkConnectivity(std::string source) override { return maybeCheckAndLogConnectivity(std::move(source)); }
};

}  // namespace

void StartupAppLaunchSequence::markLaunchStarted() { direra::markLaunchStarted(); }

std::unique_ptr<AppLaunchRun> StartupAppLaunchSequence::beginRun() { return std::make_unique<StartupAppLaunchRun>(); }

void installEntryLaunchServices() {
  InstalledAppEntryServices::set(std::make_shared<EntryServices>());
  InstalledServerClientLaunch::set(std::make_shared<ServerClientServices>());
}

}  // namespace direra
