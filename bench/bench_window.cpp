// The desktop window's frame path: rasterising a phone-sized frame at scale 2 into the reused surface, and
// presenting it (texture upload and present). Under an X server when DISPLAY is set (Xvfb), else SDL's dummy
// video driver. Vsync is off so the numbers are the work, not the display's wait.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "desktop/desktop_root.h"
#include "desktop/window/sdl_window.h"
#include "platform/runtime/event_loop.h"
#include "platform/runtime/future.h"

namespace {

struct WindowFixture {
  rt::EventLoop loop{std::make_shared<rt::RealClock>()};
  ui::WidgetsBinding binding;
  std::unique_ptr<desktop::SdlWindow> window;

  WindowFixture() {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 1);
    window = std::make_unique<desktop::SdlWindow>(binding, desktop::WindowOptions{.scale = 2, .vsync = false});
    binding.runApp(desktop::desktopRootWidget());
    loop.runUntil(rt::delayed(rt::Duration::milliseconds(100)));
  }
};

void BM_WindowPresent(benchmark::State& state) {
  WindowFixture f;
  for (auto _ : state) f.window->present();
  state.counters["width"] = f.window->host().frame().width();
  state.counters["height"] = f.window->host().frame().height();
}
BENCHMARK(BM_WindowPresent)->Unit(benchmark::kMillisecond);

void BM_FrameRasterize(benchmark::State& state) {
  WindowFixture f;
  desktop::FrameRaster raster;
  for (auto _ : state) raster.rasterize(f.binding.lastFrame(), f.window->host().logicalSize(), 2);
}
BENCHMARK(BM_FrameRasterize)->Unit(benchmark::kMillisecond);

}  // namespace
