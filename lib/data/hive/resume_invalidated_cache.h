// A one-value cache of an asynchronous lookup that is forgotten whenever the app returns to the foreground (a
// permission or a widget may have changed while the app was away). A failed lookup is never kept.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/app_lifecycle.h"
#include "platform/runtime/future.h"

namespace direra {

template <class T>
class ResumeInvalidatedCache {
 public:
  explicit ResumeInvalidatedCache(std::function<rt::Future<T>()> factory)
      : _state(std::make_shared<State>(std::move(factory))) {
    std::weak_ptr<State> weak = _state;
    _listener = foundation::AppLifecycle::instance().addListener([weak] {
      auto state = weak.lock();
      if (state && foundation::AppLifecycle::instance().value() == foundation::AppLifecycleState::resumed) state->value.reset();
    });
  }
  ~ResumeInvalidatedCache() { foundation::AppLifecycle::instance().removeListener(_listener); }
  ResumeInvalidatedCache(const ResumeInvalidatedCache&) = delete;
  ResumeInvalidatedCache& operator=(const ResumeInvalidatedCache&) = delete;

  rt::Future<T> get() {
    if (_state->value) return *_state->value;
    auto future = _state->factory();
    _state->value = future;
    std::weak_ptr<State> weak = _state;
    // Only forgets a failed lookup; the error itself reaches the caller through `future`.
    future.onSettled([weak](const rt::Future<T>& settled) {
      auto state = weak.lock();
      if (!state || !settled.hasError()) return;
      if (state->value && state->value->sameAs(settled)) state->value.reset();
    });
    return future;
  }
  void invalidate() { _state->value.reset(); }

 private:
  struct State {
    explicit State(std::function<rt::Future<T>()> f) : factory(std::move(f)) {}
    std::function<rt::Future<T>()> factory;
    std::optional<rt::Future<T>> value;
  };
  std::shared_ptr<State> _state;
  foundation::ListenerId _listener{};
};

}  // namespace direra
