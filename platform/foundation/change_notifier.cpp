#include "platform/foundation/change_notifier.h"

#include <algorithm>
#include <exception>

namespace foundation {

ListenerId ChangeNotifier::addListener(VoidCallback listener) {
  if (_disposed) throw std::logic_error("A ChangeNotifier was used after being disposed");
  ListenerId id = _nextId++;
  _listeners.push_back({id, std::make_shared<VoidCallback>(std::move(listener))});
  return id;
}

void ChangeNotifier::removeListener(ListenerId id) {
  auto it = std::find_if(_listeners.begin(), _listeners.end(), [id](const Entry& e) { return e.id == id; });
  if (it == _listeners.end()) return;
  it->fn.reset();
  _listeners.erase(it);
}

bool ChangeNotifier::hasListeners() const { return !_listeners.empty(); }

void ChangeNotifier::dispose() {
  for (auto& e : _listeners) e.fn.reset();
  _listeners.clear();
  _disposed = true;
}

void ChangeNotifier::notifyListeners() {
  if (_disposed || _listeners.empty()) return;
  std::vector<std::weak_ptr<VoidCallback>> snapshot;
  snapshot.reserve(_listeners.size());
  for (auto& e : _listeners) snapshot.push_back(e.fn);
  std::exception_ptr first;
  for (auto& weak : snapshot) {
    auto fn = weak.lock();
    if (!fn || !*fn) continue;
    try {
      (*fn)();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) std::rethrow_exception(first);
}

namespace {

class MergedListenable final : public Listenable {
 public:
  explicit MergedListenable(std::vector<std::shared_ptr<Listenable>> children) : _children(std::move(children)) {}
  ListenerId addListener(VoidCallback listener) override {
    auto shared = std::make_shared<VoidCallback>(std::move(listener));
    std::vector<ListenerId> ids;
    for (auto& c : _children) ids.push_back(c ? c->addListener([shared] { (*shared)(); }) : 0);
    ListenerId id = _next++;
    _subs.push_back({id, std::move(ids)});
    return id;
  }
  void removeListener(ListenerId id) override {
    auto it = std::find_if(_subs.begin(), _subs.end(), [id](auto& s) { return s.first == id; });
    if (it == _subs.end()) return;
    for (size_t i = 0; i < _children.size(); ++i)
      if (_children[i]) _children[i]->removeListener(it->second[i]);
    _subs.erase(it);
  }

 private:
  std::vector<std::shared_ptr<Listenable>> _children;
  std::vector<std::pair<ListenerId, std::vector<ListenerId>>> _subs;
  ListenerId _next = 1;
};

}  // namespace

std::shared_ptr<Listenable> Listenable::merge(std::vector<std::shared_ptr<Listenable>> listenables) {
  return std::make_shared<MergedListenable>(std::move(listenables));
}

}  // namespace foundation
