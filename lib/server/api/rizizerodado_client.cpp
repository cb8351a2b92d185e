#include "lib/server/api/rizizerodado_client.h"

#include "lib/logging/log.h"
#include "lib/server/access/server_access.h"
#include "lib/server/auth/server_auth_token.h"
#include "lib/server/config/server_hosts.h"
#include "lib/server/http/curl_http_client.h"
#include "lib/server/neighbours/server_settings.h"

namespace direra {

namespace {

std::string joinUrl(const std::string& base, const std::string& path) {
  if (path.empty()) return base;
  return path.front() == '/' ? base + path : base + "/" + path;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> rizizerodadoRequestHeaders(
    const std::string& serverToken, const std::optional<std::string>& userIdToken) {
  std::vector<std::pair<std::string, std::string>> headers{
      {"Content-Type", "application/json; charset=UTF-8"},
      {"Authorization", "Basic " + serverToken},
  };
  if (userIdToken) {
    headers.emplace_back("X-Firebase-ID-Token",
                         userIdToken->starts_with("Bearer ") ? *userIdToken : "Bearer " + *userIdToken);
  }
  return headers;
}

RizizerodadoClient::RizizerodadoClient(std::shared_ptr<HttpClient> http) : _http(std::move(http)) {
  // Start-up's concurrency reset applies the setting again once the settings store is open.
  _manager.setLimit(InstalledServerSettings::get()->serverRequestConcurrency());
}

std::shared_ptr<HttpClient> RizizerodadoClient::httpClient() {
  if (!_http) _http = sharedCurlHttpClient();
  return _http;
}

std::shared_ptr<ApiHttpClient> RizizerodadoClient::cachedApiHttpClient() {
  if (_cachedApi) return _cachedApi;
  std::string custom = InstalledServerSettings::get()->debugCustomServerUrl();
  std::string baseUrl = custom.empty() ? configuredBaseUrl(ServerHost::api) : baseUrlForHost(custom);
  _cachedApi = std::make_shared<ApiHttpClient>(ApiHttpClient{std::move(baseUrl), httpClient()});
  return _cachedApi;
}

rt::Future<HttpResponse> RizizerodadoClient::send(std::shared_ptr<ApiHttpClient> api, HttpRequest request,
                                                  std::string label, bool queued, rt::Duration timeout,
                                                  std::optional<std::string> userIdToken) {
  // The token proves the time of sending, so a queued request gets its token when it leaves the queue.
  auto start = [api, request = std::move(request), userIdToken](rt::Duration remaining) mutable {
    HttpRequest toSend = request;
    toSend.headers = rizizerodadoRequestHeaders(makeRizizerodadoAuthToken(), userIdToken);
    toSend.timeout = remaining;
    return api->http->send(std::move(toSend));
  };
  if (queued && _manager.isLimited()) return _manager.schedule(std::move(label), timeout, std::move(start));
  try {
    return start(timeout);
  } catch (...) {
    return rt::Future<HttpResponse>::error(std::current_exception());
  }
}

rt::Future<HttpResponse> RizizerodadoClient::postRizizerodado(std::string path, nlohmann::ordered_json body,
                                                              bool queued, PostOptions options) {
  try {
    throwIfServerAccessBlocked();
    auto api = cachedApiHttpClient();
    HttpRequest request{.method = HttpMethod::post, .url = joinUrl(api->baseUrl, path), .body = body.dump()};
    return send(std::move(api), std::move(request), path, queued, options.customTimeout, options.userIdToken);
  } catch (...) {
    return rt::Future<HttpResponse>::error(std::current_exception());
  }
}

rt::Future<Result<HttpResponse>> RizizerodadoClient::postRizizerodadoResult(std::string path,
                                                                            nlohmann::ordered_json body, bool queued,
                                                                            PostOptions options) {
  auto self = shared_from_this();
  try {
    HttpResponse response = co_await postRizizerodado(std::move(path), std::move(body), queued, std::move(options));
    co_return Success<HttpResponse>{std::move(response)};
  } catch (...) {
    co_return Failure::current();
  }
}

rt::Future<HttpResponse> RizizerodadoClient::postRizizerodadoSecure(std::string path, nlohmann::ordered_json body,
                                                                    std::optional<std::string> userIdToken,
                                                                    std::optional<rt::Duration> customTimeout) {
  try {
    throwIfServerAccessBlocked();
    auto api = std::make_shared<ApiHttpClient>(ApiHttpClient{configuredBaseUrl(ServerHost::secureAccount), httpClient()});
    HttpRequest request{.method = HttpMethod::post, .url = joinUrl(api->baseUrl, path), .body = body.dump()};
    return send(std::move(api), std::move(request), path, false, customTimeout.value_or(kDefaultServerTimeout),
                std::move(userIdToken));
  } catch (...) {
    return rt::Future<HttpResponse>::error(std::current_exception());
  }
}

rt::Future<Result<HttpResponse>> RizizerodadoClient::rizizerodadoGetResult(std::string path,
                                                                           QueryParameters queryParams) {
  auto self = shared_from_this();
  try {
    throwIfServerAccessBlocked();
    auto api = cachedApiHttpClient();
    std::string url = joinUrl(api->baseUrl, path);
    if (!queryParams.empty()) url += (url.find('?') == std::string::npos ? "?" : "&") + encodeQueryParameters(queryParams);
    HttpRequest request{.method = HttpMethod::get, .url = std::move(url)};
    HttpResponse response =
        co_await send(std::move(api), std::move(request), path, true, kDefaultServerTimeout, std::nullopt);
    co_return Success<HttpResponse>{std::move(response)};
  } catch (...) {
    co_return Failure::current();
  }
}

rt::Future<HttpResponse> postRizizerodado(std::string path, nlohmann::ordered_json body, bool queued,
                                          PostOptions options) {
  return InstalledRizizerodadoClient::get()->postRizizerodado(std::move(path), std::move(body), queued,
                                                              std::move(options));
}

rt::Future<Result<HttpResponse>> postRizizerodadoResult(std::string path, nlohmann::ordered_json body, bool queued,
                                                        PostOptions options) {
  auto client = InstalledRizizerodadoClient::get();
  return client->postRizizerodadoResult(std::move(path), std::move(body), queued, std::move(options))
      .whenComplete([client] {});
}

rt::Future<HttpResponse> postRizizerodadoSecure(std::string path, nlohmann::ordered_json body,
                                                std::optional<std::string> userIdToken,
                                                std::optional<rt::Duration> customTimeout) {
  return InstalledRizizerodadoClient::get()->postRizizerodadoSecure(std::move(path), std::move(body),
                                                                    std::move(userIdToken), customTimeout);
}

rt::Future<Result<HttpResponse>> rizizerodadoGetResult(std::string path, QueryParameters queryParams) {
  return InstalledRizizerodadoClient::get()->rizizerodadoGetResult(std::move(path), std::move(queryParams));
}

std::shared_ptr<ApiHttpClient> cachedApiHttpClient() { return InstalledRizizerodadoClient::get()->cachedApiHttpClient(); }

void resetCachedApiHttpClient() { InstalledRizizerodadoClient::get()->resetCachedApiHttpClient(); }

RizizerodadoRequestConcurrencyManager& rizizerodadoRequestConcurrencyManager() {
  return InstalledRizizerodadoClient::get()->concurrencyManager();
}

rt::Future<void> sendSlackMessage(std::string aggregationKey, std::string channel, std::string message) {
  nlohmann::ordered_json body{{"channel", std::move(channel)},
                              {"message", std::move(message)},
                              {"aggregation_key", std::move(aggregationKey)}};
  try {
    HttpResponse response = co_await postRizizerodado("/util/sendSlackMessage", std::move(body), true);
    if (response.statusCode < 200 || response.statusCode >= 300) {
      throw std::runtime_error("the server answered " + std::to_string(response.statusCode));
    }
  } catch (...) {
    Logger::e(std::current_exception(), "Error sending slack message", "sendSlackMessage");
  }
}

}  // namespace direra
