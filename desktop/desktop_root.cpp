#include "desktop/desktop_root.h"

#include "desktop/window/host_keys.h"
#include "platform/ui/widgets/app.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/scaffold.h"
#include "platform/ui/widgets/text.h"

namespace desktop {

ui::WidgetRef desktopRootWidget() {
  using namespace ui;
  Widgets keys;
  for (const auto& key : hostKeys()) {
    keys.push_back(Row({.spacing = 12,
                        .children = {SizedBox({.width = 40, .child = Text(key.logicalKey, {.style = {.fontWeight = FontWeight::w600}})}),
                                     Text(key.what)}}));
  }
  keys.push_back(Row({.spacing = 12,
                      .children = {SizedBox({.width = 40, .child = Text("Esc", {.style = {.fontWeight = FontWeight::w600}})}),
                                   Text("back (also Alt+Left)")}}));
  return App({.darkTheme = ThemeData::dark(),
              .home = Scaffold({.body = SafeArea({.child = Padding({
                                                      .padding = EdgeInsets::all(24),
                                                      .child = Column({
                                                          .crossAxisAlignment = CrossAxisAlignment::start,
                                                          .spacing = 8,
                                                          .children = {
                                                              Text("Direra", {.style = {.fontSize = 34, .fontWeight = FontWeight::w700}}),
                                                              Text("start-up is not wired yet", {.style = {.fontSize = 17}}),
                                                              SizedBox({.height = 24}),
                                                              Text("Keys", {.style = {.fontSize = 17, .fontWeight = FontWeight::w600}}),
                                                              Column({.crossAxisAlignment = CrossAxisAlignment::start,
                                                                      .spacing = 6,
                                                                      .children = std::move(keys)}),
                                                          },
                                                      }),
                                                  })})})});
}

}  // namespace desktop
