#include <filesystem>

#include "test/lib/data/hive/hive_test_env.h"

namespace direra::testing {
namespace {

class HiveRebuildTest : public HiveTest {
 protected:
  void SetUp() override {
    HiveTest::SetUp();
    flags->on.insert("hive_oversized_box_rebuild");
  }

  void sized(const std::string& name, int64_t bytes) {
    writeText(file(name + ".hive"), "");
    std::filesystem::resize_file(file(name + ".hive"), static_cast<uintmax_t>(bytes));
  }

  std::vector<std::string> needing() {
    std::vector<std::string> names;
    for (const auto& p : fa.run(HiveInitializer::instance()->boxesNeedingRebuild())) names.push_back(p.boxName);
    return names;
  }

  // A box whose file holds every row twice (the first copies dead), so a rebuild shrinks it.
  void writeOverwrittenBox(const std::string& name, int rows) {
    boxstore::BoxStore other;
    other.init(boxDir());
    auto box = other.openBox(name, {.compactWhen = nullptr});
    for (int pass = 0; pass < 2; ++pass) {
      std::vector<std::pair<boxstore::BoxKey, boxstore::Value>> entries;
      for (int i = 0; i < rows; ++i) entries.emplace_back("k" + std::to_string(i), "row " + std::to_string(i));
      if (!entries.empty()) box->putAll(std::move(entries));
    }
    box->close();
  }

  std::vector<PendingHiveReport> reports() { return takePendingRebuildReports(); }
};

TEST_F(HiveRebuildTest, SizeThresholdAndRegrowthAllowance) {
  prepare({"tag", "bullet", "mood"});
  sized("tag", 268435456);
  sized("bullet", 268435455);
  sized("mood", 900000000);
  EXPECT_EQ(needing(), std::vector<std::string>{"tag"});

  EXPECT_EQ(rebuildRegrowthBytes(300000000), 434217728);
  EXPECT_EQ(rebuildRegrowthBytes(800000000), 960000000);
  struct Case {
    int64_t floor;
    int64_t size;
    bool rebuilt;
  };
  for (const Case& c : {Case{300000000, 434217728, false}, Case{300000000, 434217729, true},
                        Case{800000000, 960000000, false}, Case{800000000, 960000001, true}}) {
    sized("tag", c.size);
    writeText(file("tag.rebuild-floor"), std::to_string(c.floor) + "\n");
    HiveInitializer::reset();
    prepare({"tag"});
    EXPECT_EQ(needing().size(), c.rebuilt ? 1u : 0u) << c.floor << " " << c.size;
  }
}

TEST_F(HiveRebuildTest, UnfinishedAttemptsHoldTheBoxBackForTheSameBuildOnly) {
  prepare({"tag"});
  sized("tag", 268435456);
  writeText(file("tag.rebuild-attempts"), "2 812");
  EXPECT_TRUE(needing().empty());
  fa.run(HiveInitializer::instance()->rebuildOversizedBoxes());
  auto queued = reports();
  ASSERT_EQ(queued.size(), 1u);
  EXPECT_EQ(queued[0].event, "hive_oversized_box_rebuild_abandoned");
  EXPECT_EQ(queued[0].data["unfinished_attempts"], 2);
  EXPECT_EQ(queued[0].data["build_num"], "812");
  EXPECT_EQ(rebuildOutcomeOf("tag"), "abandoned after 2 unfinished attempts");

  build.source->buildNumber = "813";
  HiveInitializer::reset();
  prepare({"tag"});
  EXPECT_EQ(needing(), std::vector<std::string>{"tag"});
}

TEST_F(HiveRebuildTest, SwitchedOffBoxesAreOnlyNoted) {
  flags->on.clear();
  prepare({"tag"});
  sized("tag", 268435456);
  EXPECT_TRUE(needing().empty());
  EXPECT_EQ(rebuildOutcomeOf("tag"), "switched off");
  EXPECT_TRUE(reports().empty());
}

TEST_F(HiveRebuildTest, CopiesInBatchesVerifiesAndSwapsIn) {
  prepare({"tag"});
  writeOverwrittenBox("tag", 2500);
  writeText(file("tag.rebuild-attempts"), "1 813");  // another build's attempt does not count
  const int64_t before = *hiveBoxFileBytes("tag");
  std::vector<size_t> batches;
  setHiveRebuildHooks({.oversizedBoxBytes = 1, .onBatchWritten = [&](size_t n) { batches.push_back(n); }});
  std::vector<int64_t> percents;
  auto id = hiveBoxRebuildInProgress().addListener([&] {
    const auto& v = hiveBoxRebuildInProgress().value();
    if (v && v->phase == HiveBoxRebuildPhase::copying) percents.push_back(v->rowsCopied * 100 / v->rowsTotal);
  });

  fa.run(HiveInitializer::instance()->rebuildOversizedBoxes());
  hiveBoxRebuildInProgress().removeListener(id);
  EXPECT_EQ(batches, (std::vector<size_t>{1000, 1000, 500}));
  ASSERT_EQ(percents.size(), 101u);
  for (size_t i = 0; i < percents.size(); ++i) EXPECT_EQ(percents[i], static_cast<int64_t>(i));
  EXPECT_EQ(hiveBoxRebuildInProgress().value()->phase, HiveBoxRebuildPhase::finishing);

  const int64_t after = *hiveBoxFileBytes("tag");
  EXPECT_LT(after, before);
  EXPECT_EQ(readAll(file("tag.rebuild-floor")), std::to_string(after));
  EXPECT_FALSE(std::filesystem::exists(file("tag.rebuild-attempts")));
  EXPECT_FALSE(std::filesystem::exists(file("tag_rebuild.hive")));
  auto box = hiveBoxStore()->openBox("tag");
  EXPECT_EQ(box->length(), 2500u);
  EXPECT_EQ(box->get("k1234").asString(), "row 1234");
  box->close();

  auto queued = reports();
  ASSERT_EQ(queued.size(), 2u);
  EXPECT_EQ(queued[0].event, "hive_oversized_box_rebuild_started");
  EXPECT_EQ(queued[0].data["attempt"], 1);
  EXPECT_EQ(queued[0].data["had_floor"], false);
  EXPECT_EQ(queued[1].event, "hive_oversized_box_rebuilt");
  EXPECT_EQ(queued[1].level, RizizerodadoLogLevel::INFO);
  EXPECT_EQ(queued[1].data["live_rows"], 2500);
  EXPECT_EQ(queued[1].data["shrank"], true);
  EXPECT_TRUE(queued[1].data["failed_phase"].is_null());

  // Attempted once per process.
  fa.run(HiveInitializer::instance()->rebuildOversizedBoxes());
  EXPECT_TRUE(reports().empty());
}

TEST_F(HiveRebuildTest, CrashBeforeTheSwapLeavesTheOriginalIntact) {
  prepare({"bullet"});
  writeOverwrittenBox("bullet", 1500);
  const std::string original = readAll(file("bullet.hive"));
  setHiveRebuildHooks({.oversizedBoxBytes = 1, .onPhase = [](std::string_view phase) {
                         if (phase == "swap") throw std::runtime_error("killed");
                       }});
  fa.run(HiveInitializer::instance()->rebuildOversizedBoxes());
  EXPECT_TRUE(readAll(file("bullet.hive")) == original);
  EXPECT_FALSE(std::filesystem::exists(file("bullet_rebuild.hive")));
  EXPECT_EQ(readAll(file("bullet.rebuild-attempts")), "1 812");
  EXPECT_FALSE(std::filesystem::exists(file("bullet.rebuild-floor")));
  auto queued = reports();
  ASSERT_EQ(queued.size(), 2u);
  EXPECT_EQ(queued[1].level, RizizerodadoLogLevel::ERROR);
  EXPECT_EQ(queued[1].data["failed_phase"], "swap");
  EXPECT_EQ(queued[1].data["rebuild_ms"], -1);
  EXPECT_EQ(queued[1].data["live_rows"], 1500);
  EXPECT_EQ(rebuildOutcomeOf("bullet"), "failed in swap: killed");
  EXPECT_TRUE(queued[1].data["row_breakdown"].is_null());
}

TEST_F(HiveRebuildTest, EmptyBoxSwapsInAnEmptyFile) {
  prepare({"tag"});
  writeOverwrittenBox("tag", 0);
  std::vector<size_t> batches;
  int copyingPublishes = 0;
  setHiveRebuildHooks({.oversizedBoxBytes = 1, .onBatchWritten = [&](size_t n) { batches.push_back(n); }});
  auto id = hiveBoxRebuildInProgress().addListener([&] {
    const auto& v = hiveBoxRebuildInProgress().value();
    if (v && v->phase == HiveBoxRebuildPhase::copying) ++copyingPublishes;
  });
  fa.run(HiveInitializer::instance()->rebuildOversizedBoxes());
  hiveBoxRebuildInProgress().removeListener(id);
  EXPECT_TRUE(batches.empty());
  EXPECT_EQ(copyingPublishes, 0);
  auto queued = reports();
  ASSERT_EQ(queued.size(), 2u);
  EXPECT_EQ(queued[1].data["live_rows"], 0);
  EXPECT_TRUE(queued[1].data["failed_phase"].is_null());
}

TEST_F(HiveRebuildTest, OpenPassSendsQueuedReportsTenSecondsAfterItEnds) {
  prepare({"tag"});
  writeOverwrittenBox("tag", 10);
  setHiveRebuildHooks({.oversizedBoxBytes = 1});
  fa.run(HiveInitializer::instance()->rebuildOversizedBoxes());
  fa.run(openDireraAppHiveBoxes({}));
  EXPECT_TRUE(events.log->named("hive_oversized_box_rebuilt").empty());
  fa.elapse(rt::Duration::seconds(10));
  EXPECT_EQ(events.log->named("hive_oversized_box_rebuild_started").size(), 1u);
  EXPECT_EQ(events.log->named("hive_oversized_box_rebuilt").size(), 1u);
  EXPECT_EQ(*HiveInitializer::instance()->hiveLengthOf("tag"), 10u);
}

}  // namespace
}  // namespace direra::testing
