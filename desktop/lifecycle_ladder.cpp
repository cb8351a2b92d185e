#include "desktop/lifecycle_ladder.h"

#include <algorithm>
#include <iterator>

namespace desktop {

namespace {

constexpr ui::AppLifecycleState kLadder[] = {ui::AppLifecycleState::resumed, ui::AppLifecycleState::inactive,
                                             ui::AppLifecycleState::hidden, ui::AppLifecycleState::paused,
                                             ui::AppLifecycleState::detached};

int rung(ui::AppLifecycleState state) {
  return int(std::find(std::begin(kLadder), std::end(kLadder), state) - std::begin(kLadder));
}

}  // namespace

void moveAppLifecycleTo(ui::AppLifecycleState state) {
  auto& lifecycle = ui::AppLifecycle::instance();
  if (!lifecycle.value() && state == ui::AppLifecycleState::resumed) return lifecycle.handleAppLifecycleStateChanged(state);
  int from = rung(lifecycle.value().value_or(ui::AppLifecycleState::resumed));
  int to = rung(state);
  while (from != to) {
    from += from < to ? 1 : -1;
    lifecycle.handleAppLifecycleStateChanged(kLadder[from]);
  }
}

}  // namespace desktop
