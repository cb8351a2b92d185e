// The API server's request concurrency manager: at most `limit` queued requests run at once; the rest wait
// in the order they came. A waiting request's time-out counts from the moment it was queued, so the wait is
// part of its time. A limit of 0 or less lets every request run at once.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "lib/server/http/http_types.h"
#include "platform/runtime/duration.h"
#include "platform/runtime/future.h"
#include "platform/runtime/timer.h"

namespace direra {

// Requests in flight by label (the path), for error reports.
class RequestConcurrencyTracker {
 public:
  void started(const std::string& label) { ++_inFlight[label]; }
  void finished(const std::string& label);
  const std::map<std::string, int>& inFlight() const { return _inFlight; }
  void clear() { _inFlight.clear(); }

 private:
  std::map<std::string, int> _inFlight;
};

class RizizerodadoRequestConcurrencyManager {
 public:
  // Starts the request with the time it has left; called on the loop.
  using Start = std::function<rt::Future<HttpResponse>(rt::Duration remaining)>;

  explicit RizizerodadoRequestConcurrencyManager(int limit = 0) : _limit(limit) {}
  RizizerodadoRequestConcurrencyManager(const RizizerodadoRequestConcurrencyManager&) = delete;
  RizizerodadoRequestConcurrencyManager& operator=(const RizizerodadoRequestConcurrencyManager&) = delete;
  ~RizizerodadoRequestConcurrencyManager();

  int limit() const { return _limit; }
  bool isLimited() const { return _limit > 0; }
  // A higher limit (or none) starts waiting requests at once; a lower one lets running requests finish.
  void setLimit(int limit);
  // Applies the setting serverRequestConcurrency (start-up's "server concurrency reset").
  void applyConfiguredLimit();

  // Runs `start` once a slot is free. Fails with rt::TimeoutException when `timeout` passes, counted from now,
  // whether the request is still waiting (it is then never sent) or running.
  rt::Future<HttpResponse> schedule(std::string label, rt::Duration timeout, Start start);

  int currentRequestCount() const { return _running; }
  size_t waitingCount() const { return _waiting.size(); }
  RequestConcurrencyTracker& tracker() { return _tracker; }
  const RequestConcurrencyTracker& tracker() const { return _tracker; }

 private:
  struct Waiting {
    uint64_t id;
    std::string label;
    int64_t deadline;  // monotonic microseconds
    rt::Duration timeout;
    Start start;
    rt::Completer<HttpResponse> completer;
    rt::Timer timer;
  };
  void pump();
  void run(std::shared_ptr<Waiting> w);

  int _limit;
  int _running = 0;
  uint64_t _nextId = 0;
  std::deque<std::shared_ptr<Waiting>> _waiting;
  RequestConcurrencyTracker _tracker;
  // Callbacks of requests that outlive the manager check this first.
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace direra
