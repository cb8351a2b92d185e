// Runs a parsed script against a root widget on the widget tester's fake clock, headless: the same script
// gives the same frames, and the same PNG bytes, on every run and every machine with the bundled fonts.
#pragma once

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <string>

#include "desktop/headless/script.h"
#include "platform/runtime/future.h"
#include "platform/ui/widgets/framework.h"

namespace desktop::headless {

// The window's frame rate: `wait` draws a frame every 1/60 s of fake time.
inline constexpr int kFramesPerSecond = 60;

struct RunOptions {
  // Where screenshots (and failure.png) go; created when missing.
  std::filesystem::path outDir;
  ui::Size size = ui::Size(375, 812);
  double scale = 3.0;
  // 2024-01-15 12:00:00 UTC, as in widget tests.
  int64_t startMicrosSinceEpoch = 1705320000000000LL;
  // `settle` gives up, failing, when frames are still scheduled after this much fake time.
  rt::Duration settleLimit = rt::Duration::seconds(10);
  // Starts the app on the run's binding in place of showing a root: the run waits for its future, and a start-up
  // that gives an error fails the run before its first command.
  std::function<rt::Future<std::exception_ptr>()> start;
};

struct RunResult {
  // 0, or 1 when a command failed (the frame at the failure is then DIR/failure.png).
  int exitCode = 0;
  // "FILE:LINE: message" when a command failed.
  std::string message;
};

// Shows `root`, or starts the app with options.start when `root` is null.
RunResult runScript(const Script& script, ui::WidgetRef root, const RunOptions& options);

}  // namespace desktop::headless
