#include "lib/server/util/debounce.h"

namespace direra {

CoalescedRunner::CoalescedRunner(std::function<rt::Future<void>()> task) : _state(std::make_shared<State>()) {
  _state->task = std::move(task);
}

void CoalescedRunner::queue() {
  if (_state->disposed) return;
  if (_state->inFlight) {
    _state->dirty = true;
    return;
  }
  auto run = CoalescedRunner::run(_state);
  if (!run.isCompleted()) _state->inFlight = run;
  rt::unawaited(run);
}

void CoalescedRunner::dispose() { _state->disposed = true; }

rt::Future<void> CoalescedRunner::run(std::shared_ptr<State> state) {
  for (;;) {
    state->dirty = false;
    try {
      co_await state->task();
    } catch (...) {
      state->inFlight.reset();
      throw;
    }
    if (!state->dirty || state->disposed) break;
  }
  state->inFlight.reset();
}

}  // namespace direra
