// Puts the built user state, build numbers, device facts, feature flags and migration runner behind the
// neighbours the launch sequence and the lower layers call. Start-up calls it once, before bring-up.
#pragma once

namespace direra {

void installStartupFacts();

}  // namespace direra
