// The cloud services' start-up: the main app and the "secure" app of cloud backup (options from
// configuration), analytics, crash collection, remote config's fetch settings and the crash reporter's
// registration; the test mode's isolation of the document stores; and the document-store accessors every cloud
// feature uses.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/cloud/document_store.h"
#include "platform/runtime/future.h"

namespace direra {

// The secure app's name.
inline constexpr std::string_view kSecureCloudAppName = "secure";
// Configuration key prefixes of the two apps' options: PREFIX + "API_KEY", "APP_ID", "MESSAGING_SENDER_ID",
// "PROJECT_ID", "AUTH_DOMAIN", "DATABASE_URL", "STORAGE_BUCKET".
inline constexpr std::string_view kMainCloudAppConfigPrefix = "FIREBASE_";
inline constexpr std::string_view kSecureCloudAppConfigPrefix = "SECURE_FIREBASE_";

// Does nothing while an anonymised backup is loaded. A MaestroIsolationException is thrown on; any other
// failure is logged and start-up goes on.
rt::Future<void> initializeFirebaseServicesIfMobileApp();
// Once per process: the secure app. A failure goes to the cloud-backup exception log and leaves it unmade, so
// the next call tries again.
void initSecureFirebaseApp();
bool isSecureFirebaseAppInitialized();
// Under the test mode, points both document stores at an isolated store in memory; refuses (throws
// MaestroIsolationException) when the emulator argument is unreadable or not host:port.
void applyMaestroFirestoreEmulator();
// At least one app exists.
bool isFirebaseInitialized();
// Start-up step: the crash reporter's user is the account id.
rt::Future<void> initializeFirebaseCrashlyticsIdentifierIfMobileApp();

// The main store; while an anonymised backup is loaded, one store in memory kept for the process.
std::shared_ptr<cloud::DocumentStore> firestoreInstance();
// The secure app's store; the same store in memory while an anonymised backup is loaded.
std::shared_ptr<cloud::DocumentStore> getSecureFirestore();

// A fresh process (tests).
void resetCloudSetupForTesting();

}  // namespace direra
