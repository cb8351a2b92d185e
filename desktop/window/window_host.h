// What the desktop window does, without its display: it turns SDL's events into the toolkit's (pointers,
// scroll signals, keys, input-method text), answers the host keys, keeps the app's screen data in step with the
// window's size, reports focus and minimising as lifecycle states, and rasterises each frame the binding draws.
// The SDL window feeds it events and shows its frames; tests feed it events directly.
#pragma once

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "desktop/window/event_translation.h"
#include "desktop/window/frame_raster.h"
#include "desktop/window/window_options.h"
#include "platform/foundation/app_lifecycle.h"
#include "platform/ui/widgets/binding.h"

namespace host {
class DesktopHost;
}

namespace desktop {

class WindowHost {
 public:
  struct Options {
    // Window units (SDL's window coordinates) per logical point.
    int scale = 1;
    // Drawable pixels per window unit: above 1 on a high-density display.
    double drawableRatio = 1;
    ui::Size logicalSize = kPhoneSize;
    ui::EdgeInsets viewPadding = WindowOptions{}.viewPadding;
    std::filesystem::path screenshotDir = WindowOptions{}.screenshotDir;
    // Told when the shortest side changes; none: nobody is told.
    host::DesktopHost* desktopHost = nullptr;
  };

  // Gives `binding` the window's screen data and rasterises every frame it draws from now on.
  WindowHost(ui::WidgetsBinding& binding, Options options);
  ~WindowHost();
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // One SDL event. Window events of size, focus, minimising and closing change the screen data and lifecycle.
  void handleEvent(const SDL_Event& event);
  // Starts or stops text input as a text-input client comes and goes, and moves the input method's window to
  // its caret. Called after events and frames.
  void syncTextInput();
  // Before a size change is handled: the drawable's pixels per window unit may change with it.
  void setDrawableRatio(double ratio) { _options.drawableRatio = ratio > 0 ? ratio : 1; }

  double devicePixelRatio() const { return _options.scale * _options.drawableRatio; }
  ui::Size logicalSize() const { return _options.logicalSize; }
  int scale() const { return _options.scale; }
  bool closed() const { return _closed; }
  // The last frame, at device pixels.
  const FrameRaster& frame() const { return _raster; }
  // Writes the current frame as a time-stamped PNG in the screenshot folder (made when missing); returns its path.
  std::filesystem::path takeScreenshot();

  // What the window does with SDL; unset in tests that do not need it.
  std::function<void()> onFrame;  // frame() holds a new frame: show it
  std::function<void(bool active)> onTextInputActive;
  std::function<void(SDL_Rect caretInWindowUnits)> onTextInputRect;
  std::function<void()> onClose;  // the window is to close; the leaving states were sent
  std::function<void(const std::string& line)> print = [](const std::string& line) { std::puts(line.c_str()), std::fflush(stdout); };

 private:
  void handleKey(const SDL_KeyboardEvent& key);
  void handleWindowEvent(const SDL_WindowEvent& window);
  void resize(int windowWidth, int windowHeight);
  void rasterizeFrame();
  void dispatchPointers(const SDL_Event& event);
  void moveLifecycleTo(ui::AppLifecycleState state);
  void close();

  ui::WidgetsBinding& _binding;
  Options _options;
  PointerTranslator _pointers;
  FrameRaster _raster;
  SDL_Keymod _modifiers = KMOD_NONE;
  bool _minimized = false;
  bool _closed = false;
  bool _textInputActive = false;
  std::optional<SDL_Rect> _textInputRect;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// The screen data a window of this size and scale gives the app, keeping the other settings of `base`.
ui::MediaQueryData windowMediaData(const ui::MediaQueryData& base, ui::Size logicalSize, double devicePixelRatio,
                                   const ui::EdgeInsets& viewPadding);

}  // namespace desktop
