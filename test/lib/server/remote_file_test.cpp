#include "lib/server/remote_file/remote_files.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/foundation/get_it.h"
#include "test/lib/server/server_test_fixture.h"
#include "test/support/fake_analytics.h"
#include "test/support/fake_path_provider.h"
#include "test/support/fake_server_event_log.h"
#include "test/support/log_capture.h"

namespace direra {
namespace {

using testing::awaitNetwork;
using testing::Gate;
using testing::LoopbackReply;
using testing::LoopbackServer;
using testing::RecordedRequest;

std::string readAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class RemoteFileTest : public testing::ServerTest {
 protected:
  RemoteFileTest()
      : server([this](const RecordedRequest& r) {
          if (r.path.starts_with("/slow")) gate.wait();
          if (r.path.ends_with("missing.mp4")) return LoopbackReply{.status = 404, .body = "no"};
          return LoopbackReply{.body = "content of " + r.path, .contentType = "application/octet-stream"};
        }) {
    resetCaches();
    for (auto key : {config_keys::videoContentHost, config_keys::audioContentHost, config_keys::imageContentHost}) {
      config.set(std::string(key), server.hostAndPort() + "/cdn");
    }
  }
  ~RemoteFileTest() override {
    gate.release();
    resetCaches();
  }
  static void resetCaches() {
    for (auto s : {CachingStrategy::temporary, CachingStrategy::permanent, CachingStrategy::longPlayback}) {
      foundation::GetIt::instance().unregister<RemoteFileCacheManager>(cacheConfigOf(s).key);
    }
  }

  Gate gate;
  LoopbackServer server;
  testing::ScopedTempPathProvider paths;
  testing::ScopedFakeAnalytics analytics;
  testing::ScopedFakeServerEventLog events;
  test_support::LogCapture logs;
};

TEST_F(RemoteFileTest, VideoIsDownloadedOnceThenServedFromTheCache) {
  auto first = awaitNetwork(fa, getVideoFile("intro/clip.mp4", CachingStrategy::temporary, "home"));
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(readAll(*first), "content of /cdn/intro/clip.mp4");
  EXPECT_EQ(first->parent_path(), paths.temporary() / "mainCache");
  EXPECT_EQ(first->extension(), ".mp4");
  auto again = awaitNetwork(fa, getVideoFile("intro/clip.mp4", CachingStrategy::temporary, "home"));
  EXPECT_EQ(again, first);
  EXPECT_EQ(server.requestCount(), 1u);

  // A later launch reads the index written on disk.
  resetCaches();
  auto afterRestart = awaitNetwork(fa, getVideoFile("intro/clip.mp4", CachingStrategy::temporary, "home"));
  EXPECT_EQ(afterRestart, first);
  EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(RemoteFileTest, AFailedVideoIsLoggedToAnalyticsAndTheServerAndGivesNone) {
  auto none = awaitNetwork(fa, getVideoFile("missing.mp4", CachingStrategy::permanent, "journey"));
  EXPECT_FALSE(none.has_value());
  ASSERT_EQ(analytics->events.size(), 1u);
  const auto& e = analytics->events[0];
  EXPECT_EQ(e.name, "remote_file_error");
  EXPECT_EQ(e.properties["file_name"], "missing.mp4");
  EXPECT_EQ(e.properties["file_type"], "video");
  EXPECT_EQ(e.properties["source"], "journey");
  EXPECT_EQ(e.properties["error"], "404, Not Found");
  auto sent = events.log->named("remote_file_error");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0].properties.contains("stack_trace"));
  EXPECT_FALSE(std::filesystem::exists(paths.temporary() / "permanentCache" / "missing.mp4"));
}

TEST_F(RemoteFileTest, AVideoThatTakesLongerThan15SecondsGivesNone) {
  auto f = getVideoFile("/slow/clip.mp4", CachingStrategy::temporary, "home");
  ASSERT_TRUE(testing::pumpUntil(fa, [&] { return server.requestCount() == 1; }));
  fa.elapse(rt::Duration::milliseconds(14999));
  EXPECT_FALSE(f.isCompleted());
  fa.elapse(rt::Duration::milliseconds(1));
  ASSERT_TRUE(f.isCompleted());
  EXPECT_FALSE(f.get().has_value());
  ASSERT_EQ(analytics->events.size(), 1u);
  EXPECT_NE(analytics->events[0].properties["error"].get<std::string>().find("TimeoutException"), std::string::npos);
  // The download goes on and is cached for the next time.
  gate.release();
  auto cache = remoteFileCacheManager(CachingStrategy::temporary);
  EXPECT_TRUE(testing::pumpUntil(fa, [&] { return !cache->hasPendingDownloads(); }));
  EXPECT_EQ(cache->entryCount(), 1u);
}

TEST_F(RemoteFileTest, CacheDropsTheLeastRecentlyUsedAndStaleFiles) {
  auto cache = std::make_shared<RemoteFileCacheManager>(CacheConfig{"tiny", rt::Duration::days(30), 2},
                                                        paths.temporary() / "tiny");
  auto url = [&](const char* n) { return server.baseUrl() + "/cdn/" + n; };
  auto a = awaitNetwork(fa, cache->getSingleFile(url("a.png")));
  fa.elapse(rt::Duration::seconds(1));
  auto b = awaitNetwork(fa, cache->getSingleFile(url("b.png")));
  fa.elapse(rt::Duration::seconds(1));
  awaitNetwork(fa, cache->getSingleFile(url("a.png")));  // a is now the most recent
  fa.elapse(rt::Duration::seconds(1));
  awaitNetwork(fa, cache->getSingleFile(url("c.png")));
  EXPECT_EQ(cache->entryCount(), 2u);
  EXPECT_TRUE(testing::pumpUntil(fa, [&] { return !std::filesystem::exists(b); }));
  EXPECT_TRUE(std::filesystem::exists(a));

  fa.elapse(rt::Duration::days(31));
  awaitNetwork(fa, cache->getSingleFile(url("d.png")));
  EXPECT_EQ(cache->entryCount(), 1u);
  EXPECT_TRUE(testing::pumpUntil(fa, [&] { return !std::filesystem::exists(a); }));
}

TEST_F(RemoteFileTest, AudioMovesACopyFromTheTemporaryCacheInsteadOfDownloading) {
  std::string url = server.hostAndPort();
  url = "http://" + url + "/cdn/rain.m4a";
  auto temporary = remoteFileCacheManager(CachingStrategy::temporary);
  auto cached = awaitNetwork(fa, temporary->getSingleFile(url));
  ASSERT_EQ(server.requestCount(), 1u);

  auto audio = awaitNetwork(fa, getRemoteAudioFile("rain"));
  ASSERT_TRUE(audio.has_value());
  EXPECT_EQ(audio->parent_path(), paths.temporary() / "longPlaybackCache");
  EXPECT_EQ(readAll(*audio), "content of /cdn/rain.m4a");
  EXPECT_EQ(server.requestCount(), 1u);
  EXPECT_FALSE(awaitNetwork(fa, temporary->getFileFromCache(url)).has_value());
}

TEST_F(RemoteFileTest, MissingHostsAndSigningGiveNone) {
  config.config->remove(config_keys::imageContentHost);
  EXPECT_FALSE(awaitNetwork(fa, getImageFile("a.png", "shop")).has_value());
  EXPECT_FALSE(awaitNetwork(fa, getSignedVideoFile("p", "f.mp4", "m1", "lesson")).has_value());
  ASSERT_EQ(analytics->events.size(), 2u);
  EXPECT_EQ(analytics->events[0].properties["error"],
            "image content host not configured: the environment file sets no IMAGE_CONTENT_HOST");
  EXPECT_EQ(analytics->events[1].properties["source"], "lesson");
  EXPECT_EQ(server.requestCount(), 0u);
}

}  // namespace
}  // namespace direra
