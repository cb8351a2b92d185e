#include "desktop/desktop_root.h"

#include "platform/ui/widgets/app.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/text.h"

namespace desktop {

ui::WidgetRef desktopRootWidget() {
  using namespace ui;
  return App({.home = Center({.child = Text("Direra")})});
}

}  // namespace desktop
