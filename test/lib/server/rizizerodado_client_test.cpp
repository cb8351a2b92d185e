#include "lib/server/api/rizizerodado_client.h"

#include <gtest/gtest.h>

#include <map>

#include "lib/server/api/tag_server_client.h"
#include "lib/server/event_log/rizizerodado_event_log.h"
#include "test/lib/server/server_test_fixture.h"
#include "test/support/log_capture.h"

namespace direra {
namespace {

using testing::awaitNetwork;
using testing::Gate;
using testing::LoopbackReply;
using testing::LoopbackServer;
using testing::RecordedRequest;

class RizizerodadoClientTest : public testing::ServerTest {};

TEST_F(RizizerodadoClientTest, PostSendsJsonWithFreshTokenAndBearerIdToken) {
  LoopbackServer server;
  useLoopbackApi(server);
  nlohmann::ordered_json body{{"zeta", 1}, {"alpha", "ä"}};
  auto first = awaitNetwork(fa, postRizizerodado("/friend_gift/v2/sendGift", body, false, {.userIdToken = "id-tok"}));
  fa.elapse(rt::Duration::milliseconds(5));
  awaitNetwork(fa, postRizizerodado("/friend_gift/v2/sendGift", body, false));
  EXPECT_EQ(first.statusCode, 200);

  auto seen = server.requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].path, "/friend_gift/v2/sendGift");
  EXPECT_EQ(seen[0].header("Content-Type"), "application/json; charset=UTF-8");
  EXPECT_EQ(seen[0].body, R"({"zeta":1,"alpha":"ä"})");
  EXPECT_EQ(seen[0].header("X-Firebase-ID-Token"), "Bearer id-tok");
  EXPECT_EQ(seen[1].header("X-Firebase-ID-Token"), "");

  std::string auth0 = seen[0].header("Authorization");
  std::string auth1 = seen[1].header("Authorization");
  ASSERT_TRUE(auth0.starts_with("Basic "));
  std::string token0 = auth0.substr(6);
  std::string token1 = auth1.substr(6);
  EXPECT_EQ(token0.size(), 60u);  // 13-digit milliseconds
  EXPECT_EQ(tokenPlainText(token0), std::to_string(fa.nowMicros() / 1000 - 5));
  EXPECT_EQ(tokenPlainText(token1), std::to_string(fa.nowMicros() / 1000));
}

TEST_F(RizizerodadoClientTest, TokensOfTheSameMillisecondDifferInNonceAndCiphertext) {
  std::string a = makeRizizerodadoAuthToken();
  std::string b = makeRizizerodadoAuthToken();
  EXPECT_EQ(tokenPlainText(a), tokenPlainText(b));
  EXPECT_NE(a.substr(24, 16), b.substr(24, 16));
  EXPECT_NE(a.substr(40), b.substr(40));
}

TEST_F(RizizerodadoClientTest, MissingOrMalformedTokenKeyFailsWithoutRevealingIt) {
  LoopbackServer server;
  useLoopbackApi(server);
  config.set(std::string(config_keys::serverTokenKey), "c2hvcnQ=");
  auto f = postRizizerodado("/x", {}, false);
  ASSERT_TRUE(f.isCompleted());
  try {
    f.get();
    FAIL();
  } catch (const ServerTokenKeyException& e) {
    EXPECT_EQ(std::string(e.what()).find("c2hvcnQ="), std::string::npos);
  }
  config.config->remove(config_keys::serverTokenKey);
  EXPECT_THROW(postRizizerodado("/x", {}, false).get(), ServerTokenKeyException);
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(RizizerodadoClientTest, AnswersAnyStatusAndResultWrapsOnlyMissingResponses) {
  LoopbackServer server([](const RecordedRequest&) { return LoopbackReply{.status = 500, .body = "oops"}; });
  useLoopbackApi(server);
  auto response = awaitNetwork(fa, postRizizerodado("/x", {}, false));
  EXPECT_EQ(response.statusCode, 500);
  auto result = awaitNetwork(fa, postRizizerodadoResult("/x", {}, false));
  ASSERT_TRUE(result.isSuccess());
  EXPECT_EQ(result.getOrThrow().body, "oops");

  config.set(std::string(config_keys::apiServerHost), "127.0.0.1:1");  // nothing listens on port 1
  client->resetCachedApiHttpClient();
  auto failed = awaitNetwork(fa, postRizizerodadoResult("/x", {}, false, {.userIdToken = "secret-id"}));
  ASSERT_TRUE(failed.isFailure());
  EXPECT_THROW(failed.getOrThrow(), ClientException);
  EXPECT_EQ(failed.failure()->describe().find("secret-id"), std::string::npos);
}

TEST_F(RizizerodadoClientTest, UnqueuedPostTimesOutAfterItsOwnTimeOnFakeTime) {
  Gate gate;
  LoopbackServer server([&](const RecordedRequest&) {
    gate.wait();
    return LoopbackReply{};
  });
  useLoopbackApi(server);
  auto f = postRizizerodado("/slow", {}, false, {.customTimeout = rt::Duration::seconds(5)});
  f.ignore();
  ASSERT_TRUE(server.waitForRequests(1));
  fa.elapse(rt::Duration::milliseconds(4999));
  EXPECT_FALSE(f.isCompleted());
  fa.elapse(rt::Duration::milliseconds(1));
  ASSERT_TRUE(f.isCompleted());
  EXPECT_THROW(f.get(), rt::TimeoutException);
  gate.release();
}

TEST_F(RizizerodadoClientTest, ConcurrencyLimitHoldsNAtOnceAndStartsTheRestInOrder) {
  std::map<std::string, Gate> gates;
  for (int i = 0; i < 5; ++i) gates["/r" + std::to_string(i)];
  LoopbackServer server([&](const RecordedRequest& r) {
    gates.at(r.path).wait();
    return LoopbackReply{.body = "\"" + r.path + "\""};
  });
  settings->concurrency = 2;
  useLoopbackApi(server);
  rizizerodadoRequestConcurrencyManager().applyConfiguredLimit();
  std::vector<rt::Future<HttpResponse>> calls;
  for (int i = 0; i < 5; ++i) calls.push_back(postRizizerodado("/r" + std::to_string(i), {}, true));

  ASSERT_TRUE(server.waitForRequests(2));
  EXPECT_TRUE(testing::pumpUntil(fa, [&] { return client->concurrencyManager().currentRequestCount() == 2; }));
  EXPECT_EQ(client->concurrencyManager().waitingCount(), 3u);
  EXPECT_EQ(client->concurrencyManager().tracker().inFlight().size(), 2u);
  for (int next = 2; next < 5; ++next) {
    gates.at("/r" + std::to_string(next - 2)).release();
    ASSERT_TRUE(testing::pumpUntil(fa, [&] { return server.requestCount() == static_cast<size_t>(next + 1); }));
    EXPECT_EQ(server.requests().back().path, "/r" + std::to_string(next));
  }
  gates.at("/r3").release();
  gates.at("/r4").release();
  auto all = awaitNetwork(fa, rt::wait(calls));
  EXPECT_EQ(all[4].body, "\"/r4\"");
  EXPECT_EQ(server.maxInFlight(), 2);
  EXPECT_TRUE(client->concurrencyManager().tracker().inFlight().empty());
}

TEST_F(RizizerodadoClientTest, QueuedTimeOutCountsFromQueueingAndAnExpiredWaiterIsNeverSent) {
  Gate gate;
  LoopbackServer server([&](const RecordedRequest&) {
    gate.wait();
    return LoopbackReply{};
  });
  settings->concurrency = 1;
  useLoopbackApi(server);
  auto first = postRizizerodado("/first", {}, true, {.customTimeout = rt::Duration::seconds(30)});
  auto second = postRizizerodado("/second", {}, true, {.customTimeout = rt::Duration::seconds(10)});
  first.ignore();
  second.ignore();
  ASSERT_TRUE(server.waitForRequests(1));
  fa.elapse(rt::Duration::seconds(10));
  ASSERT_TRUE(second.isCompleted());
  EXPECT_THROW(second.get(), rt::TimeoutException);
  EXPECT_EQ(client->concurrencyManager().waitingCount(), 0u);
  gate.release();
  EXPECT_EQ(awaitNetwork(fa, first).statusCode, 200);
  EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(RizizerodadoClientTest, SecureServerAndGetUseTheirOwnAddressAndForm) {
  LoopbackServer api;
  LoopbackServer secure;
  useLoopbackApi(api);
  config.set(std::string(config_keys::secureAccountServerHost), secure.hostAndPort());
  awaitNetwork(fa, postRizizerodadoSecure("/auth-email-send-code", {{"email", "a@b.c"}}, "tok"));
  auto get = awaitNetwork(fa, rizizerodadoGetResult("/remote_config/getMain", {{"account id", "a&b"}}));
  ASSERT_TRUE(get.isSuccess());

  auto s = secure.requests();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].header("X-Firebase-ID-Token"), "Bearer tok");
  EXPECT_TRUE(s[0].header("Authorization").starts_with("Basic "));
  auto a = api.requests();
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].method, "GET");
  EXPECT_EQ(a[0].params.at("account id"), "a&b");
  EXPECT_TRUE(a[0].header("Authorization").starts_with("Basic "));
}

TEST_F(RizizerodadoClientTest, BlockedAccessFailsEveryCallAtOnceWithoutTheNetwork) {
  LoopbackServer server;
  useLoopbackApi(server);
  config.set(std::string(config_keys::secureAccountServerHost), server.hostAndPort());
  config.set(std::string(config_keys::tagServerHost), server.hostAndPort());
  blockServerAccess();

  auto post = postRizizerodado("/x", {}, true);
  auto secure = postRizizerodadoSecure("/x", {});
  auto tag = fetchFromTagServer({});
  auto result = postRizizerodadoResult("/x", {}, false);
  auto get = rizizerodadoGetResult("/x", {});
  auto table = logDireraEventToTable("t", {{"a", 1}});
  for (auto* f : {&post, &secure}) {
    ASSERT_TRUE(f->isCompleted());
    EXPECT_THROW(f->get(), AnonymizedBackupException);
  }
  ASSERT_TRUE(tag.isCompleted());
  EXPECT_THROW(tag.get(), AnonymizedBackupException);
  fa.flushMicrotasks();
  for (auto* f : {&result, &get, &table}) {
    ASSERT_TRUE(f->isCompleted());
    ASSERT_TRUE(f->get().isFailure());
    EXPECT_EQ(f->get().failure()->describe(),
              "AnonymizedBackupException: Network request blocked on an anonymized backup");
  }
  auto event = logEventToRizizerodadoMulti({{"e", {}}}, RizizerodadoLogLevel::INFO);
  fa.runUntilIdle();
  EXPECT_TRUE(event.isCompleted());
  EXPECT_FALSE(event.hasError());
  EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(RizizerodadoClientTest, NoHostConfiguredFailsAtOnceAndIsLoggedOncePerHost) {
  test_support::LogCapture logs;
  installClient(fakeHttp);
  auto first = postRizizerodado("/x", {}, false);
  auto second = postRizizerodado("/y", {}, true);
  auto tag = fetchFromTagServer({});
  ASSERT_TRUE(first.isCompleted());
  try {
    first.get();
    FAIL();
  } catch (const ServerNotConfiguredException& e) {
    EXPECT_EQ(std::string(e.what()), "API server not configured: the environment file sets no API_SERVER_HOST");
  }
  EXPECT_THROW(second.get(), ServerNotConfiguredException);
  EXPECT_THROW(tag.get(), ServerNotConfiguredException);
  EXPECT_EQ(logs.handler->recordsContaining("API server not configured").size(), 1u);
  EXPECT_EQ(logs.handler->recordsContaining("tag server not configured").size(), 1u);
  EXPECT_TRUE(fakeHttp->calls.empty());
}

TEST_F(RizizerodadoClientTest, CachedApiClientFollowsTheDebugSettingUntilReset) {
  useFakeApi();
  EXPECT_EQ(cachedApiHttpClient()->baseUrl, "http://127.0.0.1:9");
  settings->customServerUrl = "api.example.org";
  EXPECT_EQ(cachedApiHttpClient()->baseUrl, "http://127.0.0.1:9");  // kept until the debug menu resets it
  resetCachedApiHttpClient();
  EXPECT_EQ(cachedApiHttpClient()->baseUrl, "https://api.example.org");
  settings->customServerUrl = "192.168.1.20:8080/";
  resetCachedApiHttpClient();
  EXPECT_EQ(cachedApiHttpClient()->baseUrl, "http://192.168.1.20:8080");
}

TEST(ServerHosts, LocalAddressesGetPlainHttp) {
  struct Case {
    const char* host;
    const char* url;
  } cases[] = {
      {"localhost:8080", "http://localhost:8080"},
      {"127.0.0.1", "http://127.0.0.1"},
      {"10.0.2.2:5000", "http://10.0.2.2:5000"},
      {"172.16.4.1", "http://172.16.4.1"},
      {"172.32.0.1", "https://172.32.0.1"},
      {"192.168.0.7", "http://192.168.0.7"},
      {"my-mac.local:3000", "http://my-mac.local:3000"},
      {"[::1]:8080", "http://[::1]:8080"},
      {"api.example.org", "https://api.example.org"},
      {"10.example.org", "https://10.example.org"},
      {"https://staging.example.org/base/", "https://staging.example.org/base"},
      {"http://api.example.org", "http://api.example.org"},
  };
  for (const auto& c : cases) EXPECT_EQ(baseUrlForHost(c.host), c.url) << c.host;
}

TEST_F(RizizerodadoClientTest, TagServerAnswersTextOrHttpRequestFailed) {
  test_support::LogCapture logs;
  LoopbackServer server([](const RecordedRequest& r) {
    if (r.body == R"({"case":"ok"})") return LoopbackReply{.body = "tag text", .contentType = "text/plain"};
    if (r.body == R"({"case":"401"})") return LoopbackReply{.status = 401, .body = ""};
    if (r.body == R"({"case":"json"})") return LoopbackReply{.status = 400, .body = R"({"error":"bad tag"})"};
    if (r.body == R"({"case":"nonjson"})") return LoopbackReply{.status = 502, .body = "<html>error</html>"};
    return LoopbackReply{.status = 500, .body = R"({"message":"an error happened"})"};
  });
  useLoopbackApi(server);
  config.set(std::string(config_keys::tagServerHost), server.hostAndPort() + "/tags");
  EXPECT_EQ(awaitNetwork(fa, fetchFromTagServer({{"case", "ok"}})), "tag text");
  EXPECT_EQ(server.requests()[0].path, "/tags");

  struct Case {
    const char* name;
    int status;
    const char* text;
  } cases[] = {
      {"401", 401, "401, Unauthorized"},
      {"json", 400, "400, bad tag"},
      {"nonjson", 502, "502, Bad Gateway"},
      {"other", 500, "500, null"},
  };
  for (const auto& c : cases) {
    try {
      awaitNetwork(fa, fetchFromTagServer({{"case", c.name}}));
      ADD_FAILURE() << c.name;
    } catch (const HttpRequestFailed& e) {
      EXPECT_EQ(e.statusCode, c.status) << c.name;
      EXPECT_EQ(std::string(e.what()), c.text) << c.name;
    }
  }
  EXPECT_EQ(logs.handler->recordsContaining("Failed to authenticate request").size(), 1u);
}

}  // namespace
}  // namespace direra
