// What the window's tests share: SDL event records, a widget that reports the screen data it is built with,
// and a per-channel comparison of two frames.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "platform/ui/painting/image.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/media_query.h"

namespace desktop::testing {

inline SDL_Event keyEvent(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = scancode;
  e.key.keysym.mod = mod;
  return e;
}

inline SDL_Event windowEvent(Uint8 id, int data1 = 0, int data2 = 0, Uint32 windowId = 0) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.windowID = windowId;
  e.window.event = id;
  e.window.data1 = data1;
  e.window.data2 = data2;
  return e;
}

// Reports the screen data of every build into `seen`.
inline ui::WidgetRef mediaRecorder(std::shared_ptr<ui::MediaQueryData> seen) {
  return ui::Builder({.builder = [seen](ui::BuildContext& context) -> ui::WidgetRef {
    *seen = ui::MediaQuery::of(context);
    return ui::SizedBox({});
  }});
}

// The largest difference of one channel between two images of one size; 256 when the sizes differ.
inline int maxChannelDifference(const ui::Image& a, const ui::Image& b) {
  if (a.width() != b.width() || a.height() != b.height()) return 256;
  auto pa = a.toRgba();
  auto pb = b.toRgba();
  int worst = 0;
  for (size_t i = 0; i < pa.size(); ++i) worst = std::max(worst, std::abs(int(pa[i]) - int(pb[i])));
  return worst;
}

}  // namespace desktop::testing
