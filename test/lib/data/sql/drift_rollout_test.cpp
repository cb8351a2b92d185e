// The rollout configuration: reading and writing its JSON, the buckets, the resolution of a box's desired
// state, and fetching and caching it.
#include <set>

#include <gtest/gtest.h>

#include "lib/data/sql/drift_actual_state_store.h"
#include "lib/data/sql/drift_rollout.h"
#include "lib/data/sql/neighbours/remote_config_document.h"
#include "lib/util/random.h"
#include "test/support/fake_async.h"
#include "test/support/fake_document_store.h"
#include "test/support/fake_preferences_store.h"
#include "test/support/log_capture.h"

namespace direra {
namespace {

using S = DriftBoxMigrationState;
using Json = nlohmann::json;

TEST(DriftRollout, StatesAreNamedExactly) {
  EXPECT_EQ(driftBoxMigrationStateName(S::driftWritePrimary), "driftWritePrimary");
  EXPECT_EQ(maybeDriftBoxMigrationStateFromConfigName("off"), S::off);
  EXPECT_EQ(maybeDriftBoxMigrationStateFromConfigName("driftRead"), S::driftRead);
  EXPECT_EQ(maybeDriftBoxMigrationStateFromConfigName("DriftRead"), std::nullopt);
  EXPECT_EQ(maybeDriftBoxMigrationStateFromConfigName(""), std::nullopt);
  EXPECT_EQ(maybeDriftBoxMigrationStateFromConfigName(std::nullopt), std::nullopt);
  EXPECT_LT(S::mirrored, S::driftRead);
}

TEST(DriftRollout, ConfigWritesEveryKeyInOrderAndReadsItBack) {
  DriftMigrationConfig config;
  config.isDriftMigrationEnabled = true;
  config.driftReadPoolSize = 3;
  config.boxes = std::map<std::string, DriftMigrationBoxConfig>{
      {"mail", {.targetState = "driftRead", .rolloutPercent = 12.5, .employeeOnly = false,
                .minBuildByState = std::map<std::string, int64_t>{{"driftRead", 900}}}}};
  auto json = config.toJson();
  std::vector<std::string> keys;
  for (const auto& [k, v] : json.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"hiveHydrationSampleRate", "isDriftMigrationEnabled",
                                            "driftSessionInfoSampleRate", "driftHydrationSampleRate",
                                            "driftVacuumFreelistThresholdPages", "driftLazyDecode", "hiveLazyOpen",
                                            "driftFileWriteJournal", "driftReadPoolSize", "boxes"}));
  EXPECT_TRUE(json["hiveHydrationSampleRate"].is_null());
  EXPECT_TRUE(json["boxes"]["mail"]["nextState"].is_null());
  EXPECT_EQ(DriftMigrationConfig::fromJson(Json::parse(json.dump())), config);
}

TEST(DriftRollout, ConfigReadingTypes) {
  auto read = [](const char* text) { return DriftMigrationConfig::fromJson(Json::parse(text)); };
  auto numbers = read(R"({"driftVacuumFreelistThresholdPages": 512.9, "driftReadPoolSize": 3.0,
                         "hiveHydrationSampleRate": 1, "isDriftMigrationEnabled": null})");
  EXPECT_EQ(numbers.driftVacuumFreelistThresholdPages, 512);
  EXPECT_EQ(numbers.driftReadPoolSize, 3);
  EXPECT_EQ(numbers.hiveHydrationSampleRate, 1.0);
  EXPECT_FALSE(numbers.isDriftMigrationEnabled);

  for (const char* unreadable : {R"({"isDriftMigrationEnabled": "true"})", R"({"driftReadPoolSize": "2"})",
                                 R"({"driftLazyDecode": 1})", R"([1, 2])", R"("text")"}) {
    EXPECT_THROW(read(unreadable), DriftMigrationConfigFormatError) << unreadable;
  }
  EXPECT_FALSE(read(R"({"boxes": [1]})").boxes);
  auto boxes = read(R"({"boxes": {
      "good": {"targetState": "mirrored", "rolloutPercent": 50, "minBuildByState": {"driftRead": 7.9, "other": "x"}},
      "notAnObject": 3,
      "wrongPercent": {"targetState": "mirrored", "rolloutPercent": "50"},
      "wrongBuilds": {"targetState": "driftRead", "minBuildByState": {"driftRead": "900"}},
      "wrongFlag": {"employeeOnly": "no"}}})");
  ASSERT_TRUE(boxes.boxes);
  ASSERT_EQ(boxes.boxes->size(), 1u);
  const auto& good = boxes.boxes->at("good");
  EXPECT_EQ(good.rolloutPercent, 50.0);
  EXPECT_EQ(good.minBuildByState, (std::map<std::string, int64_t>{{"driftRead", 7}}));
}

TEST(DriftRollout, BucketsHashTheirTexts) {
  EXPECT_EQ(driftMigrationRolloutBucket("acc"), static_cast<int>(stableStringHash("drift_migration:acc") % 100));
  EXPECT_EQ(driftMigrationNextRolloutBucket("acc", "mail"),
            static_cast<int>(stableStringHash("drift_migration_next:mail:acc") % 100));
  // One account falls in the same bucket for every box; the next share is drawn per box.
  std::set<int> nextBuckets;
  for (std::string box : {"mail", "gift", "quiz", "bullet", "friend"}) {
    nextBuckets.insert(driftMigrationNextRolloutBucket("acc", box));
  }
  EXPECT_GT(nextBuckets.size(), 1u);
}

// An account whose rollout bucket satisfies `want`.
std::string accountWhere(const std::function<bool(int)>& want, const std::string& box = "mail",
                         const std::function<bool(int)>& wantNext = [](int) { return true; }) {
  for (int i = 0; i < 100000; ++i) {
    std::string id = "account-" + std::to_string(i);
    if (want(driftMigrationRolloutBucket(id)) && wantNext(driftMigrationNextRolloutBucket(id, box))) return id;
  }
  throw std::logic_error("no such account");
}

DriftMigrationConfig withBox(DriftMigrationBoxConfig box, std::optional<bool> enabled = true) {
  DriftMigrationConfig config;
  config.isDriftMigrationEnabled = enabled;
  config.boxes = std::map<std::string, DriftMigrationBoxConfig>{{"mail", std::move(box)}};
  return config;
}

TEST(DriftRollout, ResolvesTheDesiredStateOfABox) {
  const std::string bucket0 = accountWhere([](int b) { return b == 0; });
  const std::string bucket1 = accountWhere([](int b) { return b == 1; });
  const std::string nextIn = accountWhere([](int) { return true; }, "mail", [](int n) { return n < 30; });
  const std::string nextOut = accountWhere([](int) { return true; }, "mail", [](int n) { return n >= 30; });
  const DriftDesiredBoxState none{};
  auto state = [](S s, bool gated = false) { return DriftDesiredBoxState{s, gated}; };
  const std::optional<DriftMigrationConfig> noConfig;
  DriftMigrationBoxConfig open{.targetState = "driftRead", .rolloutPercent = 100, .employeeOnly = false};
  DriftMigrationBoxConfig staffOnly{.targetState = "driftRead"};

  struct Case {
    const char* name;
    std::string account;
    std::optional<int64_t> build;
    std::optional<DriftMigrationConfig> config;
    std::optional<bool> staff;
    DriftDesiredBoxState expected;
  };
  auto cfg = [](DriftMigrationBoxConfig b) { return std::optional<DriftMigrationConfig>(withBox(std::move(b))); };
  auto with = [](DriftMigrationBoxConfig b, auto change) {
    change(b);
    return std::optional<DriftMigrationConfig>(withBox(std::move(b)));
  };
  std::vector<Case> cases = {
      {"no configuration", bucket0, 100, noConfig, false, none},
      {"migration disabled", bucket0, 100, withBox(open, false), false, state(S::off)},
      {"migration flag missing", bucket0, 100, withBox(open, std::nullopt), false, state(S::off)},
      {"box not configured", bucket0, 100, DriftMigrationConfig{.isDriftMigrationEnabled = true}, false, state(S::off)},
      {"employee-only by default: ordinary account", bucket0, 100, cfg(staffOnly), false, state(S::off)},
      {"employee-only by default: staff", bucket0, 100, cfg(staffOnly), true, state(S::driftRead)},
      {"employee-only, staff unknown", bucket0, 100, cfg(staffOnly), std::nullopt, none},
      {"0.5 percent admits bucket 0", bucket0, 100, with(open, [](auto& b) { b.rolloutPercent = 0.5; }), false,
       state(S::driftRead)},
      {"0.5 percent leaves bucket 1 out", bucket1, 100, with(open, [](auto& b) { b.rolloutPercent = 0.5; }), false,
       state(S::off)},
      {"percent absent admits nobody", bucket0, 100, with(open, [](auto& b) { b.rolloutPercent.reset(); }), false,
       state(S::off)},
      {"100 percent admits everyone", bucket1, 100, cfg(open), false, state(S::driftRead)},
      {"empty account id", "", 100, cfg(open), false, none},
      {"target off", bucket0, 100, with(open, [](auto& b) { b.targetState = "off"; }), true, state(S::off)},
      {"target in another letter case", bucket0, 100, with(open, [](auto& b) { b.targetState = "DriftRead"; }), false,
       none},
      {"staff target for staff", bucket1, 100,
       with(staffOnly, [](auto& b) { b.employeeTargetState = "driftRead", b.targetState = "off"; }), true,
       state(S::driftRead)},
      {"staff target, ordinary account", bucket1, 100,
       with(staffOnly, [](auto& b) { b.employeeTargetState = "driftRead", b.targetState = "off"; }), false,
       state(S::off)},
      {"staff target, staff unknown", bucket1, 100, with(staffOnly, [](auto& b) { b.employeeTargetState = "mirrored"; }),
       std::nullopt, none},
      {"both targets off, staff unknown", bucket1, 100,
       with(staffOnly, [](auto& b) { b.employeeTargetState = "off", b.targetState = "off"; }), std::nullopt,
       state(S::off)},
      {"staff target unknown name", bucket1, 100, with(staffOnly, [](auto& b) { b.employeeTargetState = "on"; }), true,
       none},
      {"next state for the next share", nextIn, 100,
       with(open, [](auto& b) { b.nextState = "driftWritePrimary", b.nextRolloutPercent = 30; }), false,
       state(S::driftWritePrimary)},
      {"outside the next share", nextOut, 100,
       with(open, [](auto& b) { b.nextState = "driftWritePrimary", b.nextRolloutPercent = 30; }), false,
       state(S::driftRead)},
      {"next share, staff unknown", nextIn, 100,
       with(open, [](auto& b) { b.nextState = "driftWritePrimary", b.nextRolloutPercent = 30; }), std::nullopt, none},
      {"next state unknown name", nextIn, 100, with(open, [](auto& b) { b.nextState = "later"; }), false, none},
      {"build gate lowers to driftRead", bucket0, 100,
       with(open, [](auto& b) {
         b.targetState = "driftWritePrimary", b.minBuildByState = std::map<std::string, int64_t>{{"driftWritePrimary", 101}};
       }),
       false, state(S::driftRead, true)},
      {"build gate lowers to mirrored", bucket0, 100,
       with(open, [](auto& b) {
         b.targetState = "driftWritePrimary", b.minBuildByState = std::map<std::string, int64_t>{{"driftRead", 101}};
       }),
       false, state(S::mirrored, true)},
      {"build at the minimum passes", bucket0, 101,
       with(open, [](auto& b) { b.minBuildByState = std::map<std::string, int64_t>{{"driftRead", 101}}; }), false,
       state(S::driftRead)},
      {"minimum and unknown build", bucket0, std::nullopt,
       with(open, [](auto& b) { b.minBuildByState = std::map<std::string, int64_t>{{"driftRead", 1}}; }), false, none},
      {"gate ignores mirrored", bucket0, std::nullopt,
       with(open, [](auto& b) {
         b.targetState = "mirrored", b.minBuildByState = std::map<std::string, int64_t>{{"driftRead", 1}};
       }),
       false, state(S::mirrored)},
  };
  for (const auto& c : cases) {
    auto got = resolveDesiredDriftBoxState(c.account, "mail", c.build, c.config, c.staff);
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

class DriftConfigCache : public ::testing::Test {
 protected:
  rt::testing::FakeAsync fa;
  testing::ScopedFakePreferences prefs;
  testing::ScopedFakeDocumentStore documents;
  test_support::LogCapture logs;

  void publish(const Json& data) { documents.store->setDocument("remoteConfig", "driftMigrationConfig", data); }
};

TEST_F(DriftConfigCache, RefreshCachesWhatTheDocumentHolds) {
  EXPECT_FALSE(fa.run(readDriftMigrationConfig()));
  publish(Json::parse(R"({"isDriftMigrationEnabled": true, "driftReadPoolSize": 4})"));
  fa.run(maybeUpdateDriftMigrationConfig());
  auto cached = fa.run(readDriftMigrationConfig());
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->driftReadPoolSize, 4);
  EXPECT_EQ(*prefs.defaults->getString(kDriftMigrationConfigKey), cached->toJson().dump());

  // Nothing usable comes back: the cache stays.
  documents.store->documents.clear();
  fa.run(maybeUpdateDriftMigrationConfig());
  publish(Json::parse(R"({"isDriftMigrationEnabled": "yes"})"));
  fa.run(maybeUpdateDriftMigrationConfig());
  documents.store->failure = std::make_exception_ptr(std::runtime_error("offline"));
  fa.run(maybeUpdateDriftMigrationConfig());
  EXPECT_EQ(fa.run(readDriftMigrationConfig()), cached);
}

TEST_F(DriftConfigCache, ServerCopyThatNeverArrivesGivesNothingAfterFiveSeconds) {
  documents.store->neverAnswer = true;
  auto fetched = getDriftMigrationConfigFromFirestore();
  fa.elapse(rt::Duration::milliseconds(4999));
  EXPECT_FALSE(fetched.isCompleted());
  fa.elapse(rt::Duration::milliseconds(1));
  ASSERT_TRUE(fetched.isCompleted());
  EXPECT_FALSE(fetched.get());
  EXPECT_EQ(logs.handler->recordsContaining("remote configuration document").size(), 1u);
}

TEST_F(DriftConfigCache, UnreadableCacheIsLoggedAndReadsAsAbsent) {
  prefs.defaults->setString(kDriftMigrationConfigKey, "{not json");
  EXPECT_FALSE(fa.run(readDriftMigrationConfig()));
  prefs.defaults->setString(kDriftMigrationConfigKey, R"({"driftReadPoolSize": true})");
  EXPECT_FALSE(fa.run(readDriftMigrationConfig()));
  auto logged = logs.handler->recordsContaining("Failed to parse stored drift migration config");
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_NE(logged[0].loggerName.find("drift_migration_config"), std::string::npos);
}

}  // namespace
}  // namespace direra
