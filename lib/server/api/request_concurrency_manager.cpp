#include "lib/server/api/request_concurrency_manager.h"

#include <algorithm>

#include "lib/server/neighbours/server_settings.h"

namespace direra {

void RequestConcurrencyTracker::finished(const std::string& label) {
  auto it = _inFlight.find(label);
  if (it == _inFlight.end()) return;  // cleared meanwhile
  if (--it->second <= 0) _inFlight.erase(it);
}

RizizerodadoRequestConcurrencyManager::~RizizerodadoRequestConcurrencyManager() {
  *_alive = false;
  for (auto& w : _waiting) w->timer.cancel();
}

void RizizerodadoRequestConcurrencyManager::setLimit(int limit) {
  _limit = limit;
  pump();
}

void RizizerodadoRequestConcurrencyManager::applyConfiguredLimit() {
  setLimit(InstalledServerSettings::get()->serverRequestConcurrency());
}

rt::Future<HttpResponse> RizizerodadoRequestConcurrencyManager::schedule(std::string label, rt::Duration timeout,
                                                                         Start start) {
  auto w = std::make_shared<Waiting>();
  w->id = ++_nextId;
  w->label = std::move(label);
  w->deadline = rt::currentLoop().nowMonotonic() + timeout.inMicroseconds();
  w->timeout = timeout;
  w->start = std::move(start);
  auto future = w->completer.future();
  std::weak_ptr<Waiting> weak = w;
  std::weak_ptr<bool> alive = _alive;
  w->timer = rt::Timer(timeout, [this, weak, alive] {
    auto w = weak.lock();
    auto live = alive.lock();
    if (!w || !live || !*live) return;
    // Still waiting: it leaves the queue unsent.
    auto it = std::find(_waiting.begin(), _waiting.end(), w);
    if (it != _waiting.end()) _waiting.erase(it);
    if (!w->completer.isCompleted()) w->completer.completeError(rt::TimeoutException(w->timeout));
  });
  _waiting.push_back(std::move(w));
  pump();
  return future;
}

void RizizerodadoRequestConcurrencyManager::pump() {
  while (!_waiting.empty() && (_limit <= 0 || _running < _limit)) {
    auto w = std::move(_waiting.front());
    _waiting.pop_front();
    run(std::move(w));
  }
}

void RizizerodadoRequestConcurrencyManager::run(std::shared_ptr<Waiting> w) {
  w->timer.cancel();
  const int64_t remaining = w->deadline - rt::currentLoop().nowMonotonic();
  if (remaining <= 0) {
    w->completer.completeError(rt::TimeoutException(w->timeout));
    return;
  }
  ++_running;
  _tracker.started(w->label);
  rt::Future<HttpResponse> call;
  try {
    call = w->start(rt::Duration::microseconds(remaining));
  } catch (...) {
    call = rt::Future<HttpResponse>::error(std::current_exception());
  }
  std::weak_ptr<bool> alive = _alive;
  // The slot frees when the request ends, either way; its own time-out is the time it had left.
  call.then([w](const HttpResponse& response) { w->completer.complete(response); })
      .catchError([w](std::exception_ptr e) {
        if (!w->completer.isCompleted()) w->completer.completeError(e);
      })
      .whenComplete([this, w, alive] {
        auto live = alive.lock();
        if (!live || !*live) return;
        --_running;
        _tracker.finished(w->label);
        pump();
      });
}

}  // namespace direra
