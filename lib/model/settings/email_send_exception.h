// The error the e-mail sending call raises, when its caller asks for errors, for any status other than 200.
// (The tag server's error type is HttpRequestFailed, lib/server/api/http_request_failed.h.)
#pragma once

#include <stdexcept>
#include <string>

namespace direra {

class EmailSendException : public std::runtime_error {
 public:
  EmailSendException(int statusCode, std::string responseBody)
      : std::runtime_error("EmailSendException: statusCode: " + std::to_string(statusCode) +
                           ", responseBody: " + responseBody),
        statusCode(statusCode),
        responseBody(std::move(responseBody)) {}

  int statusCode;
  std::string responseBody;
};

}  // namespace direra
