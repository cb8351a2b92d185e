#include "lib/server/remote_command/remote_command.h"

#include <gtest/gtest.h>

#include "lib/server/remote_command/remote_command_queue.h"
#include "platform/os/atomic_file.h"
#include "test/lib/server/server_test_fixture.h"
#include "test/support/fake_path_provider.h"
#include "test/support/fake_server_event_log.h"
#include "test/support/log_capture.h"

namespace direra {
namespace {

using testing::awaitNetwork;
using testing::LoopbackReply;
using testing::LoopbackServer;
using testing::RecordedRequest;

constexpr const char* kSuccess = R"({"success":true,"data":{"count":3}})";

class RemoteCommandQueueTest : public testing::ServerTest {
 protected:
  RemoteCommandQueueTest() {
    QueuedRemoteCommandRegistry::clearForTesting();
    QueuedRemoteCommandRegistry::registerFactory("giveStar", [](const nlohmann::json& body) {
      if (!body.contains("star")) throw std::invalid_argument("no star");
      return std::make_shared<StoredRemoteCommand>("giveStar", nlohmann::ordered_json::parse(body.dump()));
    });
  }
  ~RemoteCommandQueueTest() override { QueuedRemoteCommandRegistry::clearForTesting(); }

  static std::shared_ptr<const QueueableRemoteCommand> star(int n) {
    return std::make_shared<StoredRemoteCommand>("giveStar", nlohmann::ordered_json{{"star", n}});
  }
  nlohmann::json queueFile() {
    auto text = os::readFileIfExists(paths.documents() / JsonFileQueuedRemoteCommandStore::fileName);
    return text ? nlohmann::json::parse(*text) : nlohmann::json();
  }
  std::shared_ptr<RemoteCommandQueue> newQueue() { return std::make_shared<RemoteCommandQueue>(); }

  testing::ScopedTempPathProvider paths;
  testing::ScopedFakeServerEventLog events;
  test_support::LogCapture logs;
};

TEST_F(RemoteCommandQueueTest, TransientFailureIsStoredAndRetriedAfterARestart) {
  int status = 503;
  LoopbackServer server([&](const RecordedRequest&) {
    return status == 200 ? LoopbackReply{.body = kSuccess} : LoopbackReply{.status = status, .body = "busy"};
  });
  useLoopbackApi(server);
  {
    auto queue = newQueue();
    awaitNetwork(fa, queue->queueRemoteCommand(star(1)));
  }
  auto stored = queueFile()["entries"];
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]["typeName"], "giveStar");
  EXPECT_EQ(stored[0]["jsonBody"], R"({"star":1})");
  EXPECT_EQ(stored[0]["createdAt"], "2024-01-15T12:00:00.000Z");

  // A new launch: a fresh queue over the same file.
  fa.elapse(rt::Duration::hours(2));
  status = 200;
  auto queue = newQueue();
  std::vector<std::string> delivered;
  queue->successStream().listen([&](const QueuedRemoteCommandSuccess& s) { delivered.push_back(s.command->toJson().dump()); });
  awaitNetwork(fa, queue->processRemoteCommandQueue());
  fa.runUntilIdle();

  auto seen = server.requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].path, "/command/process/giveStar");
  EXPECT_EQ(seen[1].body, R"({"star":1})");
  EXPECT_EQ(delivered, std::vector<std::string>{R"({"star":1})"});
  EXPECT_TRUE(queueFile()["entries"].empty());
}

TEST_F(RemoteCommandQueueTest, PermanentFailureIsDroppedAndReported) {
  LoopbackServer server([](const RecordedRequest&) { return LoopbackReply{.status = 400, .body = R"({"error":"bad"})"}; });
  useLoopbackApi(server);
  auto queue = newQueue();
  awaitNetwork(fa, queue->queueRemoteCommand(star(1)));
  EXPECT_TRUE(queueFile().is_null() || queueFile()["entries"].empty());
  auto dropped = events.log->named("queued_remote_command_dropped");
  ASSERT_EQ(dropped.size(), 1u);
  EXPECT_EQ(dropped[0].properties["type"], "giveStar");
  EXPECT_EQ(dropped[0].properties["reason"], "status 400");
  EXPECT_EQ(logs.handler->recordsContaining("Dropping remote command giveStar").size(), 1u);
}

TEST_F(RemoteCommandQueueTest, PassSendsOldestFirstAndDropsExpiredUnknownAndUnreadableEntries) {
  std::map<std::string, int> statusFor{{R"({"star":1})", 200}, {R"({"star":2})", 503}, {R"({"star":3})", 404}};
  LoopbackServer server([&](const RecordedRequest& r) {
    int s = statusFor.at(r.body);
    return s == 200 ? LoopbackReply{.body = kSuccess} : LoopbackReply{.status = s};
  });
  useLoopbackApi(server);
  auto queue = newQueue();
  auto now = rt::DateTime::now().toUtc();
  auto put = [&](std::string id, std::string type, std::string body, rt::Duration age) {
    awaitNetwork(fa, queue->store().put({std::move(id), std::move(type), std::move(body), now.subtract(age)}));
  };
  put("late", "giveStar", R"({"star":3})", rt::Duration::minutes(1));
  put("expired", "giveStar", R"({"star":9})", rt::Duration::hours(24));
  put("early", "giveStar", R"({"star":1})", rt::Duration::hours(3));
  put("unknown", "retiredCommand", R"({})", rt::Duration::hours(1));
  put("unreadable", "giveStar", R"({"moon":1})", rt::Duration::hours(1));
  put("middle", "giveStar", R"({"star":2})", rt::Duration::hours(2));

  awaitNetwork(fa, queue->processRemoteCommandQueue());
  auto seen = server.requests();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].body, R"({"star":1})");
  EXPECT_EQ(seen[1].body, R"({"star":2})");
  EXPECT_EQ(seen[2].body, R"({"star":3})");
  auto left = queueFile()["entries"];
  ASSERT_EQ(left.size(), 1u);  // only the transient failure waits for the next pass
  EXPECT_EQ(left[0]["id"], "middle");
}

TEST_F(RemoteCommandQueueTest, ASuccessProcessesTheStoredQueueAndPassesDoNotOverlap) {
  LoopbackServer server([](const RecordedRequest&) { return LoopbackReply{.body = kSuccess}; });
  useLoopbackApi(server);
  auto queue = newQueue();
  awaitNetwork(fa, queue->store().put({"old", "giveStar", R"({"star":1})", rt::DateTime::now().toUtc()}));
  int successes = 0;
  queue->successStream().listen([&](const QueuedRemoteCommandSuccess&) { ++successes; });

  auto first = queue->processRemoteCommandQueue();
  auto second = queue->processRemoteCommandQueue();
  EXPECT_EQ(first.state(), second.state());
  awaitNetwork(fa, first);
  EXPECT_EQ(server.requestCount(), 1u);  // the repeated pass found nothing left
  fa.runUntilIdle();
  EXPECT_EQ(successes, 1);

  awaitNetwork(fa, queue->store().put({"older", "giveStar", R"({"star":2})", rt::DateTime::now().toUtc()}));
  awaitNetwork(fa, queue->queueRemoteCommand(star(3)));
  EXPECT_TRUE(testing::pumpUntil(fa, [&] { return successes == 3; }));
  EXPECT_EQ(server.requestCount(), 3u);
  EXPECT_TRUE(queueFile()["entries"].empty());
}

TEST_F(RemoteCommandQueueTest, CorruptFileIsSetAsideAndUnreadableEntriesAreKept) {
  LoopbackServer server([](const RecordedRequest&) { return LoopbackReply{.status = 503}; });
  useLoopbackApi(server);
  auto file = paths.documents() / JsonFileQueuedRemoteCommandStore::fileName;
  os::writeFileAtomically(file, "{not json");
  auto queue = newQueue();
  awaitNetwork(fa, queue->queueRemoteCommand(star(1)));
  EXPECT_EQ(queueFile()["entries"].size(), 1u);
  int asides = 0;
  for (auto& e : std::filesystem::directory_iterator(paths.documents())) {
    if (e.path().filename().string().find(".corrupt-") != std::string::npos) ++asides;
  }
  EXPECT_EQ(asides, 1);

  os::writeFileAtomically(file, R"({"version":1,"entries":[{"id":"x"},)" + queueFile()["entries"][0].dump() + "]}");
  auto restarted = newQueue();
  awaitNetwork(fa, restarted->queueRemoteCommand(star(2)));
  auto entries = queueFile()["entries"];
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[2], nlohmann::json({{"id", "x"}}));  // kept as it was, never sent
}

// A queue file nested far deeper than any real entry reads as not JSON: it is set aside and reported, and the
// queue starts empty and takes new entries. A second one in the same millisecond gets its own copy.
TEST(QueuedRemoteCommandStoreTest, ADeeplyNestedFileIsSetAsideAndTheQueueStartsEmpty) {
  rt::testing::FakeAsync fa;
  testing::ScopedTempPathProvider paths;
  test_support::LogCapture logs;
  const auto file = paths.documents() / JsonFileQueuedRemoteCommandStore::fileName;
  const std::string deep =
      R"({"version":1,"entries":[)" + std::string(100000, '[') + std::string(100000, ']') + "]}";
  for (int round = 0; round < 2; ++round) {
    os::writeFileAtomically(file, deep);
    auto store = std::make_shared<JsonFileQueuedRemoteCommandStore>(file);
    EXPECT_TRUE(awaitNetwork(fa, store->loadAll()).empty());
    awaitNetwork(fa, store->put({.id = "a", .typeName = "giveStar", .jsonBody = "{}"}));
    auto reread = std::make_shared<JsonFileQueuedRemoteCommandStore>(file);
    EXPECT_EQ(awaitNetwork(fa, reread->loadAll()).size(), 1u);
  }
  std::vector<std::string> kept;
  for (auto& e : std::filesystem::directory_iterator(paths.documents())) {
    if (e.path().filename().string().find(".corrupt-") == std::string::npos) continue;
    kept.push_back(e.path().filename().string());
    EXPECT_EQ(os::readFileIfExists(e.path()), deep);
  }
  EXPECT_EQ(kept.size(), 2u);
  EXPECT_EQ(logs.handler->recordsContaining("the queue file was not readable JSON").size(), 2u);
}

TEST(RemoteCommandDelivery, StatusesSplitIntoDeliveredTransientAndPermanent) {
  struct Case {
    int status;
    const char* body;
    RemoteCommandDelivery expected;
  } cases[] = {
      {200, R"({"success":true})", RemoteCommandDelivery::delivered},
      {200, R"({"success":false})", RemoteCommandDelivery::permanentFailure},
      {200, "not json", RemoteCommandDelivery::permanentFailure},
      {408, "", RemoteCommandDelivery::transientFailure},
      {429, "", RemoteCommandDelivery::transientFailure},
      {500, "", RemoteCommandDelivery::transientFailure},
      {501, "", RemoteCommandDelivery::transientFailure},
      {503, "", RemoteCommandDelivery::transientFailure},
      {302, "", RemoteCommandDelivery::transientFailure},
      {400, "", RemoteCommandDelivery::permanentFailure},
      {401, "", RemoteCommandDelivery::permanentFailure},
      {404, "", RemoteCommandDelivery::permanentFailure},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(classifyRemoteCommandResponse({.statusCode = c.status, .body = c.body}), c.expected) << c.status << c.body;
  }
  EXPECT_EQ(classifyRemoteCommandError(std::make_exception_ptr(ClientException("down", ""))),
            RemoteCommandDelivery::transientFailure);
  EXPECT_EQ(classifyRemoteCommandError(std::make_exception_ptr(AnonymizedBackupException())),
            RemoteCommandDelivery::permanentFailure);
}

class CountCommand final : public DireraDataRemoteCommand<int> {
 public:
  std::string remoteCommandType() const override { return "countStars"; }
  nlohmann::ordered_json toJson() const override { return {{"owner", "a"}}; }
  int fromResponseJson(const nlohmann::json& data) const override { return data.at("count").get<int>(); }
};

class RemoteCommandTest : public testing::ServerTest {};

TEST_F(RemoteCommandTest, WithResponseReadsDataOrFailsWithTheStatus) {
  test_support::LogCapture logs;
  std::string reply = kSuccess;
  int status = 200;
  LoopbackServer server([&](const RecordedRequest&) { return LoopbackReply{.status = status, .body = reply}; });
  useLoopbackApi(server);
  auto command = std::make_shared<CountCommand>();

  auto ok = awaitNetwork(fa, sendRemoteCommandWithResponse<int>(command));
  EXPECT_EQ(ok.getOrThrow(), 3);
  EXPECT_EQ(server.requests()[0].path, "/command/process/countStars");
  EXPECT_EQ(server.requests()[0].body, R"({"owner":"a"})");

  struct Case {
    int status;
    std::string body;
    std::string text;
    bool logged;
  } cases[] = {
      {500, "<html>", "Command failed: 500", false},
      {200, R"({"success":false})", "Command failed: 200", false},
      {200, "not json", "", true},
      {200, R"({"success":true,"data":{}})", "", true},  // the reader fails
  };
  for (const auto& c : cases) {
    status = c.status;
    reply = c.body;
    logs.handler->clear();
    auto result = awaitNetwork(fa, sendRemoteCommandWithResponse<int>(command));
    ASSERT_TRUE(result.isFailure()) << c.body;
    if (!c.text.empty()) {
      EXPECT_EQ(result.failure()->describe(), c.text);
    }
    EXPECT_EQ(logs.handler->recordsContaining("Error sending remote command: countStars").size(), c.logged ? 1u : 0u)
        << c.body;
  }

  status = 418;
  auto raw = awaitNetwork(fa, sendRemoteCommandResult(command));
  EXPECT_EQ(raw.getOrThrow().statusCode, 418);
}

}  // namespace
}  // namespace direra
