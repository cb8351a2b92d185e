// Launch checks of what old versions left in the boxes: settings stored with a retired record type, the rollout
// switch for ignoring the legacy boxes, and a read of the data the root screen probes.
#pragma once

#include <optional>
#include <string>

#include "platform/boxstore/value.h"
#include "platform/runtime/future.h"

namespace direra {

// Looks for settings whose stored values use a legacy record type and reports them; deletes nothing.
rt::Future<void> checkForSettingsUsingDeprecatedTypes();
// The legacy type the value is or contains ("Month", ...); none when it uses none.
std::optional<std::string> checkValueUsesDeprecatedType(const boxstore::Value& value);
rt::Future<void> setCanIgnoreDeprecatedBoxes(int percent);
// Reads the unread mails and unclaimed referrals; a failure is logged.
void checkHiveBoxContent();

}  // namespace direra
