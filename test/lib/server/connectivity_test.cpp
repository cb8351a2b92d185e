#include "lib/server/connectivity/connectivity_listener.h"

#include <gtest/gtest.h>

#include "lib/server/remote_command/remote_command_queue.h"
#include "test/lib/server/loopback_server.h"
#include "test/support/fake_async.h"
#include "test/support/fake_connectivity.h"
#include "test/support/fake_feature_flags.h"
#include "test/support/fake_server_event_log.h"

namespace direra {
namespace {

using os::ConnectivityResult;

TEST(ConnectionKind, NamesTheBestConnection) {
  struct Case {
    std::vector<ConnectivityResult> results;
    const char* name;
    bool online;
  } cases[] = {
      {{ConnectivityResult::mobile, ConnectivityResult::wifi}, "wifi", true},
      {{ConnectivityResult::vpn, ConnectivityResult::mobile}, "mobile", true},
      {{ConnectivityResult::ethernet}, "other", true},
      {{ConnectivityResult::none}, "none", false},
      {{}, "none", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(connectionKindName(c.results), c.name);
    EXPECT_EQ(isOnline(c.results), c.online);
  }
}

// Counts the processing passes the listener starts.
class CountingStore final : public QueuedRemoteCommandStore {
 public:
  rt::Future<std::vector<QueuedRemoteCommandEntry>> loadAll() override {
    ++loads;
    return rt::Future<std::vector<QueuedRemoteCommandEntry>>::value({});
  }
  rt::Future<void> put(QueuedRemoteCommandEntry) override { return rt::Future<void>::value(); }
  rt::Future<void> remove(std::string) override { return rt::Future<void>::value(); }
  int loads = 0;
};

class ConnectivityTest : public ::testing::Test {
 protected:
  ConnectivityTest() {
    _previousQueue = InstalledRemoteCommandQueue::set(std::make_shared<RemoteCommandQueue>(store));
    _previousListener = InstalledConnectivityListener::set(listener);
  }
  ~ConnectivityTest() override {
    listener->stop();
    InstalledRemoteCommandQueue::set(_previousQueue);
    InstalledConnectivityListener::set(_previousListener);
  }

  rt::testing::FakeAsync fa;
  testing::ScopedFakeConnectivity connectivity;
  std::shared_ptr<CountingStore> store = std::make_shared<CountingStore>();
  std::shared_ptr<ConnectivityListener> listener = std::make_shared<ConnectivityListener>();

 private:
  std::shared_ptr<RemoteCommandQueue> _previousQueue;
  std::shared_ptr<ConnectivityListener> _previousListener;
};

TEST_F(ConnectivityTest, ListenerKeepsTheLastStateAndProcessesTheQueueWhenBackOnline) {
  std::vector<std::string> changes;
  listener->onConnectivityChanged().listen([&](const auto& r) { changes.push_back(connectionKindName(r)); });
  initConnectivityListener();
  ASSERT_TRUE(testing::pumpUntil(fa, [&] { return lastKnownIsOnline().has_value(); }));
  EXPECT_EQ(lastKnownIsOnline(), true);

  connectivity->set({ConnectivityResult::none});
  fa.elapse(ConnectivityListener::pollInterval);
  ASSERT_TRUE(testing::pumpUntil(fa, [&] { return lastKnownIsOnline() == false; }));
  EXPECT_EQ(store->loads, 0);

  // Unchanged: no event. Awaited to the end, because a poll that comes while a check is still on its way
  // back to the loop is dropped.
  testing::awaitNetwork(fa, listener->refresh());
  connectivity->set({ConnectivityResult::mobile});
  fa.elapse(ConnectivityListener::pollInterval);
  ASSERT_TRUE(testing::pumpUntil(fa, [&] { return store->loads == 1; }));
  fa.runUntilIdle();
  EXPECT_EQ(changes, (std::vector<std::string>{"wifi", "none", "mobile"}));
}

TEST_F(ConnectivityTest, HasInternetConnectionFollowsTheOs) {
  EXPECT_TRUE(testing::awaitNetwork(fa, hasInternetConnection()));
  connectivity->set({ConnectivityResult::none});
  EXPECT_FALSE(testing::awaitNetwork(fa, hasInternetConnection()));
}

TEST_F(ConnectivityTest, ConnectivityIsLoggedOnlyWhenTheFlagIsOn) {
  testing::ScopedFeatureFlags flags;
  testing::ScopedFakeServerEventLog events;
  testing::awaitNetwork(fa, maybeCheckAndLogConnectivity("app_start"));
  EXPECT_TRUE(events.log->events.empty());
  flags->on.insert("should_log_connectivity");
  testing::awaitNetwork(fa, maybeCheckAndLogConnectivity("app_start"));
  ASSERT_EQ(events.log->events.size(), 1u);
  EXPECT_EQ(events.log->events[0].properties.dump(), R"({"connection":"wifi","source":"app_start"})");
}

}  // namespace
}  // namespace direra
