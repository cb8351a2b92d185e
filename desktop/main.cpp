// The desktop host: shows the app in a window (or runs a script without one), as the phone's host app started
// the engine that called the app's entry point.
#include <algorithm>
#include <string>
#include <vector>

#include "desktop/headless/headless.h"
#include "desktop/window/run_window.h"
#include "platform/host/launch_arguments.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (std::find(args.begin(), args.end(), "--headless") != args.end()) return desktop::runHeadless(args);
  // Read once here; the app library's test mode reads them through host::launchArguments().
  host::setLaunchArguments(host::parseLaunchArguments(args));
  return desktop::runWindow(args);
}
