#include "desktop/window/host_keys.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace desktop {

namespace {

constexpr HostKeyInfo kHostKeys[] = {
    {HostKey::help, "F1", "help"},
    {HostKey::brightness, "F2", "light/dark"},
    {HostKey::textScaleDown, "F3", "text smaller"},
    {HostKey::textScaleUp, "F4", "text larger"},
    {HostKey::textScaleReset, "F5", "text 100%"},
    {HostKey::reducedMotion, "F6", "reduced motion"},
    {HostKey::screenshot, "F7", "screenshot"},
};

// The step nearest to `factor`, so a scale set elsewhere still steps from where it is.
int nearestStep(double factor) {
  int best = 0;
  for (int i = 1; i < int(std::size(kTextScaleSteps)); ++i) {
    if (std::abs(kTextScaleSteps[i] - factor) < std::abs(kTextScaleSteps[best] - factor)) best = i;
  }
  return best;
}

}  // namespace

std::span<const HostKeyInfo> hostKeys() { return kHostKeys; }

std::optional<HostKey> hostKeyFor(const ui::KeyEvent& event) {
  if (!(event.modifiers == ui::KeyModifiers{})) return std::nullopt;
  for (const auto& entry : kHostKeys) {
    if (event.logicalKey == entry.logicalKey) return entry.key;
  }
  return std::nullopt;
}

ui::MediaQueryData applyHostKey(HostKey key, const ui::MediaQueryData& data) {
  ui::MediaQueryData next = data;
  int last = int(std::size(kTextScaleSteps)) - 1;
  switch (key) {
    case HostKey::brightness:
      next.platformBrightness = data.platformBrightness == ui::Brightness::light ? ui::Brightness::dark : ui::Brightness::light;
      break;
    case HostKey::textScaleDown:
      next.textScaler = ui::TextScaler::linear(kTextScaleSteps[std::max(0, nearestStep(data.textScaleFactor()) - 1)]);
      break;
    case HostKey::textScaleUp:
      next.textScaler = ui::TextScaler::linear(kTextScaleSteps[std::min(last, nearestStep(data.textScaleFactor()) + 1)]);
      break;
    case HostKey::textScaleReset:
      next.textScaler = ui::TextScaler::noScaling();
      break;
    case HostKey::reducedMotion: {
      bool on = !(data.disableAnimations && data.reduceMotion);
      next.disableAnimations = on;
      next.reduceMotion = on;
      break;
    }
    case HostKey::help:
    case HostKey::screenshot:
      break;
  }
  return next;
}

std::string hostKeyHelp() {
  std::string line = "Keys:";
  for (const auto& entry : kHostKeys) line += std::string(" ") + entry.logicalKey + " " + entry.what + ",";
  line += " Escape or Alt+Left back.";
  return line;
}

}  // namespace desktop
