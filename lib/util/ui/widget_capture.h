// Renders widgets off screen into PNG bytes (share images, widget screenshots, catalogue pictures): at a target
// logical size and pixel ratio, after the widget's pending loads and a delay, rebuilding until it settles.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/duration.h"
#include "platform/runtime/future.h"
#include "platform/ui/widgets/framework.h"

namespace direra {

struct WidgetCapture {
  std::vector<uint8_t> png;
  // False when the loads did not finish within their time or the widget kept changing for every round.
  bool isComplete = true;
};

// How long the pending loads may take in all, and how many rebuild rounds a capture draws at most.
inline constexpr rt::Duration kCaptureLoadTimeout = rt::Duration::seconds(10);
inline constexpr int kCaptureMaxRounds = 8;

// Pictures and widgets can always be rasterised off screen here.
bool canRasterizeOffscreen();

// Renders `picture` on a canvas of the target logical size (the screen's when none) with left-to-right text,
// light brightness and no text scaling, at pixel ratio 1 when `flag` is true and 3 when false (unless an
// override is given). Waits for the loads the tree registers (OffscreenLoads, at most 10 s in all), waits the
// delay, rebuilds while something changed (at most 8 rounds), then encodes PNG. Layout, paint and encoding
// errors reach the caller.
rt::Future<WidgetCapture> convertWidgetIntoCapture(ui::WidgetRef picture, bool flag, rt::Duration delay,
                                                   std::optional<ui::Size> targetLogicalSize,
                                                   std::optional<double> pixelRatioOverride = std::nullopt);

struct WidgetCaptureOptions {
  std::optional<rt::Duration> delay;
  std::optional<ui::Size> targetLogicalSize;
  // Default: the screen's device pixel ratio.
  std::optional<double> pixelRatioOverride;
};
// The PNG bytes of the widget rendered off screen (see convertWidgetIntoCapture).
rt::Future<std::vector<uint8_t>> convertWidgetIntoBytes(ui::WidgetRef widget, WidgetCaptureOptions options = {});
// The positional form: the flag chooses the pixel ratio as in convertWidgetIntoCapture.
rt::Future<std::vector<uint8_t>> convertWidgetIntoBytes(ui::WidgetRef picture, bool flag, rt::Duration delay,
                                                        std::optional<ui::Size> targetLogicalSize);
// The PNG (after a 200 ms delay) as standard Base64.
rt::Future<std::string> convertWidgetIntoBase64(ui::WidgetRef widget);

}  // namespace direra
