// The app's lifecycle as the host reports it (foreground, background, ...). One process-wide notifier: the host
// calls handleAppLifecycleStateChanged, anything that must catch up after a suspension listens.
#pragma once

#include <optional>
#include <string_view>

#include "platform/foundation/change_notifier.h"

namespace foundation {

enum class AppLifecycleState { detached, resumed, inactive, hidden, paused };

std::string_view appLifecycleStateName(AppLifecycleState state);

// No state until the host first reports one: a process started in the background must not pass for resumed.
class AppLifecycle : public ValueNotifier<std::optional<AppLifecycleState>> {
 public:
  AppLifecycle() : ValueNotifier(std::nullopt) {}
  static AppLifecycle& instance();

  // Called by the host. Listeners hear only real changes.
  void handleAppLifecycleStateChanged(AppLifecycleState state) { setValue(state); }
};

}  // namespace foundation

// The toolkit names these as its own.
namespace ui {
using foundation::AppLifecycle;
using foundation::AppLifecycleState;
}  // namespace ui
