#include "lib/server/event_log/rizizerodado_event_log.h"

#include <gtest/gtest.h>

#include "test/lib/server/server_test_fixture.h"
#include "test/support/fake_account_id_source.h"
#include "test/support/fake_util_sources.h"
#include "test/support/log_capture.h"

namespace direra {
namespace {

using testing::awaitNetwork;
using testing::jsonResponse;
using testing::LoopbackServer;

class EventLogTest : public testing::ServerTest {
 protected:
  EventLogTest() { _previousLog = InstalledServerEventLog::set(std::make_shared<RizizerodadoServerEventLog>()); }
  ~EventLogTest() override { InstalledServerEventLog::set(_previousLog); }

  nlohmann::json sentBody(size_t i) { return nlohmann::json::parse(fakeHttp->calls.at(i)->request.body); }

  testing::ScopedAccountId account{"acc-1"};
  testing::ScopedRandomSource random;

 private:
  std::shared_ptr<ServerEventLog> _previousLog;
};

TEST_F(EventLogTest, SendsOneEventWithBuiltPropertiesToTheServer) {
  LoopbackServer server;
  useLoopbackApi(server);
  auto f = logEventToRizizerodado("legacy_deep_link_opened", {{"link", "x"}, {"timestamp_ms", 5}},
                                  RizizerodadoLogLevel::INFO);
  awaitNetwork(fa, f);
  ASSERT_EQ(server.requestCount(), 1u);
  auto r = server.requests()[0];
  EXPECT_EQ(r.path, "/util/logEventMulti");
  // The caller's timestamp keeps its place first; account id last.
  EXPECT_EQ(r.body, R"({"events":[{"event_name":"legacy_deep_link_opened","event_properties":{"timestamp_ms":5,)"
                    R"("link":"x","account_id":"acc-1"}}],"severity":200})");
  EXPECT_TRUE(r.header("Authorization").starts_with("Basic "));
}

TEST_F(EventLogTest, PropertiesAreOrderedWithTimeSampleRateAndAccount) {
  auto props = buildRizizerodadoEventProperties({{"b", 1}, {"a", 2}}, 0.25);
  EXPECT_EQ(props.dump(), R"({"timestamp_ms":)" + std::to_string(fa.nowMicros() / 1000) +
                              R"(,"b":1,"a":2,"sample_rate":0.25,"account_id":"acc-1"})");
  account.source->fails = true;
  EXPECT_EQ(buildRizizerodadoEventProperties({}, 1.0)["account_id"], "");
}

TEST_F(EventLogTest, SeveritiesFollowTheLevels) {
  useFakeApi();
  fakeHttp->responder = [](const HttpRequest&) { return jsonResponse(200, "{}"); };
  for (auto level : {RizizerodadoLogLevel::DEBUG, RizizerodadoLogLevel::INFO, RizizerodadoLogLevel::WARNING,
                     RizizerodadoLogLevel::ERROR}) {
    fa.run(logEventToRizizerodadoMulti({{"a", {}}, {"b", {{"k", 1}}}}, level));
  }
  ASSERT_EQ(fakeHttp->calls.size(), 4u);
  EXPECT_EQ(sentBody(0)["severity"], 100);
  EXPECT_EQ(sentBody(1)["severity"], 200);
  EXPECT_EQ(sentBody(2)["severity"], 300);
  EXPECT_EQ(sentBody(3)["severity"], 400);
  EXPECT_EQ(sentBody(0)["events"].size(), 2u);
  EXPECT_EQ(sentBody(0)["events"][1]["event_properties"]["k"], 1);
  fa.run(logEventToRizizerodadoMulti({}, RizizerodadoLogLevel::INFO));
  EXPECT_EQ(fakeHttp->calls.size(), 4u);
}

TEST_F(EventLogTest, SamplingSendsOnlyWhenTheDrawFallsBelowTheRate) {
  useFakeApi();
  fakeHttp->responder = [](const HttpRequest&) { return jsonResponse(200, "{}"); };
  random->doubles = {0.49, 0.5, 0.99};
  fa.run(logEventToRizizerodado("kept", {}, RizizerodadoLogLevel::INFO, 0.5));
  fa.run(logEventToRizizerodado("dropped_at_rate", {}, RizizerodadoLogLevel::INFO, 0.5));
  fa.run(logEventToRizizerodado("dropped_above", {}, RizizerodadoLogLevel::INFO, 0.5));
  fa.run(logEventToRizizerodado("unsampled", {}, RizizerodadoLogLevel::INFO));  // draws nothing
  ASSERT_EQ(fakeHttp->calls.size(), 2u);
  EXPECT_EQ(sentBody(0)["events"][0]["event_name"], "kept");
  EXPECT_EQ(sentBody(0)["events"][0]["event_properties"]["sample_rate"], 0.5);
  EXPECT_EQ(sentBody(1)["events"][0]["event_name"], "unsampled");
  EXPECT_FALSE(sentBody(1)["events"][0]["event_properties"].contains("sample_rate"));
  EXPECT_TRUE(random->doubles.empty());
}

TEST_F(EventLogTest, FailuresNeverReachTheCaller) {
  test_support::LogCapture logs;
  useFakeApi();
  fakeHttp->responder = [](const HttpRequest& r) -> HttpResponse {
    throw ClientException("connection refused", r.url);
  };
  auto f = logEventToRizizerodado("e", {}, RizizerodadoLogLevel::ERROR);
  fa.run(f);
  EXPECT_FALSE(f.hasError());
  EXPECT_EQ(logs.handler->recordsContaining("Failed to send server events").size(), 1u);

  config.config->remove(config_keys::apiServerHost);
  client->resetCachedApiHttpClient();
  for (int i = 0; i < 3; ++i) fa.run(logEventToRizizerodado("e", {}, RizizerodadoLogLevel::INFO));
  EXPECT_EQ(logs.handler->recordsContaining("not configured").size(), 1u);
  EXPECT_EQ(logs.handler->recordsContaining("Failed to send server events").size(), 1u);
}

TEST_F(EventLogTest, TableSwitchAnswersDisabledWithoutSending) {
  useFakeApi();
  fakeHttp->responder = [](const HttpRequest&) { return jsonResponse(201, "stored"); };
  settings->disabledTables = {"goal_events"};
  auto disabled = fa.run(logDireraEventToTable("goal_events", {{"x", 1}}));
  ASSERT_TRUE(disabled.isSuccess());
  EXPECT_EQ(disabled.getOrThrow().statusCode, 200);
  EXPECT_EQ(disabled.getOrThrow().body, "Disabled");
  EXPECT_TRUE(fakeHttp->calls.empty());

  auto sent = fa.run(logDireraEventToTable("mood_events", {{"x", 1}}));
  EXPECT_EQ(sent.getOrThrow().statusCode, 201);
  ASSERT_EQ(fakeHttp->calls.size(), 1u);
  EXPECT_EQ(fakeHttp->calls[0]->request.url, "http://127.0.0.1:9/util/logEventsToTable");
  EXPECT_EQ(fakeHttp->calls[0]->request.body, R"({"table":"mood_events","events":[{"x":1}]})");

  fa.run(logDireraEventToTableMulti("mood_events", {{{"x", 1}}, {{"x", 2}}}));
  EXPECT_EQ(fakeHttp->calls[1]->request.body, R"({"table":"mood_events","events":[{"x":1},{"x":2}]})");

  settings->disabledTables = {"_all"};
  EXPECT_EQ(fa.run(logDireraEventToTableMulti("mood_events", {{{"x", 1}}})).getOrThrow().body, "Disabled");
  EXPECT_EQ(fakeHttp->calls.size(), 2u);
}

TEST_F(EventLogTest, TableLoggingNeverThrows) {
  useFakeApi();
  fakeHttp->responder = [](const HttpRequest& r) -> HttpResponse { throw ClientException("down", r.url); };
  auto result = fa.run(logDireraEventToTable("t", {}));
  EXPECT_TRUE(result.isFailure());
}

TEST(NullableField, WrapsBooleansWholeNumbersAndTextOnly) {
  EXPECT_EQ(getNullableField(NullableFieldType::boolean, true)->dump(), R"({"boolean":true})");
  EXPECT_EQ(getNullableField(NullableFieldType::integer, 7)->dump(), R"({"int":7})");
  EXPECT_EQ(getNullableField(NullableFieldType::string, nullptr)->dump(), R"({"string":null})");
  EXPECT_FALSE(getNullableField(NullableFieldType::other, 1.5).has_value());
}

}  // namespace
}  // namespace direra
