#include "lib/app/cloud_setup.h"

#include <gtest/gtest.h>

#include "lib/app/process_flags.h"
#include "lib/data/providers/cloud_document_stores.h"
#include "lib/logging/firebase_crashlytics_api.h"
#include "lib/util/test_mode/maestro_test_mode.h"
#include "platform/cloud/cloud_apps.h"
#include "platform/foundation/get_it.h"
#include "test/support/fake_app_config.h"
#include "test/support/fake_async.h"
#include "test/support/fake_cloud_backup.h"
#include "test/support/fake_maestro_launch_arguments.h"

namespace direra {
namespace {

class CloudSetupTest : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  void reset() {
    cloud::CloudApps::instance().resetForTesting();
    resetCloudSetupForTesting();
    setAnonymizedBackupProcessActive(false);
    foundation::getIt.reset();
  }
  void configure(std::string_view prefix) {
    for (const char* key : {"API_KEY", "APP_ID", "PROJECT_ID"}) config.set(std::string(prefix) + key, "x");
  }
  void enterTestMode(std::optional<std::string> emulatorHost) {
    std::map<std::string, std::string, std::less<>> values;
    if (emulatorHost) values[std::string(maestro_args::firestoreEmulatorHost)] = *emulatorHost;
    arguments.set(true, values);
    async.run(initializeMaestroTestStatus());
  }

  rt::testing::FakeAsync async;
  testing::ScopedAppConfig config;
  testing::ScopedFakeCloudBackup backup;
  testing::ScopedMaestroLaunchArguments arguments;
};

TEST_F(CloudSetupTest, BothAppsAnalyticsCrashCollectionAndRemoteConfig) {
  configure(kMainCloudAppConfigPrefix);
  configure(kSecureCloudAppConfigPrefix);
  async.run(initializeFirebaseServicesIfMobileApp());
  auto& apps = cloud::CloudApps::instance();
  EXPECT_TRUE(isFirebaseInitialized());
  EXPECT_TRUE(apps.hasApp(std::string(kSecureCloudAppName)));
  EXPECT_TRUE(apps.analyticsCollectionEnabled());
  EXPECT_TRUE(apps.crashCollectionEnabled());
  EXPECT_EQ(apps.crashCustomKeys().at("releaseMode"), "true");
  EXPECT_EQ(apps.remoteConfigSettings().fetchTimeoutSeconds, 10);
  EXPECT_EQ(apps.remoteConfigSettings().minimumFetchIntervalSeconds, 43200);
  EXPECT_TRUE(foundation::getIt.isRegistered<FirebaseCrashlyticsAPI>());
}

TEST_F(CloudSetupTest, AFailedSecureAppStaysUnavailableAndIsTriedAgain) {
  configure(kMainCloudAppConfigPrefix);
  async.run(initializeFirebaseServicesIfMobileApp());
  EXPECT_TRUE(isFirebaseInitialized());
  EXPECT_FALSE(isSecureFirebaseAppInitialized());
  ASSERT_EQ(backup->exceptions.size(), 1u);
  EXPECT_EQ(backup->exceptions[0].context, "app init");

  configure(kSecureCloudAppConfigPrefix);
  initSecureFirebaseApp();
  EXPECT_TRUE(isSecureFirebaseAppInitialized());
}

TEST_F(CloudSetupTest, NothingStartsWhileAnAnonymisedBackupIsLoadedAndOneStoreServesBoth) {
  configure(kMainCloudAppConfigPrefix);
  setAnonymizedBackupProcessActive(true);
  async.run(initializeFirebaseServicesIfMobileApp());
  EXPECT_FALSE(isFirebaseInitialized());
  EXPECT_EQ(firestoreInstance(), getSecureFirestore());
  EXPECT_NE(firestoreInstance(), cloudDocumentStore(CloudProject::main));
}

TEST_F(CloudSetupTest, TheTestModeIsolatesBothStoresOrRefusesToStart) {
  auto main = cloudDocumentStore(CloudProject::main);
  auto secure = cloudDocumentStore(CloudProject::secure);
  enterTestMode(std::nullopt);
  applyMaestroFirestoreEmulator();  // no argument: production stays
  EXPECT_EQ(cloudDocumentStore(CloudProject::main), main);

  enterTestMode("localhost:8080");
  applyMaestroFirestoreEmulator();
  EXPECT_NE(cloudDocumentStore(CloudProject::main), main);
  EXPECT_NE(cloudDocumentStore(CloudProject::secure), secure);
  EXPECT_NE(cloudDocumentStore(CloudProject::main), cloudDocumentStore(CloudProject::secure));

  for (const char* bad : {"localhost", "localhost:80a", "[::1]:"}) {
    enterTestMode(bad);
    try {
      applyMaestroFirestoreEmulator();
      ADD_FAILURE() << bad << " was accepted";
    } catch (const MaestroIsolationException& e) {
      std::string text = e.what();
      EXPECT_TRUE(text.starts_with(std::string("maestroFirestoreEmulatorHost=\"") + bad + "\"")) << text;
      EXPECT_NE(text.find("not host:port"), std::string::npos) << text;
    }
  }

  enterTestMode("localhost:8080");
  arguments.source->fails = true;
  EXPECT_THROW(applyMaestroFirestoreEmulator(), MaestroIsolationException);
  // The refusal reaches the caller of the whole set-up; other failures do not.
  configure(kMainCloudAppConfigPrefix);
  EXPECT_THROW(async.run(initializeFirebaseServicesIfMobileApp()), MaestroIsolationException);
}

}  // namespace
}  // namespace direra
