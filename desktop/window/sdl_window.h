// The desktop window: an SDL2 window of the phone's logical size at a whole scale, whose renderer shows the
// frames the window host rasterises (uploaded to one streaming texture), and whose event queue is the event
// loop's host event source: input wakes the loop at once, a post from another thread pushes a wake event, and
// an idle window sleeps in SDL's wait.
#pragma once

#include <SDL.h>

#include <memory>

#include "desktop/window/window_host.h"
#include "desktop/window/window_options.h"
#include "platform/runtime/event_loop.h"
#include "platform/ui/painting/image.h"
#include "platform/ui/widgets/binding.h"

namespace desktop {

class SdlWindow {
 public:
  // Opens the window on SDL's video driver for `binding`, and makes its events the current loop's host events.
  // Throws std::runtime_error when SDL cannot give a window or renderer.
  SdlWindow(ui::WidgetsBinding& binding, const WindowOptions& options, host::DesktopHost* desktopHost = nullptr);
  // Detaches from the loop before SDL goes, so no wake reaches a closed queue.
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  WindowHost& host() { return *_host; }
  SDL_Window* window() const { return _window; }
  SDL_Renderer* renderer() const { return _renderer; }
  bool vsync() const { return _vsync; }
  int presentCount() const { return _presents; }
  // Texture pixels uploaded so far (a frame uploads only its damaged rectangles).
  int64_t uploadedPixels() const { return _uploadedPixels; }

  // Uploads the host's current frame to the texture and presents it.
  void present();
  // What the renderer draws for the current frame, read back from it (opaque, as the screen shows it).
  ui::Image readPixels();

  // The scale a window of the phone's size gets on this display: the largest of 3, 2, 1 that fits.
  static int defaultScale();

 private:
  class EventSource;
  void handle(const SDL_Event& event);
  void upload();
  void draw();
  double measureDrawableRatio() const;

  SDL_Window* _window = nullptr;
  SDL_Renderer* _renderer = nullptr;
  SDL_Texture* _texture = nullptr;
  int _textureWidth = 0;
  int _textureHeight = 0;
  bool _vsync = false;
  int _presents = 0;
  int64_t _uploadedPixels = 0;
  Uint32 _wakeEvent = 0;
  std::unique_ptr<WindowHost> _host;
  std::shared_ptr<EventSource> _events;
  rt::EventLoop* _loop = nullptr;
};

}  // namespace desktop
