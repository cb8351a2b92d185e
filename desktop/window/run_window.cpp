#include "desktop/window/run_window.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "desktop/desktop_host.h"
#include "desktop/app_start.h"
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
  int exitCode = 0;
  // The launch screen shows until the app's root is up; a start-up that stops closes the window.
  startApp().onSettled([&](const rt::Future<std::exception_ptr>& started) {
    if (auto error = started.get()) {
      std::fprintf(stderr, "Start-up stopped: %s\n", rt::describeError(error).c_str());
      exitCode = 1;
      loop.stop();
    }
  });
  loop.run();
  return exitCode;
}

}  // namespace desktop
