#include "desktop/desktop_root.h"

#include "lib/app/app_root.h"

namespace desktop {

ui::WidgetRef desktopRootWidget() { return direra::buildDireraAppRoot(); }

}  // namespace desktop
