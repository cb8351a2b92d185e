// The end-to-end test mode's hooks into the toolkit's frames: fast-forwarded animations, and milestones printed
// once the frame that shows them is drawn. Inert outside the test mode, like the rest of it.
#pragma once

#include <string>

namespace direra {

// Under the fast-forward flag, animations run at 50 times real speed (the toolkit's time dilation 0.02).
void applyMaestroAnimationFastForward();
// Prints the milestone (printMaestroMilestone) at the end of the next frame; at once when no frame loop runs.
void logMaestroMilestone(std::string name);

}  // namespace direra
