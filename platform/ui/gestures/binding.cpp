#include "platform/ui/gestures/binding.h"

#include <algorithm>
#include <exception>
#include <sstream>

namespace ui {

std::string PointerEvent::toString() const {
  static const char* names[] = {"down", "move", "up", "cancel", "hover", "scroll"};
  std::ostringstream s;
  s << "PointerEvent(" << names[int(type)] << ", pointer " << pointer << ", " << position.toString() << ")";
  return s.str();
}

uint64_t PointerRouter::addRoute(int pointer, Route route) {
  uint64_t id = _next++;
  _routes[pointer].emplace_back(id, std::make_shared<Route>(std::move(route)));
  return id;
}

void PointerRouter::removeRoute(int pointer, uint64_t id) {
  auto it = _routes.find(pointer);
  if (it == _routes.end()) return;
  auto& v = it->second;
  v.erase(std::remove_if(v.begin(), v.end(), [id](auto& r) { return r.first == id; }), v.end());
  if (v.empty()) _routes.erase(it);
}

size_t PointerRouter::routeCount(int pointer) const {
  auto it = _routes.find(pointer);
  return it == _routes.end() ? 0 : it->second.size();
}

void PointerRouter::route(const PointerEvent& event) {
  auto it = _routes.find(event.pointer);
  if (it == _routes.end()) return;
  // A route removed while routing is skipped; one added is not called for this event.
  std::vector<std::pair<uint64_t, std::weak_ptr<Route>>> snapshot;
  for (auto& [id, r] : it->second) snapshot.emplace_back(id, r);
  for (auto& [id, weak] : snapshot) {
    auto again = _routes.find(event.pointer);
    if (again == _routes.end()) break;
    bool present = std::any_of(again->second.begin(), again->second.end(), [id = id](auto& r) { return r.first == id; });
    auto r = weak.lock();
    if (present && r) (*r)(event);
  }
}

bool PointerSignalResolver::resolve(const PointerEvent& event) {
  auto offers = std::move(_offers);
  _offers.clear();
  for (auto& offer : offers)
    if (offer && offer(event)) return true;
  return false;
}

namespace {
thread_local GestureBinding* tCurrent = nullptr;
}

GestureBinding::GestureBinding() : _previous(tCurrent) { tCurrent = this; }
GestureBinding::~GestureBinding() {
  if (tCurrent == this) tCurrent = _previous;
}
GestureBinding* GestureBinding::instance() { return tCurrent; }

HitTestResult GestureBinding::hitTest(Offset position) {
  HitTestResult result;
  if (hitTestRoot) hitTestRoot(result, position);
  return result;
}

void GestureBinding::handlePointerEvent(const PointerEvent& event) {
  HitTestResult result;
  if (event.type == PointerEventType::down || event.type == PointerEventType::hover || event.isScroll()) {
    result = hitTest(event.position);
    if (event.type == PointerEventType::down) _hitTests[event.pointer] = result;
  } else {
    auto it = _hitTests.find(event.pointer);
    if (it != _hitTests.end()) result = it->second;
    if (event.type == PointerEventType::up || event.type == PointerEventType::cancel) _hitTests.erase(event.pointer);
  }
  dispatch(event, result);
}

void GestureBinding::dispatch(const PointerEvent& event, const HitTestResult& result) {
  std::exception_ptr error;
  for (const auto& entry : result.path()) {
    HitTestTarget* target = entry.target();
    if (!target) continue;
    try {
      target->handleEvent(event.transformed(entry.transform()), entry);
    } catch (...) {
      if (!error) error = std::current_exception();
    }
  }
  if (event.isScroll()) {
    // A signal belongs to no gesture: no recognizer and no arena sees it.
    try {
      _signals.resolve(event);
    } catch (...) {
      if (!error) error = std::current_exception();
    }
  } else if (event.type != PointerEventType::hover) {
    try {
      _router.route(event);
    } catch (...) {
      if (!error) error = std::current_exception();
    }
    if (event.type == PointerEventType::down) {
      _arena.close(event.pointer);
    } else if (event.type == PointerEventType::up || event.type == PointerEventType::cancel) {
      _arena.sweep(event.pointer);
    }
  }
  if (error) std::rethrow_exception(error);
}

}  // namespace ui
