// Where pointer events enter the toolkit: hit test at pointer down, deliver every event of that pointer to the
// same path (innermost first), then to the recognizers routed for the pointer, then close or sweep its arena.
// A pointer signal (a scroll) is hit-tested where it happens and goes to one taker only: see PointerSignalResolver.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/ui/gestures/arena.h"
#include "platform/ui/gestures/events.h"
#include "platform/ui/gestures/hit_test.h"

namespace ui {

// Per-pointer callbacks for recognizers that track a pointer, called after the hit-test path.
class PointerRouter {
 public:
  using Route = std::function<void(const PointerEvent&)>;
  uint64_t addRoute(int pointer, Route route);
  void removeRoute(int pointer, uint64_t id);
  void route(const PointerEvent& event);
  size_t routeCount(int pointer) const;

 private:
  std::map<int, std::vector<std::pair<uint64_t, std::shared_ptr<Route>>>> _routes;
  uint64_t _next = 1;
};

// Who takes a pointer signal. Targets on its hit-test path offer to while the path sees it, innermost first;
// then the offers are asked in that order and the first that takes it ends the search, so an inner scrollable
// at its end leaves the signal to an outer one.
class PointerSignalResolver {
 public:
  // True when it took the signal.
  using Handler = std::function<bool(const PointerEvent&)>;
  void offer(Handler handler) { _offers.push_back(std::move(handler)); }
  // Asks the offers in order until one takes the event, then forgets them all. True when one took it.
  bool resolve(const PointerEvent& event);

 private:
  std::vector<Handler> _offers;
};

class GestureBinding {
 public:
  GestureBinding();
  ~GestureBinding();
  GestureBinding(const GestureBinding&) = delete;
  GestureBinding& operator=(const GestureBinding&) = delete;

  // The binding of this thread (the one constructed last on it), or null.
  static GestureBinding* instance();

  // Fills the path for a global position; set by the owner of the render tree.
  std::function<void(HitTestResult&, Offset)> hitTestRoot;

  void handlePointerEvent(const PointerEvent& event);
  HitTestResult hitTest(Offset position);

  PointerRouter& pointerRouter() { return _router; }
  GestureArenaManager& gestureArena() { return _arena; }
  PointerSignalResolver& pointerSignalResolver() { return _signals; }

 private:
  void dispatch(const PointerEvent& event, const HitTestResult& result);

  GestureBinding* _previous = nullptr;
  PointerRouter _router;
  GestureArenaManager _arena;
  PointerSignalResolver _signals;
  std::map<int, HitTestResult> _hitTests;
};

}  // namespace ui
