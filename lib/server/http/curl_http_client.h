// The real HTTP client (HTTP/1.1, and HTTP/2 over TLS) over libcurl. One worker thread drives every transfer
// through a curl multi handle and posts each outcome back to the loop that asked, so the loop never waits on
// the network; connections are reused across requests.
#pragma once

#include <memory>

#include "lib/server/http/http_client.h"

namespace direra {

class CurlHttpClient final : public HttpClient {
 public:
  CurlHttpClient();
  // Aborts what is still in flight (those calls fail with ClientException) and stops the worker.
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  rt::Future<HttpResponse> send(HttpRequest request) override;

  // Transfers the worker holds (queued or running). Thread-safe; for tests and reports.
  size_t transfersInFlight() const;

  class Engine;

 private:
  std::shared_ptr<Engine> _engine;
};

// The process's client, made on first use and kept for the process.
std::shared_ptr<HttpClient> sharedCurlHttpClient();

}  // namespace direra
