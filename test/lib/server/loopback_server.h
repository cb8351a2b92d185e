// A real HTTP server on 127.0.0.1 for the server client's tests and benchmark: records every request, answers
// through a replaceable handler, and can hold requests at a gate (bounded in real time, so a test never hangs).
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/future.h"
#include "test/support/fake_async.h"

namespace direra::testing {

struct RecordedRequest {
  std::string method;
  std::string path;
  std::multimap<std::string, std::string, httplib::detail::ci> headers;
  std::map<std::string, std::string> params;
  std::string body;

  std::string header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
  }
};

struct LoopbackReply {
  int status = 200;
  std::string body = "{}";
  std::string contentType = "application/json";
};

// Holds requests until released; a holder gives up after `limit` of real time.
class Gate {
 public:
  void release() {
    std::lock_guard lock(_mutex);
    _open = true;
    _cv.notify_all();
  }
  bool wait(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    std::unique_lock lock(_mutex);
    return _cv.wait_for(lock, limit, [this] { return _open; });
  }

 private:
  std::mutex _mutex;
  std::condition_variable _cv;
  bool _open = false;
};

class LoopbackServer {
 public:
  using Handler = std::function<LoopbackReply(const RecordedRequest&)>;

  // `keepAlive`: let clients reuse connections (the benchmark); a client must then close before the server.
  explicit LoopbackServer(Handler handler = {}, bool keepAlive = false)
      : _handler(std::move(handler)), _keepAlive(keepAlive) {
    auto route = [this](const httplib::Request& req, httplib::Response& res) { serve(req, res); };
    // Replies go out as headers and body in two writes; without this, Nagle's algorithm holds the second.
    _server.set_tcp_nodelay(true);
    _server.Post(".*", route);
    _server.Get(".*", route);
    _port = _server.bind_to_any_port("127.0.0.1");
    if (_port <= 0) throw std::runtime_error("cannot bind a loopback port");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    for (int i = 0; i < 5000 && !_server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() {
    _server.stop();
    _thread.join();
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return _port; }
  std::string hostAndPort() const { return "127.0.0.1:" + std::to_string(_port); }
  std::string baseUrl() const { return "http://" + hostAndPort(); }

  void setHandler(Handler handler) {
    std::lock_guard lock(_mutex);
    _handler = std::move(handler);
  }
  std::vector<RecordedRequest> requests() const {
    std::lock_guard lock(_mutex);
    return _requests;
  }
  size_t requestCount() const {
    std::lock_guard lock(_mutex);
    return _requests.size();
  }
  int inFlight() const { return _inFlight.load(); }
  int maxInFlight() const { return _maxInFlight.load(); }

  // Waits (real time) until at least `n` requests have arrived.
  bool waitForRequests(size_t n, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    std::unique_lock lock(_mutex);
    return _arrived.wait_for(lock, limit, [&] { return _requests.size() >= n; });
  }

 private:
  void serve(const httplib::Request& req, httplib::Response& res) {
    RecordedRequest recorded{req.method, req.path, {}, {}, req.body};
    for (const auto& [k, v] : req.headers) recorded.headers.emplace(k, v);
    for (const auto& [k, v] : req.params) recorded.params[k] = v;
    int now = ++_inFlight;
    int seen = _maxInFlight.load();
    while (now > seen && !_maxInFlight.compare_exchange_weak(seen, now)) {
    }
    Handler handler;
    {
      std::lock_guard lock(_mutex);
      _requests.push_back(recorded);
      handler = _handler;
    }
    _arrived.notify_all();
    LoopbackReply reply = handler ? handler(recorded) : LoopbackReply{};
    res.status = reply.status;
    // Without keep-alive a finished test never waits for idle connections to time out on the server.
    if (!_keepAlive) res.set_header("Connection", "close");
    res.set_content(reply.body, reply.contentType.c_str());
    --_inFlight;
  }

  httplib::Server _server;
  std::thread _thread;
  int _port = 0;
  mutable std::mutex _mutex;
  std::condition_variable _arrived;
  Handler _handler;
  bool _keepAlive;
  std::vector<RecordedRequest> _requests;
  std::atomic<int> _inFlight{0};
  std::atomic<int> _maxInFlight{0};
};

// Drives the loop without moving fake time until `f` completes (network answers arrive as posts); fails the
// test after `limit` of real time instead of hanging.
template <class T>
T awaitNetwork(rt::testing::FakeAsync& fa, const rt::Future<T>& f,
               std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  f.ignore();  // this caller observes the outcome, error or not
  for (;;) {
    fa.loop.runUntilIdle();
    if (f.isCompleted()) return f.get();
    if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("awaitNetwork: no answer in time");
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Drives the loop without moving fake time until `done()` holds, bounded in real time.
inline bool pumpUntil(rt::testing::FakeAsync& fa, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    fa.loop.runUntilIdle();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace direra::testing
