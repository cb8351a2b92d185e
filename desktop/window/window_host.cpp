#include "desktop/window/window_host.h"

#include <algorithm>
#include <cstdio>

#include "desktop/desktop_host.h"
#include "desktop/window/host_keys.h"
#include "platform/foundation/utf16.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/future.h"
#include "platform/ui/services/text_input.h"

namespace desktop {

namespace {

// The lifecycle's states in the order an app passes through them on its way out.
constexpr ui::AppLifecycleState kLadder[] = {ui::AppLifecycleState::resumed, ui::AppLifecycleState::inactive,
                                             ui::AppLifecycleState::hidden, ui::AppLifecycleState::paused,
                                             ui::AppLifecycleState::detached};

int rung(ui::AppLifecycleState state) {
  return int(std::find(std::begin(kLadder), std::end(kLadder), state) - std::begin(kLadder));
}

rt::Future<void> tellShortestSide(host::DesktopHost* desktopHost, double side) {
  try {
    auto told = desktopHost->notifyShortestSideChanged(side);
    co_await told;
  } catch (const std::exception& e) {
    // The app may not listen yet; the window goes on either way.
    std::fprintf(stderr, "shortest side %g not delivered: %s\n", side, e.what());
  }
}

std::string twoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

}  // namespace

ui::MediaQueryData windowMediaData(const ui::MediaQueryData& base, ui::Size logicalSize, double devicePixelRatio,
                                   const ui::EdgeInsets& viewPadding) {
  ui::MediaQueryData data = base;
  data.size = logicalSize;
  data.devicePixelRatio = devicePixelRatio;
  data.viewPadding = viewPadding;
  data.padding = viewPadding;
  return data;
}

WindowHost::WindowHost(ui::WidgetsBinding& binding, Options options) : _binding(binding), _options(std::move(options)) {
  _pointers.setGeometry(_options.scale, _options.logicalSize);
  _binding.setPlatformData(
      windowMediaData(_binding.platformData(), _options.logicalSize, devicePixelRatio(), _options.viewPadding));
  // After the binding's own callback, which draws the frame's picture.
  std::weak_ptr<bool> alive = _alive;
  _binding.scheduler().addPersistentFrameCallback([this, alive](rt::Duration) {
    if (alive.expired()) return;
    rasterizeFrame();
    syncTextInput();
  });
}

WindowHost::~WindowHost() = default;

void WindowHost::rasterizeFrame() {
  ui::PipelineOwner& pipeline = _binding.pipelineOwner();
  if (pipeline.rootLayer() && !pipeline.fullRepaint) {
    // Only what the frame damaged is redrawn, and then uploaded.
    ui::PixelRect surface = pipeline.surfaceRect();
    _raster.composite(*pipeline.rootLayer(), surface.width(), surface.height(), pipeline.lastDamage());
  } else {
    _raster.rasterize(_binding.lastFrame(), _options.logicalSize, devicePixelRatio());
  }
  if (onFrame) onFrame();
}

void WindowHost::handleEvent(const SDL_Event& event) {
  if (_closed) return;
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL:
      dispatchPointers(event);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      handleKey(event.key);
      break;
    case SDL_TEXTINPUT:
      ui::textInputService().commitText(foundation::toUtf16(event.text.text));
      break;
    case SDL_TEXTEDITING:
      ui::textInputService().updateComposition(compositionFrom(event.edit.text, event.edit.start, event.edit.length));
      break;
    case SDL_TEXTEDITING_EXT:
      // Long compositions come on the heap, ours to free.
      ui::textInputService().updateComposition(
          compositionFrom(event.editExt.text ? event.editExt.text : "", event.editExt.start, event.editExt.length));
      SDL_free(event.editExt.text);
      break;
    case SDL_WINDOWEVENT:
      dispatchPointers(event);  // leaving the window mid-press cancels the press
      handleWindowEvent(event.window);
      break;
    case SDL_QUIT:
      close();
      break;
    default:
      break;
  }
  if (!_closed) syncTextInput();
}

void WindowHost::dispatchPointers(const SDL_Event& event) {
  for (const auto& e : _pointers.translate(event, _binding.scheduler().now(), _modifiers)) _binding.handlePointerEvent(e);
}

void WindowHost::handleKey(const SDL_KeyboardEvent& key) {
  _modifiers = SDL_Keymod(key.keysym.mod);
  ui::KeyEvent event = keyEventFrom(key);
  auto hostKey = hostKeyFor(event);
  if (!hostKey) {
    _binding.handleKeyEvent(event);
    return;
  }
  // The host's keys never reach the app, in any of their phases.
  if (event.type == ui::KeyEventType::up) return;
  bool repeatable = *hostKey == HostKey::textScaleUp || *hostKey == HostKey::textScaleDown;
  if (event.type == ui::KeyEventType::repeat && !repeatable) return;
  switch (*hostKey) {
    case HostKey::help:
      print(hostKeyHelp());
      break;
    case HostKey::screenshot:
      print("Screenshot: " + takeScreenshot().string());
      break;
    default:
      _binding.setPlatformData(applyHostKey(*hostKey, _binding.platformData()));
      break;
  }
}

void WindowHost::handleWindowEvent(const SDL_WindowEvent& window) {
  switch (window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      resize(window.data1, window.data2);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      _modifiers = KMOD_NONE;  // their releases go to another window
      if (!_minimized) moveLifecycleTo(ui::AppLifecycleState::inactive);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      if (!_minimized) moveLifecycleTo(ui::AppLifecycleState::resumed);
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      _minimized = true;
      moveLifecycleTo(ui::AppLifecycleState::paused);
      _binding.scheduler().setFramesEnabled(false);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      if (!_minimized) break;
      _minimized = false;
      _binding.scheduler().setFramesEnabled(true);
      moveLifecycleTo(ui::AppLifecycleState::resumed);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      close();
      break;
    default:
      break;
  }
}

void WindowHost::resize(int windowWidth, int windowHeight) {
  ui::Size size(double(windowWidth) / _options.scale, double(windowHeight) / _options.scale);
  if (!(size.width > 0 && size.height > 0)) return;
  double shortestBefore = std::min(_options.logicalSize.width, _options.logicalSize.height);
  _options.logicalSize = size;
  _pointers.setGeometry(_options.scale, size);
  _binding.setPlatformData(windowMediaData(_binding.platformData(), size, devicePixelRatio(), _options.viewPadding));
  double shortest = std::min(size.width, size.height);
  if (shortest != shortestBefore && _options.desktopHost) rt::unawaited(tellShortestSide(_options.desktopHost, shortest));
}

void WindowHost::moveLifecycleTo(ui::AppLifecycleState state) {
  auto& lifecycle = ui::AppLifecycle::instance();
  int from = rung(lifecycle.value());
  int to = rung(state);
  // One rung at a time, so a listener sees every state between, as on the phone.
  while (from != to) {
    from += from < to ? 1 : -1;
    lifecycle.handleAppLifecycleStateChanged(kLadder[from]);
  }
}

void WindowHost::close() {
  if (_closed) return;
  moveLifecycleTo(ui::AppLifecycleState::detached);
  _closed = true;
  if (_textInputActive && onTextInputActive) onTextInputActive(false);
  _textInputActive = false;
  if (onClose) onClose();
}

void WindowHost::syncTextInput() {
  auto& service = ui::textInputService();
  bool active = service.hasClient();
  if (active != _textInputActive) {
    _textInputActive = active;
    _textInputRect.reset();
    if (onTextInputActive) onTextInputActive(active);
  }
  if (!active) return;
  auto caret = service.caretRect();
  if (!caret) return;
  double s = _options.scale;
  SDL_Rect rect{int(caret->left * s), int(caret->top * s), std::max(1, int(caret->width() * s)), std::max(1, int(caret->height() * s))};
  if (_textInputRect && _textInputRect->x == rect.x && _textInputRect->y == rect.y && _textInputRect->w == rect.w &&
      _textInputRect->h == rect.h) {
    return;
  }
  _textInputRect = rect;
  if (onTextInputRect) onTextInputRect(rect);
}

std::filesystem::path WindowHost::takeScreenshot() {
  if (_raster.isEmpty()) rasterizeFrame();
  std::filesystem::create_directories(_options.screenshotDir);
  auto now = rt::DateTime::now();
  std::string stamp = std::to_string(now.year()) + twoDigits(now.month()) + twoDigits(now.day()) + "-" +
                      twoDigits(now.hour()) + twoDigits(now.minute()) + twoDigits(now.second()) + "-" +
                      std::to_string(1000 + now.millisecond()).substr(1);
  std::filesystem::path path = _options.screenshotDir / ("screenshot-" + stamp + ".png");
  for (int n = 2; std::filesystem::exists(path); ++n) {
    path = _options.screenshotDir / ("screenshot-" + stamp + "-" + std::to_string(n) + ".png");
  }
  _raster.writePng(path);
  return path;
}

}  // namespace desktop
