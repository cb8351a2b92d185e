// Background workers: heavy work (index builds, zips, encryption) runs on a small thread pool and its result
// or error comes back on the calling loop as a future. The function must not touch loop-owned state.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>

#include "platform/runtime/future.h"

namespace rt {

namespace detail {
// Runs `job` on a pool thread. Thread-safe.
void submitToWorkerPool(std::function<void()> job);
}  // namespace detail

class Isolate {
 public:
  template <class F>
  static auto run(F fn) -> Future<std::invoke_result_t<F&>> {
    using R = std::invoke_result_t<F&>;
    EventLoop& loop = currentLoop();
    Completer<R> completer;
    auto channel = loop.channel();
    auto zone = Zone::current();
    loop.retainExternal();
    EventLoop* loopPtr = &loop;
    detail::submitToWorkerPool([fn = std::move(fn), completer, channel, zone, loopPtr]() mutable {
      std::function<void()> deliver;
      try {
        if constexpr (std::is_void_v<R>) {
          fn();
          deliver = [completer, loopPtr] {
            loopPtr->releaseExternal();
            completer.complete();
          };
        } else {
          auto value = std::make_shared<R>(fn());
          deliver = [completer, value, loopPtr] {
            loopPtr->releaseExternal();
            completer.complete(std::move(*value));
          };
        }
      } catch (...) {
        auto error = std::current_exception();
        deliver = [completer, error, loopPtr] {
          loopPtr->releaseExternal();
          completer.completeError(error);
        };
      }
      // If the loop is gone the post is dropped, and nothing touches it.
      channel->post(Task{std::move(deliver), zone});
    });
    return completer.future();
  }
};

// The app's name for the same thing.
template <class F>
auto compute(F fn) {
  return Isolate::run(std::move(fn));
}

}  // namespace rt
