// Runs asynchronous operations one at a time, in the order they were asked for: the next starts when the one
// before it has finished, whether it succeeded or failed.
#pragma once

#include <exception>
#include <functional>

#include "platform/runtime/future.h"

namespace direra {

class AsyncLock {
 public:
  // `fn()` returns rt::Future<void>. The result completes with fn's outcome.
  template <class F>
  rt::Future<void> synchronized(F fn) {
    auto previous = _last.isValid() ? _last : rt::Future<void>::value();
    auto next = runAfter(previous, std::function<rt::Future<void>()>(std::move(fn)));
    _last = next.catchError([](std::exception_ptr) {});
    return next;
  }

 private:
  static rt::Future<void> runAfter(rt::Future<void> previous, std::function<rt::Future<void>()> fn) {
    co_await previous;
    auto work = fn();
    co_await work;
  }

  rt::Future<void> _last;
};

}  // namespace direra
