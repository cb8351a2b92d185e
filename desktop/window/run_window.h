// The desktop host's windowed run: the app's root in a window until the window is closed.
#pragma once

#include <string>
#include <vector>

namespace desktop {

// Opens the window with the options in `args` (see window_options.h), shows desktopRootWidget() and runs the
// event loop until the window closes. Returns the process's exit code: 0 when closed, 2 for bad options, 1
// when no window could be opened.
int runWindow(const std::vector<std::string>& args);

}  // namespace desktop
