#include "lib/server/api/tag_server_client.h"

#include "lib/logging/log.h"
#include "lib/server/access/server_access.h"
#include "lib/server/api/rizizerodado_client.h"
#include "lib/server/auth/server_auth_token.h"
#include "lib/server/config/server_hosts.h"
#include "platform/foundation/json_reading.h"

namespace direra {

HttpRequestFailed HttpRequestFailed::fromResponse(const HttpResponse& response) {
  std::optional<std::string> error = response.reasonPhrase.empty()
                                         ? std::optional<std::string>(std::string(standardReasonPhrase(response.statusCode)))
                                         : std::optional<std::string>(response.reasonPhrase);
  if (response.body.find("error") != std::string::npos) {
    auto parsed = foundation::parseJsonOrDiscarded(response.body);
    if (parsed.is_object()) {
      auto it = parsed.find("error");
      if (it == parsed.end()) {
        error.reset();
      } else if (it->is_string()) {
        error = it->get<std::string>();
      }
    }
  }
  return HttpRequestFailed(response.statusCode, std::move(error));
}

rt::Future<std::string> fetchFromTagServer(nlohmann::ordered_json params) {
  auto client = InstalledRizizerodadoClient::get();
  throwIfServerAccessBlocked();
  HttpRequest request{.method = HttpMethod::post,
                      .url = configuredBaseUrl(ServerHost::tagServer),
                      .headers = rizizerodadoRequestHeaders(makeRizizerodadoAuthToken(), std::nullopt),
                      .body = params.dump(),
                      .timeout = kDefaultServerTimeout};
  HttpResponse response = co_await client->httpClient()->send(std::move(request));
  if (response.statusCode == 200) co_return response.body;
  auto failure = HttpRequestFailed::fromResponse(response);
  if (response.statusCode == 401) {
    Logger::w("Failed to authenticate request", "fetchFromTagServer");
  } else {
    Logger::w("Tag server request failed: " + std::string(failure.what()), "fetchFromTagServer");
  }
  throw failure;
}

}  // namespace direra
