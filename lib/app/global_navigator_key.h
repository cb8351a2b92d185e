// The app's one navigator key, held in the service locator: the app shell's navigator takes it, and code outside
// the tree (restarts, notification taps) reaches the navigator through it.
#pragma once

#include <memory>

#include "platform/runtime/future.h"
#include "platform/ui/widgets/framework.h"
#include "platform/ui/widgets/navigator.h"

namespace direra {

using GlobalNavigatorKey = ui::GlobalKey<ui::NavigatorState>;

// A new key replaces the registered one (the old one is unregistered first).
rt::Future<void> initGlobalNavigatorKey();
// The registered key; null when there is none.
std::shared_ptr<GlobalNavigatorKey> globalNavigatorKey();
// The registered key's context while it is mounted; null otherwise.
ui::BuildContext* globalNavigatorContext();

}  // namespace direra
