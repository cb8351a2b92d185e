// What the desktop host shows, in the window and in headless scripted runs alike.
#pragma once

#include "platform/ui/widgets/framework.h"

namespace desktop {

// The app's root widget; until start-up is wired, a placeholder screen that names the app and the host's keys.
ui::WidgetRef desktopRootWidget();

}  // namespace desktop
