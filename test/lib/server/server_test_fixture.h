// The common set-up of the server client's tests: fake time, a configuration of the test's own (a fresh
// random token key, hosts pointing at loopback servers), default settings, and the process's client
// replaced for the test's lifetime.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lib/server/access/server_access.h"
#include "lib/server/api/rizizerodado_client.h"
#include "lib/server/auth/server_auth_token.h"
#include "lib/server/config/server_hosts.h"
#include "lib/server/http/curl_http_client.h"
#include "lib/util/base64.h"
#include "lib/util/random_id.h"
#include "test/lib/server/loopback_server.h"
#include "test/support/fake_app_config.h"
#include "test/support/fake_async.h"
#include "test/support/fake_http_client.h"
#include "test/support/fake_server_settings.h"

namespace direra::testing {

class ServerTest : public ::testing::Test {
 protected:
  ServerTest() {
    resetServerAccessBlockForTesting();
    resetNotConfiguredLogForTesting();
    secureRandomBytes(tokenKey);
    config.set(std::string(config_keys::serverTokenKey),
               base64Encode(std::string_view(reinterpret_cast<const char*>(tokenKey.data()), tokenKey.size())));
  }
  ~ServerTest() override {
    InstalledRizizerodadoClient::set(_previousClient);
    resetServerAccessBlockForTesting();
    resetNotConfiguredLogForTesting();
  }

  // Installs a process client over `http` and returns it.
  std::shared_ptr<RizizerodadoClient> installClient(std::shared_ptr<HttpClient> http) {
    client = std::make_shared<RizizerodadoClient>(std::move(http));
    client->concurrencyManager().setLimit(settings->serverRequestConcurrency());
    auto previous = InstalledRizizerodadoClient::set(client);
    if (!_previousClient) _previousClient = previous;
    return client;
  }
  // A client over real HTTP to `server`, configured as the API server.
  std::shared_ptr<RizizerodadoClient> useLoopbackApi(LoopbackServer& server) {
    config.set(std::string(config_keys::apiServerHost), server.hostAndPort());
    return installClient(std::make_shared<CurlHttpClient>());
  }
  // A client over the scripted HTTP client, with a loopback-looking API host that is never contacted.
  std::shared_ptr<RizizerodadoClient> useFakeApi() {
    config.set(std::string(config_keys::apiServerHost), "127.0.0.1:9");
    return installClient(fakeHttp);
  }

  // The time inside a server token made with this test's key.
  std::string tokenPlainText(const std::string& token) {
    // tag (24) + nonce (16) + ciphertext (rest), each Base64.
    if (token.size() < 41) return "";
    return decryptText({token.substr(40), token.substr(24, 16), token.substr(0, 24)}, tokenKey);
  }

  rt::testing::FakeAsync fa;
  ScopedAppConfig config;
  ScopedServerSettings settings;
  TextEncryptionKey tokenKey{};
  std::shared_ptr<FakeHttpClient> fakeHttp = std::make_shared<FakeHttpClient>();
  std::shared_ptr<RizizerodadoClient> client;

 private:
  std::shared_ptr<RizizerodadoClient> _previousClient;
};

}  // namespace direra::testing
