#include "platform/host/native_splash.h"

#include <mutex>

namespace host {

namespace {
std::mutex gMutex;
bool gShown = true;
bool gKept = false;
std::function<void()> gOnRemoved;
}  // namespace

NativeSplash& NativeSplash::instance() {
  static NativeSplash splash;
  return splash;
}

void NativeSplash::preserve() {
  std::lock_guard lock(gMutex);
  gKept = true;
}

void NativeSplash::firstFrameDrawn() {
  {
    std::lock_guard lock(gMutex);
    if (gKept) return;
  }
  remove();
}

void NativeSplash::remove() {
  std::function<void()> onRemoved;
  {
    std::lock_guard lock(gMutex);
    if (!gShown) return;
    gShown = false;
    onRemoved = gOnRemoved;
  }
  if (onRemoved) onRemoved();
}

bool NativeSplash::isShown() const {
  std::lock_guard lock(gMutex);
  return gShown;
}

void NativeSplash::setOnRemoved(std::function<void()> onRemoved) {
  std::lock_guard lock(gMutex);
  gOnRemoved = std::move(onRemoved);
}

void NativeSplash::resetForTesting() {
  std::lock_guard lock(gMutex);
  gShown = true;
  gKept = false;
  gOnRemoved = nullptr;
}

}  // namespace host
