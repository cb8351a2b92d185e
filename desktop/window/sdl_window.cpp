#include "desktop/window/sdl_window.h"

#include <cairo.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace desktop {

namespace {

// The smallest window, in points: room for a phone layout's narrowest column.
constexpr int kMinimumWidth = 320;
constexpr int kMinimumHeight = 480;

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what + ": " + SDL_GetError()); }

}  // namespace

class SdlWindow::EventSource final : public rt::HostEventSource {
 public:
  explicit EventSource(SdlWindow* window) : _window(window), _wakeEvent(window->_wakeEvent) {}

  void waitForEvents(int64_t timeoutMicros) override {
    if (timeoutMicros < 0) SDL_WaitEvent(nullptr);
    else SDL_WaitEventTimeout(nullptr, int((timeoutMicros + 999) / 1000));
  }
  void wake() override {
    // Called under the loop's lock, from any thread; the event stays queued until the window handles events.
    SDL_Event e{};
    e.type = _wakeEvent;
    SDL_PushEvent(&e);
  }
  bool dispatchEvents() override {
    SDL_Event e;
    bool any = false;
    while (SDL_PollEvent(&e)) {
      any = true;
      if (e.type == _wakeEvent) continue;
      try {
        _window->handle(e);
      } catch (...) {
        // One failing handler must not drop the events queued behind it.
        rt::Zone::current()->handleUncaughtError(std::current_exception());
      }
    }
    return any;
  }

 private:
  SdlWindow* _window;
  Uint32 _wakeEvent;
};

int SdlWindow::defaultScale() {
  SDL_Rect bounds;
  if (SDL_GetDisplayUsableBounds(0, &bounds) != 0) return 1;
  for (int scale = 3; scale > 1; --scale) {
    if (kPhoneSize.width * scale <= bounds.w && kPhoneSize.height * scale <= bounds.h) return scale;
  }
  return 1;
}

SdlWindow::SdlWindow(ui::WidgetsBinding& binding, const WindowOptions& options, host::DesktopHost* desktopHost) {
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // Where both are there, the GLES2 renderer takes ARGB8888 uploads without converting them (a swizzle in its
  // shader): about a third faster per frame than desktop GL under a software rasteriser. SDL_RENDER_DRIVER in
  // the environment still wins, and SDL falls back to the others when GLES2 is missing.
  SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "opengles2", SDL_HINT_DEFAULT);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) fail("SDL cannot start its video");
  try {
    _wakeEvent = SDL_RegisterEvents(1);
    if (_wakeEvent == Uint32(-1)) fail("no SDL user event left");
    int scale = options.scale.value_or(defaultScale());
    int width = int(kPhoneSize.width) * scale;
    int height = int(kPhoneSize.height) * scale;
    _window = SDL_CreateWindow("Direra", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!_window) fail("SDL cannot open a window");
    SDL_SetWindowMinimumSize(_window, kMinimumWidth * scale, kMinimumHeight * scale);
    Uint32 flags = SDL_RENDERER_ACCELERATED | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    _renderer = SDL_CreateRenderer(_window, -1, flags);
    if (!_renderer) _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
    if (!_renderer) fail("SDL cannot make a renderer");
    SDL_RendererInfo info;
    _vsync = SDL_GetRendererInfo(_renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    // SDL turns text input on by default; the host turns it on only for a text-input client.
    SDL_StopTextInput();

    int windowWidth = width, windowHeight = height;
    SDL_GetWindowSize(_window, &windowWidth, &windowHeight);
    _host = std::make_unique<WindowHost>(
        binding, WindowHost::Options{.scale = scale,
                                     .drawableRatio = measureDrawableRatio(),
                                     .logicalSize = ui::Size(double(windowWidth) / scale, double(windowHeight) / scale),
                                     .viewPadding = options.viewPadding,
                                     .screenshotDir = options.screenshotDir,
                                     .desktopHost = desktopHost});
    _host->onFrame = [this] { present(); };
    _host->onTextInputActive = [](bool active) { active ? SDL_StartTextInput() : SDL_StopTextInput(); };
    _host->onTextInputRect = [](SDL_Rect rect) { SDL_SetTextInputRect(&rect); };
    _events = std::make_shared<EventSource>(this);
    _loop = &rt::currentLoop();
    _loop->setHostEventSource(_events);
  } catch (...) {
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
    throw;
  }
}

SdlWindow::~SdlWindow() {
  if (_loop && rt::EventLoop::current() == _loop) _loop->setHostEventSource(nullptr);
  _host.reset();
  if (_texture) SDL_DestroyTexture(_texture);
  SDL_DestroyRenderer(_renderer);
  SDL_DestroyWindow(_window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

double SdlWindow::measureDrawableRatio() const {
  int windowWidth = 0, windowHeight = 0, drawableWidth = 0, drawableHeight = 0;
  SDL_GetWindowSize(_window, &windowWidth, &windowHeight);
  if (_renderer) SDL_GetRendererOutputSize(_renderer, &drawableWidth, &drawableHeight);
  else SDL_GetWindowSizeInPixels(_window, &drawableWidth, &drawableHeight);
  return windowWidth > 0 && drawableWidth > 0 ? double(drawableWidth) / windowWidth : 1.0;
}

void SdlWindow::handle(const SDL_Event& event) {
  if (event.type == SDL_WINDOWEVENT) {
    if (event.window.windowID != SDL_GetWindowID(_window)) return;
    if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) _host->setDrawableRatio(measureDrawableRatio());
    if (event.window.event == SDL_WINDOWEVENT_EXPOSED && _texture) {
      // The system lost what was shown: show the last frame again, without a new one.
      draw();
      SDL_RenderPresent(_renderer);
    }
  }
  _host->handleEvent(event);
}

void SdlWindow::upload() {
  const FrameRaster& frame = _host->frame();
  bool fresh = !_texture || _textureWidth != frame.width() || _textureHeight != frame.height();
  if (fresh) {
    if (_texture) SDL_DestroyTexture(_texture);
    _texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, frame.width(), frame.height());
    if (!_texture) fail("SDL cannot make a frame texture");
    // The frame is the screen: no blending with what was there.
    SDL_SetTextureBlendMode(_texture, SDL_BLENDMODE_NONE);
    _textureWidth = frame.width();
    _textureHeight = frame.height();
  }
  // Cairo's ARGB32 on a little-endian machine is this texture's format byte for byte.
  if (fresh) {
    SDL_UpdateTexture(_texture, nullptr, frame.pixels(), frame.stride());
    _uploadedPixels += int64_t(frame.width()) * frame.height();
    return;
  }
  for (const ui::PixelRect& r : frame.damage()) {
    SDL_Rect rect{r.left, r.top, r.width(), r.height()};
    SDL_UpdateTexture(_texture, &rect, frame.pixels() + size_t(r.top) * size_t(frame.stride()) + size_t(r.left) * 4, frame.stride());
    _uploadedPixels += r.area();
  }
}

void SdlWindow::draw() {
  int outputWidth = 0, outputHeight = 0;
  SDL_GetRendererOutputSize(_renderer, &outputWidth, &outputHeight);
  // A frame that covers the window replaces every pixel: clearing first would only double the fill.
  if (outputWidth != _textureWidth || outputHeight != _textureHeight) {
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);
  }
  SDL_Rect target{0, 0, _textureWidth, _textureHeight};
  SDL_RenderCopy(_renderer, _texture, nullptr, &target);
}

void SdlWindow::present() {
  if (_host->frame().isEmpty()) return;
  // A frame that changed nothing shows nothing new.
  bool sameTexture = _texture && _textureWidth == _host->frame().width() && _textureHeight == _host->frame().height();
  if (sameTexture && _host->frame().damage().empty()) return;
  upload();
  draw();
  SDL_RenderPresent(_renderer);
  ++_presents;
}

ui::Image SdlWindow::readPixels() {
  if (!_texture) return ui::Image();
  // What a present leaves in the back buffer is undefined: draw the frame again and read it before presenting.
  draw();
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(_renderer, &width, &height);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_surface_flush(surface);
  if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, cairo_image_surface_get_data(surface),
                           cairo_image_surface_get_stride(surface)) != 0) {
    cairo_surface_destroy(surface);
    fail("SDL cannot read the renderer's pixels");
  }
  // The screen is opaque, whatever alpha the renderer's buffer keeps.
  auto* data = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
    for (int x = 0; x < width; ++x) row[x] |= 0xFF000000u;
  }
  cairo_surface_mark_dirty(surface);
  return ui::Image::adoptSurface(surface);
}

}  // namespace desktop
