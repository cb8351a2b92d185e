// The host's launch screen, shown from the moment the process starts until the app removes it. The app keeps it
// while it starts up and removes it when its first screen is visible; the window paints the splash background
// over the app's frames meanwhile. Safe from any thread.
#pragma once

#include <cstdint>
#include <functional>

namespace host {

// The launch screen's background: the light app background (0xAARRGGBB).
inline constexpr uint32_t kNativeSplashColor = 0xFFFAFAFA;

class NativeSplash {
 public:
  static NativeSplash& instance();

  // Keeps the splash shown past the app's first frame (until remove()).
  void preserve();
  // The host drew the app's first frame: a splash nobody kept goes away now.
  void firstFrameDrawn();
  // Takes the splash away; later calls do nothing.
  void remove();
  // Whether the splash covers the app.
  bool isShown() const;
  // Called once when the splash is removed (the window draws the app's frame again).
  void setOnRemoved(std::function<void()> onRemoved);
  // A new process's state: shown, not kept (tests).
  void resetForTesting();

 private:
  NativeSplash() = default;
};

}  // namespace host
