#include "platform/foundation/app_lifecycle.h"

namespace foundation {

std::string_view appLifecycleStateName(AppLifecycleState state) {
  switch (state) {
    case AppLifecycleState::detached: return "AppLifecycleState.detached";
    case AppLifecycleState::resumed: return "AppLifecycleState.resumed";
    case AppLifecycleState::inactive: return "AppLifecycleState.inactive";
    case AppLifecycleState::hidden: return "AppLifecycleState.hidden";
    case AppLifecycleState::paused: return "AppLifecycleState.paused";
  }
  return "AppLifecycleState.unknown";
}

AppLifecycle& AppLifecycle::instance() {
  static AppLifecycle lifecycle;
  return lifecycle;
}

}  // namespace foundation
