// The window's launch options: its scale, frame pacing, where screenshots go and the phone's view padding.
// The app's own launch arguments ("--test-mode", "key=value") are read by platform/host/launch_arguments.h.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/painting/geometry.h"

namespace desktop {

struct WindowOptions {
  // Window pixels per logical point, 1 to 3; none: the largest that fits the display.
  std::optional<int> scale;
  bool vsync = true;
  std::filesystem::path screenshotDir = "screenshots";
  // The phone's notch and home indicator.
  ui::EdgeInsets viewPadding = ui::EdgeInsets::fromLTRB(0, 44, 0, 34);
};

// Reads "--scale N", "--no-vsync", "--screenshot-dir DIR" and "--view-padding TOP,BOTTOM" (each also as
// "--name=value"); other arguments are left to the launch arguments. Throws std::invalid_argument for a bad value.
WindowOptions parseWindowOptions(const std::vector<std::string>& args);

// The logical size of the window: the phone's screen.
inline constexpr ui::Size kPhoneSize{375, 812};

}  // namespace desktop
