// The host's lifecycle reports: the app passes through every state between two (resumed, inactive, hidden,
// paused, detached), one at a time, as on the phone.
#pragma once

#include "platform/foundation/app_lifecycle.h"

namespace desktop {

// Moves the app's lifecycle to `state` through the states between. The host's first report of coming up is
// one state; a first report of going down starts from the foreground.
void moveAppLifecycleTo(ui::AppLifecycleState state);

}  // namespace desktop
