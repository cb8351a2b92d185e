// The HTTP client interface the server client talks through: one call per request, completed on the
// calling event loop. The real one runs curl off the loop; tests may put a scripted one in its place.
#pragma once

#include "lib/server/http/http_types.h"
#include "platform/runtime/future.h"

namespace direra {

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  // Call on an event loop's thread. Completes on that loop with the response (any status), or fails with
  // ClientException (no response) or rt::TimeoutException (request.timeout passed; the transfer is aborted).
  virtual rt::Future<HttpResponse> send(HttpRequest request) = 0;
};

}  // namespace direra
