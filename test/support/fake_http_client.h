// A scripted HTTP client: records every request and answers through a responder, or holds calls until the
// test completes them. Time-outs behave as in the real client (on the loop's clock), so retry and time-out
// logic can be tested on fake time without a network.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "lib/server/http/http_client.h"
#include "platform/runtime/timer.h"

namespace direra::testing {

class FakeHttpClient final : public HttpClient {
 public:
  // Answers a request at once: a response, or throw to fail the call. Unset: every call is held.
  using Responder = std::function<HttpResponse(const HttpRequest&)>;

  struct Call {
    HttpRequest request;
    rt::Completer<HttpResponse> completer;
    rt::Timer timer;
    bool aborted = false;  // timed out before an answer
  };

  rt::Future<HttpResponse> send(HttpRequest request) override {
    auto call = std::make_shared<Call>();
    call->request = request;
    calls.push_back(call);
    if (responder) {
      try {
        call->completer.complete(responder(request));
      } catch (...) {
        call->completer.completeError(std::current_exception());
      }
      return call->completer.future();
    }
    if (request.timeout) {
      std::weak_ptr<Call> weak = call;
      auto d = *request.timeout;
      call->timer = rt::Timer(d, [weak, d] {
        if (auto c = weak.lock(); c && !c->completer.isCompleted()) {
          c->aborted = true;
          c->completer.completeError(rt::TimeoutException(d));
        }
      });
    }
    return call->completer.future();
  }

  // Completes held call `index` (in the order sent).
  void answer(size_t index, HttpResponse response) {
    auto& call = *calls.at(index);
    call.timer.cancel();
    if (!call.completer.isCompleted()) call.completer.complete(std::move(response));
  }
  void fail(size_t index, std::exception_ptr error) {
    auto& call = *calls.at(index);
    call.timer.cancel();
    if (!call.completer.isCompleted()) call.completer.completeError(error);
  }
  size_t pendingCount() const {
    size_t n = 0;
    for (auto& c : calls) n += c->completer.isCompleted() ? 0 : 1;
    return n;
  }

  Responder responder;
  std::vector<std::shared_ptr<Call>> calls;
};

inline HttpResponse jsonResponse(int status, std::string body) {
  return HttpResponse{.statusCode = status, .body = std::move(body), .reasonPhrase = ""};
}

}  // namespace direra::testing
