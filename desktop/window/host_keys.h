// The window's own keys, which change what the app is told about the screen (the settings a phone's user
// changes outside the app) or act on the window. Function keys, so they never collide with typing.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "platform/ui/services/keyboard.h"
#include "platform/ui/widgets/media_query.h"

namespace desktop {

enum class HostKey { help, brightness, textScaleDown, textScaleUp, textScaleReset, reducedMotion, screenshot };

struct HostKeyInfo {
  HostKey key;
  const char* logicalKey;
  const char* what;
};
// Every host key, in the order the help names them.
std::span<const HostKeyInfo> hostKeys();

// The host key an event is, whatever its type (down, repeat, up), when no modifier is held.
std::optional<HostKey> hostKeyFor(const ui::KeyEvent& event);

// The screen data after the key (help and screenshot leave it as it is). Text scale steps through
// kTextScaleSteps; reduced motion turns disableAnimations and reduceMotion on and off together.
ui::MediaQueryData applyHostKey(HostKey key, const ui::MediaQueryData& data);

inline constexpr double kTextScaleSteps[] = {0.8, 0.9, 1.0, 1.1, 1.2, 1.35, 1.5, 1.75, 2.0};

// One line naming every host key.
std::string hostKeyHelp();

}  // namespace desktop
