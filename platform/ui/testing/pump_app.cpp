#include "platform/ui/testing/widget_tester.h"

namespace ui::testing {

void WidgetTester::pumpApp(WidgetRef home, AppOptions options) {
  MediaQueryData screen = _binding->platformData();
  if (options.size) screen.size = *options.size;
  if (options.platformBrightness) screen.platformBrightness = *options.platformBrightness;
  if (!(screen == _binding->platformData())) _binding->setPlatformData(screen);
  if (home) options.app.home = std::move(home);
  pumpWidget(App(std::move(options.app)));
}

}  // namespace ui::testing
