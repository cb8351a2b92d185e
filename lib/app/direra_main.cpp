#include "lib/app/direra_main.h"

#include <mutex>

#include "lib/app/app_launch_sequence.h"
#include "lib/app/app_root.h"
#include "lib/app/cloud_setup.h"
#include "lib/app/error_reporting_setup.h"
#include "lib/app/process_flags.h"
#include "lib/app/startup/app_init_step_recorder.h"
#include "lib/app/startup/launch_diagnostics.h"
#include "lib/app/startup/launch_sequence.h"
#include "lib/app/startup/local_stores_gate.h"
#include "lib/config/app_config.h"
#include "lib/controller/settings/settings_sources.h"
#include "lib/data/hive/hive_corruption.h"
#include "lib/data/hive/hive_initializer.h"
#include "lib/data/hive/settings_hive_data_sources.h"
#include "lib/data/providers/cloud_document_stores.h"
#include "lib/data/sql/neighbours/preferences_store.h"
#include "lib/logging/log.h"
#include "lib/model/settings/direra_settings_manager.h"
#include "lib/server/event_log/rizizerodado_event_log.h"
#include "lib/server/neighbours/server_settings.h"
#include "lib/util/performance_tracer.h"
#include "lib/util/test_mode/maestro_test_mode.h"
#include "lib/util/ui/maestro_frame_hooks.h"
#include "platform/cloud/cloud_apps.h"
#include "platform/cloud/error_reporting.h"
#include "platform/foundation/get_it.h"
#include "platform/host/launch_arguments.h"
#include "platform/host/native_splash.h"
#include "platform/os/path_provider.h"
#include "platform/os/user_defaults.h"
#include "platform/ui/svg/svg_picture_cache.h"
#include "platform/ui/widgets/binding.h"

namespace direra {

namespace {

constexpr rt::Duration kInitializationTimeout = rt::Duration::seconds(30);
constexpr size_t kVectorImageCacheSize = 500;

// ---- the machine's stores ----

class SuitePreferencesStore final : public PreferencesStore {
 public:
  explicit SuitePreferencesStore(std::shared_ptr<os::UserDefaults> defaults) : _defaults(std::move(defaults)) {}
  rt::Future<std::shared_ptr<os::UserDefaults>> getInstance() override {
    return rt::Future<std::shared_ptr<os::UserDefaults>>::value(_defaults);
  }

 private:
  std::shared_ptr<os::UserDefaults> _defaults;
};

// The test server first, then the debug menu's address, then (empty) the configured API host.
class MaestroFirstServerSettings final : public ServerSettings {
 public:
  explicit MaestroFirstServerSettings(std::shared_ptr<ServerSettings> inner) : _inner(std::move(inner)) {}
  int serverRequestConcurrency() override { return _inner->serverRequestConcurrency(); }
  std::string debugCustomServerUrl() override {
    if (auto url = getMaestroServerUrl(); url && !url->empty()) return *url;
    return _inner->debugCustomServerUrl();
  }
  std::vector<std::string> disableBigQueryLogging() override { return _inner->disableBigQueryLogging(); }

 private:
  std::shared_ptr<ServerSettings> _inner;
};

// ---- the account id the logs carry ----

struct AccountIdSnapshot {
  std::mutex mutex;
  std::shared_ptr<const std::string> id;
  std::shared_ptr<SettingsKeysListenable> listenable;
  foundation::ListenerId listener = 0;
};

AccountIdSnapshot& snapshot() {
  static auto* s = new AccountIdSnapshot;  // read by log calls from any thread until the process ends
  return *s;
}

// ---- the body ----

std::filesystem::path environmentFileFor(const DireraMainOptions& options) {
  if (auto arguments = host::launchArguments()) {
    if (auto file = arguments->value(kEnvironmentFileArgument); file && !file->empty()) return *file;
  }
  return options.environmentFile;
}

void ensureToolkitBinding() {
  if (!ui::WidgetsBinding::instance()) throw std::logic_error("the host started the app before the toolkit's binding");
}

rt::Future<void> body(DireraMainOptions options, std::shared_ptr<PerformanceTimer> timer,
                      rt::Completer<std::exception_ptr> done) {
  ensureToolkitBinding();
  ui::svg::SvgPictureCache::instance().setMaximumSize(kVectorImageCacheSize);
  auto attach = waitForUiAttach();
  if (co_await attach) timer = PerformanceTimer::start("app_init");
  InstalledAppLaunchSequence::get()->markLaunchStarted();
  host::NativeSplash::instance().preserve();
  loadEnvironmentFile(environmentFileFor(options));
  installMachineStores(options.dataDirectory);
  auto anonymized = initializeAnonymizedBackupProcessStatus();
  co_await anonymized;
  initializeSentry();
  auto testStatus = initializeMaestroTestStatus();
  co_await testStatus;
  restoreMaestroLogcatDebugPrint();
  installMaestroRenderErrorSink();
  installMaestroFrameTimingSink();
  installMaestroRenderGeometrySink();
  applyMaestroAnimationFastForward();
  if (shouldMaestroSkipSplash()) host::NativeSplash::instance().remove();
  auto cloud = initializeFirebaseServicesIfMobileApp();
  co_await cloud;
  auto run = runDireraApp(timer);
  co_await run;
  if (!done.isCompleted()) done.complete(nullptr);
}

}  // namespace

rt::Future<bool> waitForUiAttach() { return rt::Future<bool>::value(false); }

void loadEnvironmentFile(const std::filesystem::path& file) {
  auto config = std::make_shared<EnvironmentConfig>(EnvironmentConfig::fromFile(file));
  const std::string createdBy = "; ./dev creates it (./dev run or ./dev test)";
  if (!config->problems().empty() && config->problems().front().line == 0) {
    throw std::runtime_error("The environment file " + file.string() + " cannot be read" + createdBy);
  }
  if (config->size() == 0) throw std::runtime_error("The environment file " + file.string() + " is empty" + createdBy);
  for (const auto& problem : config->problems()) {
    // The reason names the line and key, never a value.
    Logger::w(file.filename().string() + " line " + std::to_string(problem.line) + ": " + problem.reason, "Main");
  }
  InstalledAppConfig::set(std::move(config));
}

void installMachineStores(const std::filesystem::path& dataDirectory) {
  os::setPathProvider(std::make_shared<os::DirectoryPathProvider>(dataDirectory));
  auto library = dataDirectory / "Library";
  InstalledPreferencesStore::set(std::make_shared<SuitePreferencesStore>(
      os::UserDefaults::suite(library / "Preferences", os::UserDefaults::standardSuiteName)));
  installSettingsSources();
  installSettingsHiveDataSources();
  installHiveMetadataHooks();
  installMaestroTestModeSources();
  installHiveInitializerAccess();
  InstalledServerSettings::set(std::make_shared<MaestroFirstServerSettings>(InstalledServerSettings::get()));
  installRizizerodadoServerEventLog();
  installLaunchSequenceServices();
  installEntryLaunchServices();
  openLocalCloudDocumentStores(library / "CloudStores");
  startAccountIdSnapshot();
}

void refreshAccountIdSnapshot() {
  std::shared_ptr<const std::string> id;
  try {
    if (auto value = direraSettingsManager().getSettingFromHiveOrNullIfBoxClosed<std::string>(DireraSettingType::accountId)) {
      id = std::make_shared<const std::string>(*value);
    }
  } catch (...) {
    // Unreadable: the logs carry none until the next refresh.
  }
  auto& s = snapshot();
  std::lock_guard lock(s.mutex);
  s.id = std::move(id);
}

void startAccountIdSnapshot() {
  auto& s = snapshot();
  Logger::setAccountIdReader([]() -> std::optional<std::string> {
    auto& s = snapshot();
    std::lock_guard lock(s.mutex);
    if (!s.id) return std::nullopt;
    return *s.id;
  });
  {
    std::lock_guard lock(s.mutex);
    if (s.listenable) s.listenable->removeListener(s.listener);
    s.listenable = direraSettingsManager().getSettingValueListenable({DireraSettingType::accountId});
    s.listener = s.listenable->addListener(refreshAccountIdSnapshot);
  }
  refreshAccountIdSnapshot();
  HiveInitializer::instance()->openCompleted().onSettled([](const rt::Future<void>&) { refreshAccountIdSnapshot(); });
}

rt::Future<void> runDireraApp(std::shared_ptr<PerformanceTimer> timer) {
  std::shared_ptr<AppLaunchRun> run = InstalledAppLaunchSequence::get()->beginRun();
  try {
    auto bringUp = run->bringUpHiveBeforeApp();
    co_await bringUp;
  } catch (...) {
    run->setInitError(std::current_exception());
    Logger::e(std::current_exception(), "Failed to bring hive up before app", "App Init");
  }
  auto timedOut = std::make_shared<bool>(false);
  try {
    // The initialisation keeps running past the time-out; only the wait for it ends.
    auto initialize = run->initializeBeforeApp().timeout(kInitializationTimeout, [timedOut] {
      *timedOut = true;
      return rt::Future<void>::value();
    });
    co_await initialize;
  } catch (const MaestroIsolationException&) {
    run->setInitError(std::current_exception());
    Logger::e(std::current_exception(), "Failed to initialize", "App Init");
    throw;
  } catch (...) {
    run->setInitError(std::current_exception());
    Logger::e(std::current_exception(), "Failed to initialize", "App Init");
  }
  if (*timedOut) {
    run->setOverallTimedOut();
    Logger::e(std::make_exception_ptr(rt::TimeoutException(kInitializationTimeout, "Initialization timed out")),
              "Initialization timed out", "App Init", vexa::StackTrace::current());
  }
  run->finish();
  Logger::d("Initialization finished, building app now...", "App");
  timer->end();

  bool initializationFailed = *timedOut || run->hasInitError();
  bool animated = shouldShowAnimatedStartupSplash(initializationFailed, hiveRebuildScreenWasShown());
  auto splashTimer = PerformanceTimer::start(animated ? "app_splash_treatment" : "app_splash_control");
  auto* binding = ui::WidgetsBinding::instance();
  // The animated splash comes with the root screens; until then its branch shows the plain root and ends its
  // timer after the first frame, as the splash's end would.
  binding->runApp(buildDireraAppRoot());
  if (animated) {
    binding->addFirstFrameCallback([splashTimer] {
      if (auto* b = ui::WidgetsBinding::instance()) b->addPostFrameCallback([splashTimer](rt::Duration) { splashTimer->end(); });
    });
  } else {
    binding->addFirstFrameCallback([splashTimer] { splashTimer->end(); });
  }
  auto report = run->maybeLogAppInitReport(timer->elapsed());
  // The run lives until its report is sent.
  report.onSettled([run](const rt::Future<void>&) {});
}

rt::Future<std::exception_ptr> direraMain(DireraMainOptions options) {
  auto timer = PerformanceTimer::start("app_init");
  rt::Completer<std::exception_ptr> done;
  rt::runGuarded(
      [&] {
        // Not awaited: an error that ends the body reaches the handler below.
        rt::unawaited(body(std::move(options), timer, done));
      },
      [done](std::exception_ptr error) {
        Logger::e(error, rt::describeError(error), "Unhandled Error", vexa::StackTrace::current());
        try {
          cloud::ErrorReporting::instance().captureException(error, std::nullopt);
        } catch (...) {
          // The reporter failing must not take the app down with it.
        }
        if (!done.isCompleted()) done.complete(error);
      });
  return done.future();
}

void resetDireraMainForTesting() {
  auto& s = snapshot();
  {
    std::lock_guard lock(s.mutex);
    if (s.listenable) s.listenable->removeListener(s.listener);
    s.listenable.reset();
    s.id.reset();
  }
  Logger::setAccountIdReader(nullptr);
}

void resetAppProcessForTesting() {
  resetDireraMainForTesting();
  resetLaunchSequenceForTesting();
  resetLocalStoresGateForTesting();
  AppInitStepRecorder::clearCurrentForTesting();
  resetMaestroTestStatusForTesting();
  resetCloudSetupForTesting();
  setAnonymizedBackupProcessActive(false);
  cloud::CloudApps::instance().resetForTesting();
  cloud::ErrorReporting::instance().clear();
  InstalledPerformanceTracer::set(nullptr);
  host::NativeSplash::instance().resetForTesting();
  foundation::getIt.reset();
  direraSettingsManager().clearSettingsCache();
  setHiveBoxStoreForTesting(nullptr);
  HiveInitializer::reset();
  InstalledAppConfig::set(nullptr);
  InstalledPreferencesStore::set(nullptr);
  os::setPathProvider(nullptr);
  setCloudDocumentStore(CloudProject::main, nullptr);
  setCloudDocumentStore(CloudProject::secure, nullptr);
}

}  // namespace direra
