// The device state the app keeps in its settings: whether the device is in battery-save mode.
#pragma once

#include "platform/runtime/future.h"

namespace direra {

// Reads the OS's power-saving state and stores it in the setting isBatteryInSaveMode (written only when it
// changed). Never fails: an error is logged ("Error updating battery status", tag "Battery").
rt::Future<void> maybeCheckAndUpdateBatterySaveStatusFlag();

}  // namespace direra
