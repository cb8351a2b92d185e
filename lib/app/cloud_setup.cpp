#include "lib/app/cloud_setup.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "lib/app/process_flags.h"
#include "lib/config/app_config.h"
#include "lib/data/providers/cloud_document_stores.h"
#include "lib/logging/firebase_crashlytics_api.h"
#include "lib/logging/log.h"
#include "lib/server/neighbours/account_id.h"
#include "lib/server/neighbours/cloud_backup.h"
#include "lib/util/get_it.h"
#include "lib/util/test_mode/maestro_test_mode.h"
#include "platform/cloud/cloud_apps.h"
#include "platform/cloud/crash_reporter.h"
#include "platform/ui/widgets/framework.h"

namespace direra {

namespace {

std::atomic<bool> gSecureAppInitialized{false};
std::atomic<bool> gEmulatorApplied{false};
std::mutex gAnonymizedStoreMutex;
std::shared_ptr<cloud::DocumentStore> gAnonymizedStore;

cloud::CloudAppOptions optionsFromConfig(std::string_view prefix) {
  auto value = [&](std::string_view key) { return appConfigValue(std::string(prefix) + std::string(key)).value_or(""); };
  return {.apiKey = value("API_KEY"),
          .appId = value("APP_ID"),
          .messagingSenderId = value("MESSAGING_SENDER_ID"),
          .projectId = value("PROJECT_ID"),
          .authDomain = value("AUTH_DOMAIN"),
          .databaseUrl = value("DATABASE_URL"),
          .storageBucket = value("STORAGE_BUCKET")};
}

std::shared_ptr<cloud::DocumentStore> anonymizedStore() {
  std::lock_guard lock(gAnonymizedStoreMutex);
  if (!gAnonymizedStore) gAnonymizedStore = cloud::DocumentStore::inMemory();
  return gAnonymizedStore;
}

void consoleLine(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

[[noreturn]] void refuse(const std::string& consoleText, const std::string& message) {
  consoleLine(consoleText);
  throw MaestroIsolationException(message);
}

// Local persistence off: an emulator run leaves nothing on disk. This stand-in's emulator is a store in memory.
void isolateFirestoreInstance(CloudProject project) { setCloudDocumentStore(project, nullptr); }

void initializeFirebaseServices() {
  auto& apps = cloud::CloudApps::instance();
  apps.initializeApp(cloud::CloudApps::kDefaultAppName, optionsFromConfig(kMainCloudAppConfigPrefix));
  initSecureFirebaseApp();
  // The build-time local-stack switch is off: applyLocalStack has no effect.
  applyMaestroFirestoreEmulator();
  std::string accountId = getAccountIdSafely();
  apps.setAnalyticsUserId(accountId.empty() ? std::nullopt : std::optional(accountId));
  apps.setAnalyticsCollectionEnabled(true);
  apps.setCrashCollectionEnabled(true);
  if (!isInMaestroTestSync()) {
    auto previous = std::make_shared<ui::FrameworkErrorHandler>();
    *previous = ui::setFrameworkErrorHandler([previous](std::exception_ptr error, const std::string& context) {
      try {
        cloud::CrashReporter::instance().recordError(error, std::nullopt, {.reason = context});
      } catch (...) {
      }
      if (*previous) (*previous)(error, context);
    });
  }
  apps.setCrashCustomKey("releaseMode", "true");
  apps.setRemoteConfigSettings({.fetchTimeoutSeconds = 10, .minimumFetchIntervalSeconds = 43200});
  if (!getIt.isRegistered<FirebaseCrashlyticsAPI>()) {
    getIt.registerSingleton(FirebaseCrashlyticsAPI::boundTo(cloud::CrashReporter::instance()));
  }
}

}  // namespace

rt::Future<void> initializeFirebaseServicesIfMobileApp() {
  if (isAnonymizedBackupProcessActive()) co_return;
  try {
    initializeFirebaseServices();
  } catch (const MaestroIsolationException&) {
    throw;
  } catch (...) {
    Logger::e(std::current_exception(), "Failed to initialize firebase services", "Firebase", vexa::StackTrace::current());
  }
}

void initSecureFirebaseApp() {
  if (gSecureAppInitialized) return;
  try {
    cloud::CloudApps::instance().initializeApp(std::string(kSecureCloudAppName), optionsFromConfig(kSecureCloudAppConfigPrefix));
    gSecureAppInitialized = true;
  } catch (...) {
    InstalledCloudBackup::get()->logCloudBackupException(std::current_exception(), "app init", vexa::StackTrace::current(),
                                                         "Failed to initialize the secure cloud app");
  }
}

bool isSecureFirebaseAppInitialized() { return gSecureAppInitialized; }

void applyMaestroFirestoreEmulator() {
  if (!isInMaestroTestSync()) return;
  std::optional<std::string> argument;
  try {
    argument = InstalledMaestroLaunchArgumentsSource::get()->read().value(maestro_args::firestoreEmulatorHost);
  } catch (...) {
    refuse("MAESTRO_ARG maestroFirestoreEmulatorHost could not be read — refusing to continue on PRODUCTION Firestore.",
           "maestroFirestoreEmulatorHost could not be read, so a run that asked for the emulator cannot be told from one "
           "that did not. Refusing to start with client Firestore pointed at production.");
  }
  if (!argument || argument->empty()) return;
  const std::string& text = *argument;
  auto colon = text.rfind(':');
  std::optional<int> port;
  if (colon != std::string::npos) {
    std::string portText = text.substr(colon + 1);
    try {
      size_t used = 0;
      int value = std::stoi(portText, &used);
      if (used == portText.size()) port = value;
    } catch (...) {
    }
  }
  if (!port) {
    std::string problem = "maestroFirestoreEmulatorHost=\"" + text +
                          "\" is not host:port; refusing to start with client Firestore pointed at production.";
    refuse("MAESTRO_ARG " + problem, problem);
  }
  std::string host = text.substr(0, colon);
  try {
    isolateFirestoreInstance(CloudProject::main);
    isolateFirestoreInstance(CloudProject::secure);
  } catch (...) {
    std::string problem = "Could not point Firestore at the emulator " + host + ":" + std::to_string(*port) + ": " +
                          rt::describeError(std::current_exception()) +
                          "; refusing to start with client Firestore pointed at production.";
    refuse("MAESTRO_ARG " + problem, problem);
  }
  gEmulatorApplied = true;
  consoleLine("MAESTRO_ARG Firestore emulator " + host + ":" + std::to_string(*port) +
              " applied to both apps with a memory-only cache.");
}

bool isFirebaseInitialized() { return !cloud::CloudApps::instance().appNames().empty(); }

rt::Future<void> initializeFirebaseCrashlyticsIdentifierIfMobileApp() {
  if (!isFirebaseInitialized()) co_return;
  try {
    cloud::CloudApps::instance().setCrashUserIdentifier(getAccountId());
  } catch (...) {
    Logger::e(std::current_exception(), "Failed to initialize firebase crashlytics services", "Firebase Crashlytics");
  }
}

std::shared_ptr<cloud::DocumentStore> firestoreInstance() {
  if (isAnonymizedBackupProcessActive()) return anonymizedStore();
  return cloudDocumentStore(CloudProject::main);
}

std::shared_ptr<cloud::DocumentStore> getSecureFirestore() {
  if (isAnonymizedBackupProcessActive()) return anonymizedStore();
  return cloudDocumentStore(CloudProject::secure);
}

void resetCloudSetupForTesting() {
  gSecureAppInitialized = false;
  gEmulatorApplied = false;
  std::lock_guard lock(gAnonymizedStoreMutex);
  gAnonymizedStore.reset();
}

}  // namespace direra
