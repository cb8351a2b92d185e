#include "desktop/window/run_window.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "desktop/desktop_host.h"
#include "desktop/desktop_root.h"
#include "desktop/window/host_keys.h"
#include "desktop/window/sdl_window.h"
#include "platform/host/binary_messenger.h"
#include "platform/runtime/event_loop.h"
#include "platform/ui/widgets/binding.h"

namespace desktop {

int runWindow(const std::vector<std::string>& args) {
  WindowOptions options;
  try {
    options = parseWindowOptions(args);
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }
  rt::EventLoop loop(std::make_shared<rt::RealClock>());
  ui::WidgetsBinding binding;
  host::DesktopHost desktopHost(host::defaultMessenger());
  std::unique_ptr<SdlWindow> window;
  try {
    window = std::make_unique<SdlWindow>(binding, options, &desktopHost);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "No window: %s\n", e.what());
    return 1;
  }
  window->host().onClose = [&loop] { loop.stop(); };
  window->host().print(hostKeyHelp());
  rt::runGuarded([&] { binding.runApp(desktopRootWidget()); },
                 [](std::exception_ptr e) { std::fprintf(stderr, "Unhandled Error: %s\n", rt::describeError(e).c_str()); });
  loop.run();
  return 0;
}

}  // namespace desktop
