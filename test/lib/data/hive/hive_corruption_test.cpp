#include "lib/data/hive/hive_corruption.h"

#include "lib/data/marlune/neighbours/marlune_side_hooks.h"
#include "test/lib/data/hive/hive_test_env.h"
#include "test/support/fake_hive_data_sources.h"
#include "test/support/fake_preferences_store.h"

namespace direra::testing {
namespace {

struct Tag {};  // named like the tracked record type

TEST(HiveCorruptionRulesTest, CountDropThresholds) {
  struct Case {
    int64_t saved;
    int64_t current;
    bool corrupt;
  };
  for (const Case& c :
       {Case{10, 4, true}, Case{10, 5, false}, Case{100, 74, true}, Case{100, 75, false}, Case{19, 13, true},
        Case{20, 14, true}, Case{20, 15, false}, Case{0, 0, false}, Case{0, -50, false}, Case{5, 0, false}}) {
    EXPECT_EQ(countIndicatesCorruption(c.saved, c.current), c.corrupt) << c.saved << " -> " << c.current;
  }
}

TEST(HiveCorruptionRulesTest, DateRule) {
  MarluneDate day(2024, 3, 10);
  EXPECT_TRUE(datesIndicateCorruption(day, std::nullopt));
  EXPECT_FALSE(datesIndicateCorruption(std::nullopt, day));
  EXPECT_FALSE(datesIndicateCorruption(day, day.addDays(4)));
  EXPECT_TRUE(datesIndicateCorruption(day, day.addDays(5)));
  EXPECT_TRUE(datesIndicateCorruption(day, day.addDays(-5)));
}

TEST(HiveCorruptionRulesTest, MetadataJsonRoundTripAndOptionalCounts) {
  HiveMetadata m;
  m.birdPetHatchDate = MarluneDate(2024, 1, 2);
  m.numBullets = 12;
  m.joinBuildNum = "800";
  m.timeCapsule2026 = "sealed";
  m.timeCapsule2026AccountId = "acc-1";
  EXPECT_EQ(HiveMetadata::fromJson(m.toJson()), m);
  auto json = m.toJson();
  json.erase("num_direra_days");
  json["num_tags"] = 3.9;
  auto read = HiveMetadata::fromJson(json);
  EXPECT_EQ(read.numDireraDays, 0);
  EXPECT_EQ(read.numTags, 3);
  json.erase("num_bullets");
  EXPECT_THROW(HiveMetadata::fromJson(json), std::invalid_argument);
}

TEST(HiveCorruptionRulesTest, MergeKeepsPermanentValuesAndFollowsCounts) {
  HiveMetadata saved;
  saved.numBullets = 50;
  saved.joinDate = MarluneDate(2023, 5, 1);
  saved.nuxVersion = 3;
  saved.timeCapsule2026 = "sealed";
  saved.timeCapsule2026AccountId = "acc-1";
  HiveMetadata current;
  current.numBullets = 10;
  current.joinDate = MarluneDate(2024, 5, 1);
  current.joinBuildNum = "900";
  current.timeCapsuleNewYears2027 = "opened";
  current.timeCapsuleNewYears2027AccountId = "acc-1";
  auto merged = mergeHiveMetadata(saved, current);
  EXPECT_EQ(merged.numBullets, 10);
  EXPECT_EQ(merged.joinDate, saved.joinDate);
  EXPECT_EQ(merged.joinBuildNum, "900");
  EXPECT_EQ(merged.nuxVersion, 3);
  EXPECT_EQ(merged.timeCapsule2026, "sealed");
  EXPECT_EQ(merged.timeCapsuleNewYears2027, "opened");
}

class HiveCorruptionCheckTest : public HiveTest {
 protected:
  void SetUp() override {
    HiveTest::SetUp();
    resetUndecodableHiveMetadataReport();
    prepare();
    fa.run(openDireraAppHiveBoxes({}));
  }
  void store(const HiveMetadata& m) { fa.run(saveHiveMetadata(m)); }
  HiveMetadata stored() { return *fa.run(getHiveMetadata()); }
  void check() { fa.run(hiveCorruptionCheck(HiveCorruptionCheckSource::coldStart)); }
  std::vector<SentServerEvent> corruptionReports() { return events.log->named("hive_corruption"); }

  ScopedFakePreferences prefs;
  ScopedFakeHiveDataSources data;
};

TEST_F(HiveCorruptionCheckTest, FirstCheckOnlySavesTheSummary) {
  data->bullets = 40;
  data->stones = 7;
  check();
  EXPECT_EQ(stored().numBullets, 40);
  EXPECT_EQ(stored().numRainbowStones, 7);
  EXPECT_TRUE(corruptionReports().empty());
  EXPECT_TRUE(analytics->events.empty());
}

TEST_F(HiveCorruptionCheckTest, DropIsReportedWithDiscrepanciesAndTheSummaryFollows) {
  HiveMetadata saved;
  saved.numBullets = 100;
  saved.numTags = 10;
  saved.nuxVersion = 2;
  store(saved);
  data->bullets = 74;
  data->counts["Tag"] = 10;
  data->nux = 2;
  check();
  ASSERT_EQ(analytics->events.size(), 1u);
  EXPECT_EQ(analytics->events[0].name, "hive_corruption");
  EXPECT_EQ(analytics->events[0].properties["marlune_data_corruption"], true);
  EXPECT_EQ(analytics->events[0].properties["settings_corruption"], false);
  auto reports = corruptionReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].properties["event_type"], "corruption_check");
  EXPECT_EQ(reports[0].properties["source"], "coldStart");
  // The third value: the "bullet" box is not open here.
  EXPECT_EQ(reports[0].properties["discrepancies"]["numBullets"], nlohmann::ordered_json({100, 74, nullptr}));
  EXPECT_FALSE(reports[0].properties["discrepancies"].contains("numTags"));
  EXPECT_FALSE(reports[0].properties.contains("settings_box_length"));
  EXPECT_EQ(stored().numBullets, 74);
}

TEST_F(HiveCorruptionCheckTest, SettingsLossRestoresPermanentSettingsAndStones) {
  HiveMetadata saved;
  saved.joinDate = MarluneDate(2023, 1, 1);
  saved.joinBuildNum = "700";
  saved.nuxVersion = 4;
  saved.numRainbowStones = 250000;
  saved.timeCapsule2026 = "sealed";
  saved.timeCapsule2026AccountId = "acc-1";
  saved.timeCapsuleNewYears2027 = "sealed";
  saved.timeCapsuleNewYears2027AccountId = "someone-else";
  store(saved);
  data->stones = 100000;
  check();
  EXPECT_EQ(data->join, MarluneDate(2023, 1, 1));
  EXPECT_EQ(data->buildNum, "700");
  EXPECT_EQ(data->nux, 4);
  EXPECT_EQ(data->stones, 250000);
  EXPECT_EQ(data->capsules["timeCapsule2026"], "sealed");
  EXPECT_EQ(data->capsules.count("timeCapsuleNewYears2027"), 0u);
  auto reports = corruptionReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].properties["settings_corruption"], true);
  EXPECT_EQ(reports[0].properties["settings_box_length"], 0);
  std::vector<std::string> names;
  for (const auto& e : analytics->events) names.push_back(e.name);
  EXPECT_EQ(names, (std::vector<std::string>{"hive_corruption_restored_settings",
                                             "hive_corruption_restored_rainbow_stones", "hive_corruption"}));
  EXPECT_EQ(analytics->events[0].properties["restored_settings"],
            "joinDate, joinBuildNum, nuxVersion, timeCapsule2026");
}

TEST_F(HiveCorruptionCheckTest, SmallerStoneDropIsNotRestoredAndQuestsAreRebuilt) {
  HiveMetadata saved;
  saved.numRainbowStones = 200000;
  store(saved);
  data->stones = 100000;
  data->quests = {{"streaks", 12, {3, 10, 30}}, {"moods", 1, {5}}};
  check();
  EXPECT_EQ(data->stones, 100000);
  EXPECT_EQ(data->questsClaimed, (std::map<std::string, int64_t>{{"streaks", 2}}));
  ASSERT_FALSE(analytics->events.empty());
  EXPECT_EQ(analytics->events.back().name, "hive_corruption");  // stones 200k -> 100k is a drop all the same
  EXPECT_EQ(analytics->events[0].properties["restored_tiers"], "streaks:2");
}

TEST_F(HiveCorruptionCheckTest, ClosedBoxIsReportedWithoutCorruption) {
  HiveInitializer::instance()->registerHiveBox("neverOpened");
  store(HiveMetadata{});
  check();
  auto reports = corruptionReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].properties["settings_corruption"], false);
  EXPECT_EQ(reports[0].properties["marlune_data_corruption"], false);
  EXPECT_EQ(reports[0].properties["discrepancies"], nlohmann::ordered_json::object());
  EXPECT_EQ(reports[0].properties["closed_hive_boxes"], nlohmann::ordered_json({"neverOpened"}));
  EXPECT_TRUE(analytics->events.empty());
}

TEST_F(HiveCorruptionCheckTest, UndecodableSummaryCountsAsAbsentIsReportedOnceAndReplaced) {
  prefs.defaults->setString("hive_metadata", "{not json");
  data->bullets = 9;
  check();
  EXPECT_EQ(stored().numBullets, 9);
  auto reports = corruptionReports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].properties["event_type"], "metadata_undecodable");
}

TEST_F(HiveCorruptionCheckTest, RefreshIsDebouncedAndTrackedInputsAreKnown) {
  EXPECT_TRUE(shouldResetMetadataForSetting("rainbowStones"));
  EXPECT_FALSE(shouldResetMetadataForSetting("accountId"));
  auto previous = InstalledHiveMetadataHooks::get();
  installHiveMetadataHooks();
  EXPECT_TRUE(InstalledHiveMetadataHooks::get()->shouldResetMetadataForMarluneObjectType(typeid(Tag)));
  EXPECT_FALSE(InstalledHiveMetadataHooks::get()->shouldResetMetadataForMarluneObjectType(typeid(Probe)));
  InstalledHiveMetadataHooks::set(previous);
  data->bullets = 3;
  resetHiveMetadata();
  fa.elapse(rt::Duration::milliseconds(60));
  data->bullets = 5;
  resetHiveMetadata();
  fa.elapse(rt::Duration::milliseconds(60));
  EXPECT_FALSE(fa.run(getHiveMetadata()).has_value());
  fa.elapse(rt::Duration::milliseconds(50));
  fa.runUntilIdle();
  EXPECT_EQ(stored().numBullets, 5);
}

}  // namespace
}  // namespace direra::testing
