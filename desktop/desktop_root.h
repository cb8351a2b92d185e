// What the desktop host shows, in the window and in headless scripted runs alike.
#pragma once

#include "platform/ui/widgets/framework.h"

namespace desktop {

// The app's root chain, as the library's entry point hands it to the toolkit once start-up is done.
ui::WidgetRef desktopRootWidget();

}  // namespace desktop
