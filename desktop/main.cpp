// The desktop host: starts the event loop and runs the app library inside a guarded zone, as the phone's host app
// started the engine that called the app's entry point.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "desktop/headless/headless.h"
#include "platform/host/launch_arguments.h"
#include "platform/runtime/event_loop.h"
#include "platform/runtime/future.h"

namespace {

rt::Future<void> startApp() {
  std::puts("Direra desktop host: event loop running; the app library's screens are not wired to a window yet.");
  co_return;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (std::find(args.begin(), args.end(), "--headless") != args.end()) return desktop::runHeadless(args);
  // Read once here; the app library's test mode reads them through host::launchArguments().
  host::setLaunchArguments(host::parseLaunchArguments(std::vector<std::string>(argv + 1, argv + argc)));
  rt::EventLoop loop(std::make_shared<rt::RealClock>());
  int failures = 0;
  rt::runGuarded([] { rt::unawaited(startApp()); },
                 [&failures](std::exception_ptr e) {
                   ++failures;
                   std::fprintf(stderr, "Unhandled Error: %s\n", rt::describeError(e).c_str());
                 });
  loop.run();
  return failures == 0 ? 0 : 1;
}
