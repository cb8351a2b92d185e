// Settings recovery: a user whose settings were lost while the records survived (a pet and day records exist,
// but the join date is after the oldest day) is sent to a recovery screen instead of onboarding, and the repair
// writes back the settings that can be derived from the records.
#pragma once

namespace direra {

bool isUserInSettingRecoveryMode();
// Needs a pet (the recovery screen is only shown when one exists); the settings writes are not awaited.
void recoverUserSettingData();

}  // namespace direra
