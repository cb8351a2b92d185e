// The user's join facts and the build numbers: which build the user joined with and which ran last (start-up
// steps), the join day and hour and the one-time yellow beak (the user-state sync), and the app's version and
// build number as the platform's package information reports them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "lib/server/neighbours/build_number.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/future.h"

namespace direra {

// ---- Package information ----

std::optional<std::string> packageInfoBuildNumberIfMobileApp();
std::optional<std::string> packageInfoVersionIfMobileApp();
// The build number, or none when reading the package information fails.
std::optional<std::string> packageInfoBuildNumberSafely();
std::optional<std::string> getRawCurrentBuildNumber();
// "Direra v<version> (<build>)"; "Direra web" when either is absent.
std::string getDireraVersion();

// ---- Build numbers ----
// getCachedCurrentBuildNumber() (the settings' currentBuildNum) is the BuildNumberSource the settings install.

// The cached current build number as a whole number; 0 when it is not one.
int64_t getCachedCurrentBuildNumberInt();
std::string getJoinBuildNumString();
// The join build number as a whole number; 0 when it is not one.
int64_t getJoinBuildNum();
// Start-up step: stores the running build number when it differs from the cached one (the save runs on).
rt::Future<void> maybeSaveCurrentBuildNum();
// Start-up step: stores the running build number as the join build number when none is stored yet.
rt::Future<void> maybeSaveJoinBuildNum();

// ---- The user-state sync ----

// Local 2024-03-21 00:00: a missing join date found after this is logged.
rt::DateTime fallbackDateLoggingCutoff();

// Starts the join-date save, the yellow beak, the referral data update and the pet evolution backfill, and
// waits for none of them.
void syncUserState();
// When no join date is stored: the pet's birth date (or now) as the join day and hour.
rt::Future<void> maybeSaveJoinDate();
// Once a pet has grown past baby: grants the item "beak-color-yellow" once.
rt::Future<void> maybeGiveYellowBeakItem();

inline constexpr const char* kYellowBeakItemId = "beak-color-yellow";

}  // namespace direra
