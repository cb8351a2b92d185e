// Futures and C++20 coroutines with the semantics the app was written for: a coroutine returning rt::Future<T>
// runs eagerly until its first suspension; `co_await` always resumes in a later microtask, in the coroutine's zone;
// a future can be awaited any number of times; an error nobody handles reaches the zone where the future was made.
//
//   rt::Future<int> answer() { co_await rt::delayed(rt::Duration::seconds(1)); co_return 42; }
//   rt::Future<void> caller() { int v = co_await answer(); ... }
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/runtime/duration.h"
#include "platform/runtime/event_loop.h"
#include "platform/runtime/zone.h"

namespace rt {

class StateError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class TimeoutException : public std::runtime_error {
 public:
  explicit TimeoutException(Duration d, const std::string& message = "Future not completed")
      : std::runtime_error("TimeoutException after " + d.toString() + ": " + message), duration(d) {}
  Duration duration;
};

template <class T>
class Future;
template <class T>
class Completer;

namespace detail {

struct Unit {
  bool operator==(const Unit&) const = default;
};
template <class T>
using Stored = std::conditional_t<std::is_void_v<T>, Unit, T>;

template <class T>
struct IsFuture : std::false_type {};
template <class T>
struct IsFuture<Future<T>> : std::true_type {
  using Inner = T;
};

template <class T, class F>
struct CallResult {
  using type = std::invoke_result_t<F&, const T&>;
};
template <class F>
struct CallResult<void, F> {
  using type = std::invoke_result_t<F&>;
};
template <class R>
struct Unwrap {
  using type = R;
};
template <class U>
struct Unwrap<Future<U>> {
  using type = U;
};

class FutureStateBase : public std::enable_shared_from_this<FutureStateBase> {
 public:
  enum class Status : uint8_t { pending, value, error };

  FutureStateBase() : zone(Zone::current()) {}
  virtual ~FutureStateBase() = default;

  bool isCompleted() const { return status != Status::pending; }

  // Runs `fn` in a microtask once completed (at once scheduled when already complete), in the current zone.
  // A listener observes the outcome, so an error with a listener is handled.
  void addListener(std::function<void()> fn) {
    handled = true;
    Task task{std::move(fn), Zone::current()};
    if (status != Status::pending) {
      task.keepAlive = shared_from_this();
      currentLoop().scheduleTask(std::move(task));
    } else if (!_hasFirst) {
      _first = std::move(task);
      _hasFirst = true;
    } else {
      _more.push_back(std::move(task));
    }
  }

  void setError(std::exception_ptr e) {
    if (status != Status::pending) throw StateError("Future already completed");
    error = std::move(e);
    status = Status::error;
    notify();
  }

  Status status = Status::pending;
  bool handled = false;
  std::exception_ptr error;
  std::shared_ptr<Zone> zone;

 protected:
  void notify() {
    EventLoop& loop = currentLoop();
    if (_hasFirst) {
      // Listeners refer to this state without owning it (no cycles while pending); it lives until they ran.
      auto self = shared_from_this();
      _hasFirst = false;
      _first.keepAlive = self;
      loop.scheduleTask(std::move(_first));
      for (auto& t : _more) {
        t.keepAlive = self;
        loop.scheduleTask(std::move(t));
      }
      _more.clear();
      _more.shrink_to_fit();
    } else if (status == Status::error && !handled) {
      // Give the code that made this future until the next microtask to listen to it.
      auto self = shared_from_this();
      loop.scheduleTask(Task{[self] {
                               if (self->handled) return;
                               self->handled = true;
                               self->zone->handleUncaughtError(self->error);
                             },
                             Zone::root()});
    }
  }

 private:
  Task _first;
  bool _hasFirst = false;
  std::vector<Task> _more;
};

template <class T>
class FutureState final : public FutureStateBase {
 public:
  void setValue(Stored<T> v) {
    if (status != Status::pending) throw StateError("Future already completed");
    value.emplace(std::move(v));
    status = Status::value;
    notify();
  }
  // Completes with another future's outcome once it has one.
  void completeWith(const std::shared_ptr<FutureState<T>>& other) {
    auto self = std::static_pointer_cast<FutureState<T>>(shared_from_this());
    other->addListener([self, o = other.get()] { self->transferFrom(*o); });
  }
  void transferFrom(const FutureState<T>& other) {
    if (other.status == Status::error) {
      setError(other.error);
    } else {
      setValue(*other.value);
    }
  }
  std::optional<Stored<T>> value;
};

template <class T>
Stored<T> resultOf(FutureState<T>& s) {
  s.handled = true;
  if (s.status == FutureStateBase::Status::pending) throw StateError("Future is not completed");
  if (s.status == FutureStateBase::Status::error) std::rethrow_exception(s.error);
  return *s.value;
}

// Calls f with the value, or with nothing for void; settles `next` with what it returns.
template <class U, class F, class... Args>
void settleWith(const std::shared_ptr<FutureState<U>>& next, F& f, Args&&... args) {
  using R = std::invoke_result_t<F&, Args...>;
  try {
    if constexpr (IsFuture<R>::value) {
      R r = f(std::forward<Args>(args)...);
      next->completeWith(r.state());
    } else if constexpr (std::is_void_v<R>) {
      f(std::forward<Args>(args)...);
      next->setValue(Unit{});
    } else {
      next->setValue(f(std::forward<Args>(args)...));
    }
  } catch (...) {
    next->setError(std::current_exception());
  }
}

template <class T>
struct PromiseBase {
  std::shared_ptr<FutureState<T>> state = std::make_shared<FutureState<T>>();
  template <class V>
  void return_value(V&& v) {
    state->setValue(std::forward<V>(v));
  }
};
template <>
struct PromiseBase<void> {
  std::shared_ptr<FutureState<void>> state = std::make_shared<FutureState<void>>();
  void return_void() { state->setValue(Unit{}); }
};

}  // namespace detail

template <class T>
class Future {
 public:
  using value_type = T;
  using State = detail::FutureState<T>;

  Future() = default;
  explicit Future(std::shared_ptr<State> s) : _s(std::move(s)) {}

  template <class V = T>
    requires(!std::is_void_v<V>)
  static Future value(detail::Stored<V> v) {
    auto s = std::make_shared<State>();
    s->setValue(std::move(v));
    return Future(std::move(s));
  }
  template <class V = T>
    requires std::is_void_v<V>
  static Future value() {
    auto s = std::make_shared<State>();
    s->setValue(detail::Unit{});
    return Future(std::move(s));
  }
  static Future error(std::exception_ptr e) {
    auto s = std::make_shared<State>();
    s->setError(std::move(e));
    return Future(std::move(s));
  }
  template <class E>
    requires(!std::is_same_v<std::decay_t<E>, std::exception_ptr>)
  static Future error(E&& e) {
    return error(std::make_exception_ptr(std::forward<E>(e)));
  }

  bool isValid() const { return static_cast<bool>(_s); }
  bool isCompleted() const { return _s->isCompleted(); }
  bool hasError() const { return _s->status == State::Status::error; }
  // The error once completed with one, else null. Observing it handles it.
  std::exception_ptr exception() const {
    _s->handled = true;
    return _s->error;
  }
  // The value of a completed future (rethrows its error). For tests and for code that knows it completed.
  T get() const {
    if constexpr (std::is_void_v<T>) {
      detail::resultOf(*_s);
    } else {
      return detail::resultOf(*_s);
    }
  }
  // Marks an error as handled without looking at it.
  void ignore() const { _s->handled = true; }
  // Whether both handles refer to the same future.
  bool sameAs(const Future& other) const { return _s == other._s; }

  // Calls f(settled) in a microtask once this future completes either way (in the next one when it already has);
  // `settled` is this future, to read with hasError(), exception() or get(). Like then(), it observes the outcome,
  // so an error counts as handled. f is handed the future instead of capturing it, so a pending future held by an
  // owner never holds the owner through f: capture the owner weakly.
  template <class F>
    requires std::is_invocable_v<F&, const Future&>
  void onSettled(F f) const {
    _s->addListener([raw = _s.get(), f = std::move(f)]() mutable {
      // The state is alive while its listeners run.
      const Future settled(std::static_pointer_cast<State>(raw->shared_from_this()));
      f(settled);
    });
  }

  // f(value) (or f() for void) returns a value, nothing, or a future; errors pass through untouched.
  template <class F>
  auto then(F f) const {
    using R = typename detail::CallResult<T, F>::type;
    using UInner = typename detail::Unwrap<R>::type;
    auto next = std::make_shared<detail::FutureState<UInner>>();
    auto src = _s;
    src->addListener([src = src.get(), next, f = std::move(f)]() mutable {
      if (src->status == State::Status::error) {
        next->setError(src->error);
      } else if constexpr (std::is_void_v<T>) {
        detail::settleWith(next, f);
      } else {
        detail::settleWith(next, f, std::as_const(*src->value));
      }
    });
    return Future<UInner>(next);
  }

  // f(std::exception_ptr) returns a replacement value (nothing for void) or a future of one.
  template <class F>
  Future catchError(F f) const {
    auto next = std::make_shared<State>();
    auto src = _s;
    src->addListener([src = src.get(), next, f = std::move(f)]() mutable {
      if (src->status == State::Status::error) {
        detail::settleWith(next, f, src->error);
      } else {
        next->transferFrom(*src);
      }
    });
    return Future(next);
  }

  // Like catchError, for errors of type E only: f(const E&). Other errors pass through.
  template <class E, class F>
  Future onError(F f) const {
    return catchError([f = std::move(f)](std::exception_ptr e) mutable -> Future {
      try {
        std::rethrow_exception(e);
      } catch (const E& typed) {
        auto next = std::make_shared<State>();
        detail::settleWith(next, f, typed);
        return Future(next);
      }
    });
  }

  // Runs f() (which may return a future) when this completes either way; the result keeps this outcome
  // unless f fails.
  template <class F>
  Future whenComplete(F f) const {
    auto next = std::make_shared<State>();
    auto src = _s;
    src->addListener([rawSrc = src.get(), next, f = std::move(f)]() mutable {
      // Holds src while f's own future runs.
      auto src = std::static_pointer_cast<State>(rawSrc->shared_from_this());
      auto done = std::make_shared<detail::FutureState<void>>();
      detail::settleWith(done, f);
      done->addListener([src, next, done = done.get()] {
        if (done->status == State::Status::error) {
          next->setError(done->error);
        } else {
          next->transferFrom(*src);
        }
      });
    });
    return Future(next);
  }

  // Completes with this future's outcome, or fails with TimeoutException after `d`. The work goes on.
  Future timeout(Duration d) const {
    return timeout(d, [d]() -> Future { return Future::error(TimeoutException(d)); });
  }
  // On time-out, completes with what onTimeout() returns (a value or a future) instead.
  template <class F>
  Future timeout(Duration d, F onTimeout) const {
    auto next = std::make_shared<State>();
    auto src = _s;
    auto timer = currentLoop().addTimer(d, [next, onTimeout = std::move(onTimeout)]() mutable {
      if (next->status == State::Status::pending) detail::settleWith(next, onTimeout);
    });
    src->addListener([src = src.get(), next, timer] {
      if (timer->loop) timer->loop->cancelTimer(*timer);
      if (next->status == State::Status::pending) next->transferFrom(*src);
    });
    return Future(next);
  }

  struct Awaiter {
    std::shared_ptr<State> s;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const {
      s->addListener([h] { h.resume(); });
    }
    T await_resume() const {
      if constexpr (std::is_void_v<T>) {
        detail::resultOf(*s);
      } else {
        return detail::resultOf(*s);
      }
    }
  };
  Awaiter operator co_await() const { return Awaiter{_s}; }

  struct promise_type : detail::PromiseBase<T> {
    Future get_return_object() { return Future(this->state); }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void unhandled_exception() { this->state->setError(std::current_exception()); }
  };

  const std::shared_ptr<State>& state() const { return _s; }

 private:
  std::shared_ptr<State> _s;
};

template <class T>
class Completer {
 public:
  Completer() : _s(std::make_shared<detail::FutureState<T>>()) {}
  Future<T> future() const { return Future<T>(_s); }
  bool isCompleted() const { return _s->isCompleted(); }

  template <class V = T>
    requires(!std::is_void_v<V>)
  void complete(detail::Stored<V> v) const {
    _s->setValue(std::move(v));
  }
  template <class V = T>
    requires std::is_void_v<V>
  void complete() const {
    _s->setValue(detail::Unit{});
  }
  // Completes with another future's outcome once it has one (this completer counts as completed only then).
  void completeWith(const Future<T>& f) const { _s->completeWith(f.state()); }
  void completeError(std::exception_ptr e) const { _s->setError(std::move(e)); }
  template <class E>
    requires(!std::is_same_v<std::decay_t<E>, std::exception_ptr>)
  void completeError(E&& e) const {
    completeError(std::make_exception_ptr(std::forward<E>(e)));
  }

 private:
  std::shared_ptr<detail::FutureState<T>> _s;
};

// Waits for every future. Completes with their values in order, or, once all are done, with the first error
// that occurred (the others count as handled).
template <class T>
auto wait(std::vector<Future<T>> futures) {
  using R = std::conditional_t<std::is_void_v<T>, void, std::vector<T>>;
  struct Join {
    size_t remaining;
    std::vector<std::optional<detail::Stored<T>>> values;
    std::exception_ptr firstError;
    std::shared_ptr<detail::FutureState<R>> out = std::make_shared<detail::FutureState<R>>();
  };
  auto join = std::make_shared<Join>();
  join->remaining = futures.size();
  join->values.resize(futures.size());
  auto finish = [join] {
    if (join->firstError) {
      join->out->setError(join->firstError);
    } else if constexpr (std::is_void_v<T>) {
      join->out->setValue(detail::Unit{});
    } else {
      std::vector<T> values;
      values.reserve(join->values.size());
      for (auto& v : join->values) values.push_back(std::move(*v));
      join->out->setValue(std::move(values));
    }
  };
  if (futures.empty()) {
    finish();
  }
  for (size_t i = 0; i < futures.size(); ++i) {
    auto* s = futures[i].state().get();
    s->addListener([join, s, i, finish] {
      if (s->status == detail::FutureStateBase::Status::error) {
        if (!join->firstError) join->firstError = s->error;
      } else {
        join->values[i] = *s->value;
      }
      if (--join->remaining == 0) finish();
    });
  }
  return Future<R>(join->out);
}

// Completes after `d` on the runtime clock.
inline Future<void> delayed(Duration d) {
  auto s = std::make_shared<detail::FutureState<void>>();
  currentLoop().addTimer(d, [s] { s->setValue(detail::Unit{}); });
  return Future<void>(s);
}
// Runs f() after `d`; completes with what it returns.
template <class F>
auto delayed(Duration d, F f) {
  return delayed(d).then(std::move(f));
}

// States that a future is deliberately not awaited. Its errors still reach the zone's handler.
template <class T>
void unawaited(const Future<T>&) {}

template <class T>
T EventLoop::runUntil(const Future<T>& f) {
  auto s = f.state();
  s->handled = true;  // this caller observes the outcome
  runUntilCondition([&s] { return s->isCompleted(); });
  if constexpr (std::is_void_v<T>) {
    detail::resultOf(*s);
  } else {
    return detail::resultOf(*s);
  }
}

}  // namespace rt
