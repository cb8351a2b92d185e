// The client of the app's API server and of the secure account server: JSON POSTs (and a GET) with the
// app's authorisation headers, through the request concurrency manager when asked. Every call fails at once,
// without touching the network, while server access is blocked or when its server is not configured.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/server/api/request_concurrency_manager.h"
#include "lib/server/http/http_client.h"
#include "lib/util/installed.h"
#include "lib/util/result.h"
#include "platform/runtime/duration.h"
#include "platform/runtime/future.h"

namespace direra {

inline constexpr rt::Duration kDefaultServerTimeout = rt::Duration::seconds(30);

struct PostOptions {
  rt::Duration customTimeout = kDefaultServerTimeout;
  // The signed-in user's ID token, sent as "X-Firebase-ID-Token: Bearer <token>". A secret: never logged.
  std::optional<std::string> userIdToken;
};

// The API server's address and the HTTP client that reaches it, as built from the settings and configuration.
struct ApiHttpClient {
  std::string baseUrl;
  std::shared_ptr<HttpClient> http;
};

using QueryParameters = std::vector<std::pair<std::string, std::string>>;

// Hold it in a std::shared_ptr: calls keep their client alive until they end.
class RizizerodadoClient : public std::enable_shared_from_this<RizizerodadoClient> {
 public:
  // A null client is the process's shared libcurl client, made on first use.
  explicit RizizerodadoClient(std::shared_ptr<HttpClient> http = nullptr);
  virtual ~RizizerodadoClient() = default;

  // The response for any status. Fails on blocked access, a missing host or token key, no response, or
  // time-out: after customTimeout, or — queued while the manager has a limit — customTimeout counted from
  // the moment it was queued.
  rt::Future<HttpResponse> postRizizerodado(std::string path, nlohmann::ordered_json body, bool queued,
                                            PostOptions options = {});
  // Success with the response for any status; Failure with the error when no response came.
  rt::Future<Result<HttpResponse>> postRizizerodadoResult(std::string path, nlohmann::ordered_json body, bool queued,
                                                          PostOptions options = {});
  // To the secure account server, never queued; 30 s unless another time-out is given.
  rt::Future<HttpResponse> postRizizerodadoSecure(std::string path, nlohmann::ordered_json body,
                                                  std::optional<std::string> userIdToken = std::nullopt,
                                                  std::optional<rt::Duration> customTimeout = std::nullopt);
  // GET on the API server with the query, through the queue when it is limited; 30 s.
  rt::Future<Result<HttpResponse>> rizizerodadoGetResult(std::string path, QueryParameters queryParams);

  // Built on first use from the setting debugCustomServerUrl, else the configured API host; kept until reset.
  // Throws ServerNotConfiguredException when neither gives an address.
  std::shared_ptr<ApiHttpClient> cachedApiHttpClient();
  // The debug menu's reset: the next call builds it again from the setting.
  void resetCachedApiHttpClient() { _cachedApi.reset(); }

  RizizerodadoRequestConcurrencyManager& concurrencyManager() { return _manager; }
  std::shared_ptr<HttpClient> httpClient();

 private:
  rt::Future<HttpResponse> send(std::shared_ptr<ApiHttpClient> api, HttpRequest request, std::string label, bool queued,
                                rt::Duration timeout, std::optional<std::string> userIdToken);

  std::shared_ptr<HttpClient> _http;
  std::shared_ptr<ApiHttpClient> _cachedApi;
  RizizerodadoRequestConcurrencyManager _manager;
};

// The headers of every request to the app's servers; the token is made afresh for each call.
std::vector<std::pair<std::string, std::string>> rizizerodadoRequestHeaders(const std::string& serverToken,
                                                                            const std::optional<std::string>& userIdToken);

// The process's client (a default one until start-up or a test installs another).
using InstalledRizizerodadoClient = Installed<RizizerodadoClient, RizizerodadoClient>;

rt::Future<HttpResponse> postRizizerodado(std::string path, nlohmann::ordered_json body, bool queued,
                                          PostOptions options = {});
rt::Future<Result<HttpResponse>> postRizizerodadoResult(std::string path, nlohmann::ordered_json body, bool queued,
                                                        PostOptions options = {});
rt::Future<HttpResponse> postRizizerodadoSecure(std::string path, nlohmann::ordered_json body,
                                                std::optional<std::string> userIdToken = std::nullopt,
                                                std::optional<rt::Duration> customTimeout = std::nullopt);
rt::Future<Result<HttpResponse>> rizizerodadoGetResult(std::string path, QueryParameters queryParams);
std::shared_ptr<ApiHttpClient> cachedApiHttpClient();
void resetCachedApiHttpClient();
RizizerodadoRequestConcurrencyManager& rizizerodadoRequestConcurrencyManager();

// Posts {"channel", "message", "aggregation_key"} to "/util/sendSlackMessage". Never fails: a failure is logged.
rt::Future<void> sendSlackMessage(std::string aggregationKey, std::string channel, std::string message);

}  // namespace direra
