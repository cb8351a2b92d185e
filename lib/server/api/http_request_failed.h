// The error a server call raises when the server answers with an error status: the status and, when the
// server said, its error message.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "lib/server/http/http_types.h"

namespace direra {

class HttpRequestFailed : public std::runtime_error {
 public:
  HttpRequestFailed(int statusCode, std::optional<std::string> error)
      : std::runtime_error(std::to_string(statusCode) + ", " + error.value_or("null")),
        statusCode(statusCode),
        error(std::move(error)) {}

  // From a response: the "error" member of a JSON body that mentions "error" (absent when the object has no
  // such text member), else the reason phrase. A body that is not JSON never turns into a parse error.
  static HttpRequestFailed fromResponse(const HttpResponse& response);

  int statusCode;
  std::optional<std::string> error;
};

}  // namespace direra
