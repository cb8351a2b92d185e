#include "lib/server/http/curl_http_client.h"

#include <gtest/gtest.h>

#include <fstream>

#include "test/lib/server/loopback_server.h"
#include "test/support/fake_async.h"
#include "test/support/fake_path_provider.h"

namespace direra {
namespace {

using testing::awaitNetwork;
using testing::Gate;
using testing::LoopbackReply;
using testing::LoopbackServer;
using testing::RecordedRequest;

class CurlHttpClientTest : public ::testing::Test {
 protected:
  rt::testing::FakeAsync fa;
  CurlHttpClient client;
};

TEST_F(CurlHttpClientTest, PostsHeadersAndBodyAndReadsTheAnswer) {
  LoopbackServer server([](const RecordedRequest&) {
    return LoopbackReply{.status = 201, .body = R"({"ok":true})"};
  });
  HttpRequest request{.url = server.baseUrl() + "/util/echo",
                      .headers = {{"Content-Type", "application/json; charset=UTF-8"}, {"X-Custom", "a b"}},
                      .body = R"({"key":"välue"})"};
  HttpResponse response = awaitNetwork(fa, client.send(request));

  EXPECT_EQ(response.statusCode, 201);
  EXPECT_EQ(response.body, R"({"ok":true})");
  EXPECT_EQ(response.reasonPhrase, "Created");
  EXPECT_EQ(response.header("content-type").value_or(""), "application/json");
  auto seen = server.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].path, "/util/echo");
  EXPECT_EQ(seen[0].header("Content-Type"), "application/json; charset=UTF-8");
  EXPECT_EQ(seen[0].header("X-Custom"), "a b");
  EXPECT_EQ(seen[0].body, R"({"key":"välue"})");
  EXPECT_EQ(seen[0].header("Expect"), "");
}

TEST_F(CurlHttpClientTest, ErrorStatusesAreAnswersNotFailures) {
  LoopbackServer server([](const RecordedRequest& r) {
    return LoopbackReply{.status = r.path == "/gone" ? 404 : 503, .body = "nope", .contentType = "text/plain"};
  });
  auto notFound = awaitNetwork(fa, client.send({.url = server.baseUrl() + "/gone"}));
  EXPECT_EQ(notFound.statusCode, 404);
  EXPECT_EQ(notFound.reasonPhrase, "Not Found");
  EXPECT_EQ(notFound.body, "nope");
  EXPECT_EQ(awaitNetwork(fa, client.send({.url = server.baseUrl() + "/busy"})).statusCode, 503);
}

TEST_F(CurlHttpClientTest, GetCarriesItsQuery) {
  LoopbackServer server;
  auto url = server.baseUrl() + "/items?" + encodeQueryParameters({{"q", "a b&c"}, {"n", "1"}});
  awaitNetwork(fa, client.send({.method = HttpMethod::get, .url = url}));
  auto seen = server.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].params.at("q"), "a b&c");
  EXPECT_EQ(seen[0].params.at("n"), "1");
}

TEST_F(CurlHttpClientTest, NoServerIsAClientExceptionWithoutTheQuery) {
  int port;
  {
    LoopbackServer closed;
    port = closed.port();
  }
  auto f = client.send({.url = "http://127.0.0.1:" + std::to_string(port) + "/x?secret=1"});
  try {
    awaitNetwork(fa, f);
    FAIL() << "expected a ClientException";
  } catch (const ClientException& e) {
    EXPECT_EQ(e.uri, "http://127.0.0.1:" + std::to_string(port) + "/x");
    EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos);
  }
}

TEST_F(CurlHttpClientTest, TimesOutOnTheRuntimeClockAndAbortsTheTransfer) {
  Gate gate;
  LoopbackServer server([&](const RecordedRequest&) {
    gate.wait();
    return LoopbackReply{};
  });
  auto f = client.send({.url = server.baseUrl() + "/slow", .timeout = rt::Duration::seconds(30)});
  f.ignore();
  ASSERT_TRUE(server.waitForRequests(1));
  fa.elapse(rt::Duration::milliseconds(29999));
  EXPECT_FALSE(f.isCompleted());
  fa.elapse(rt::Duration::milliseconds(1));
  ASSERT_TRUE(f.isCompleted());
  EXPECT_THROW(f.get(), rt::TimeoutException);
  EXPECT_TRUE(testing::pumpUntil(fa, [&] { return client.transfersInFlight() == 0; }));
  gate.release();
}

TEST_F(CurlHttpClientTest, AnOversizedBodyFailsTheCall) {
  LoopbackServer server([](const RecordedRequest&) { return LoopbackReply{.body = std::string(5000, 'x')}; });
  auto f = client.send({.url = server.baseUrl() + "/big", .maxBodyBytes = 1000});
  EXPECT_THROW(awaitNetwork(fa, f), ClientException);
}

TEST_F(CurlHttpClientTest, DownloadsSuccessfulBodiesToAFileOnly) {
  testing::ScopedTempPathProvider paths;
  LoopbackServer server([](const RecordedRequest& r) {
    if (r.path == "/missing") return LoopbackReply{.status = 404, .body = "no such file"};
    return LoopbackReply{.body = "video bytes", .contentType = "video/mp4"};
  });
  auto target = paths.temporary() / "clip.mp4";
  auto ok = awaitNetwork(fa, client.send({.method = HttpMethod::get, .url = server.baseUrl() + "/clip", .saveBodyTo = target}));
  EXPECT_EQ(ok.statusCode, 200);
  EXPECT_TRUE(ok.body.empty());
  std::ifstream in(target);
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(content, "video bytes");

  auto other = paths.temporary() / "missing.mp4";
  auto missing = awaitNetwork(fa, client.send({.method = HttpMethod::get, .url = server.baseUrl() + "/missing", .saveBodyTo = other}));
  EXPECT_EQ(missing.statusCode, 404);
  EXPECT_EQ(missing.body, "no such file");
  EXPECT_FALSE(std::filesystem::exists(other));
}

TEST_F(CurlHttpClientTest, ManyRequestsAtOnceAllComplete) {
  LoopbackServer server([](const RecordedRequest& r) { return LoopbackReply{.body = r.body}; });
  std::vector<rt::Future<HttpResponse>> calls;
  for (int i = 0; i < 20; ++i) calls.push_back(client.send({.url = server.baseUrl() + "/n", .body = std::to_string(i)}));
  auto all = awaitNetwork(fa, rt::wait(calls));
  for (int i = 0; i < 20; ++i) EXPECT_EQ(all[i].body, std::to_string(i));
}

}  // namespace
}  // namespace direra
