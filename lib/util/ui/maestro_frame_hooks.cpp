#include "lib/util/ui/maestro_frame_hooks.h"

#include "lib/util/test_mode/maestro_test_mode.h"
#include "platform/ui/scheduler/ticker.h"
#include "platform/ui/widgets/binding.h"

namespace direra {

void applyMaestroAnimationFastForward() {
  if (shouldMaestroFastForwardAnimations()) ui::setTimeDilation(0.02);
}

void logMaestroMilestone(std::string name) {
  if (auto* binding = ui::WidgetsBinding::instance()) {
    binding->addPostFrameCallback([name = std::move(name)](rt::Duration) { printMaestroMilestone(name); });
  } else {
    printMaestroMilestone(name);
  }
}

}  // namespace direra
