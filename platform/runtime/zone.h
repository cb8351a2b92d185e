// Guarded zones: where an error that nobody handled goes. Every task (microtask, timer, listener,
// coroutine resumption) runs in the zone it was scheduled from, so an uncaught error reaches that zone's handler.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace rt {

using ErrorHandler = std::function<void(std::exception_ptr)>;

class Zone {
 public:
  Zone(std::shared_ptr<Zone> parent, ErrorHandler handler) : _parent(std::move(parent)), _handler(std::move(handler)) {}

  static const std::shared_ptr<Zone>& root();
  static const std::shared_ptr<Zone>& current();

  const std::shared_ptr<Zone>& parent() const { return _parent; }
  // Hands an uncaught error to this zone's handler, or the nearest ancestor's. An error thrown by a handler
  // goes to the parent zone. The root's default prints it to stderr; the app installs its own.
  void handleUncaughtError(std::exception_ptr error);

 private:
  std::shared_ptr<Zone> _parent;
  ErrorHandler _handler;
};

// Makes `zone` current on this thread while alive.
class ZoneScope {
 public:
  explicit ZoneScope(const std::shared_ptr<Zone>& zone);
  ~ZoneScope();
  ZoneScope(const ZoneScope&) = delete;
  ZoneScope& operator=(const ZoneScope&) = delete;

 private:
  std::shared_ptr<Zone> _previous;
};

// Replaces the root zone's handler (null restores the default that prints). Returns the previous one.
ErrorHandler setRootErrorHandler(ErrorHandler handler);

// A readable text for an exception, for messages and logs: its what(), or a note for a non-standard one.
std::string describeError(const std::exception_ptr& error);

// Runs `body` in a new zone whose uncaught errors, synchronous or asynchronous, go to `onError`.
template <class F>
void runGuarded(F&& body, ErrorHandler onError) {
  auto zone = std::make_shared<Zone>(Zone::current(), std::move(onError));
  ZoneScope scope(zone);
  try {
    std::forward<F>(body)();
  } catch (...) {
    zone->handleUncaughtError(std::current_exception());
  }
}

}  // namespace rt
