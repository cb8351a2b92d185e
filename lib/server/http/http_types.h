// The app's view of one HTTP exchange: the request it sends, the response it gets (any status), and the
// failure when no response came.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/duration.h"

namespace direra {

enum class HttpMethod { get, post };

struct HttpRequest {
  HttpMethod method = HttpMethod::post;
  std::string url;
  // Sent in this order. Values may be secrets: nothing in the HTTP layer logs or reports them.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // Counted on the runtime clock from the moment the request is handed to the client; on expiry the
  // transfer is aborted and the call fails with rt::TimeoutException. None: no limit.
  std::optional<rt::Duration> timeout;
  // Stream the body of a 2xx response into this file instead of memory (any other status keeps it in memory).
  std::optional<std::filesystem::path> saveBodyTo;
  // Bodies kept in memory larger than this fail the call: a runaway answer must not exhaust memory.
  size_t maxBodyBytes = 32 * 1024 * 1024;
};

struct HttpResponse {
  int statusCode = 0;
  std::string body;
  // From the status line; for HTTP/2 (which has none) the standard phrase of the code.
  std::string reasonPhrase;
  // Lower-case names; a repeated header keeps its last value.
  std::map<std::string, std::string> headers;

  std::optional<std::string> header(std::string_view lowerCaseName) const {
    auto it = headers.find(std::string(lowerCaseName));
    if (it == headers.end()) return std::nullopt;
    return it->second;
  }
};

// No response came: the connection failed, the transfer broke off, or the client was closed. The text names
// the address without its query, never a header.
class ClientException : public std::runtime_error {
 public:
  ClientException(const std::string& message, std::string url)
      : std::runtime_error("ClientException: " + message + (url.empty() ? "" : ", uri=" + url)), uri(std::move(url)) {}
  std::string uri;
};

// The standard phrase of a status code ("Not Found"), empty for codes without one.
std::string_view standardReasonPhrase(int statusCode);

// `url` without its query and fragment, for error texts.
std::string urlWithoutQuery(std::string_view url);

// "a=1&b=x%20y": each name and value percent-encoded (unreserved characters kept), in the given order.
std::string encodeQueryParameters(const std::vector<std::pair<std::string, std::string>>& params);

}  // namespace direra
