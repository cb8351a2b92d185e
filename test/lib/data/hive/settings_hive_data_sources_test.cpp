#include "lib/data/hive/settings_hive_data_sources.h"

#include "lib/model/settings/direra_settings_manager.h"
#include "test/lib/data/hive/hive_test_env.h"

namespace direra::testing {

namespace {

class HiveSettingsSourcesTest : public HiveTest {
 protected:
  void SetUp() override {
    HiveTest::SetUp();
    direraSettingsManager().clearSettingsCache();
    prepare();
    fa.run(openDireraAppHiveBoxes({}));
  }
  void TearDown() override {
    direraSettingsManager().clearSettingsCache();
    HiveTest::TearDown();
  }
  SettingsHiveDataSources sources;
};

TEST_F(HiveSettingsSourcesTest, ReadsAndWritesGoThroughTheSettingsBoxes) {
  EXPECT_EQ(sources.nuxVersion(), 0);
  EXPECT_EQ(sources.joinDate(), std::nullopt);
  fa.run(sources.saveNuxVersion(3));
  fa.run(sources.saveJoinDate(MarluneDate(2023, 4, 5)));
  fa.run(sources.saveJoinBuildNum("812"));
  fa.run(sources.saveRainbowStones(250000));
  fa.run(sources.saveTimeCapsuleText("timeCapsuleNewYears2027", "capsule"));
  fa.run(sources.saveUntimedQuestsClaimedState({{"streaks", 2}}));
  direraSettingsManager().clearSettingsCache();

  EXPECT_EQ(sources.nuxVersion(), 3);
  EXPECT_EQ(sources.joinDate(), MarluneDate(2023, 4, 5));
  EXPECT_EQ(sources.joinBuildNum(), "812");
  EXPECT_EQ(sources.rainbowStones(), 250000);
  EXPECT_EQ(sources.timeCapsuleText("timeCapsuleNewYears2027"), "capsule");
  EXPECT_EQ(sources.timeCapsuleText("timeCapsule2026"), "");
  EXPECT_EQ(sources.untimedQuestsClaimedState(), (std::map<std::string, int64_t>{{"streaks", 2}}));
  EXPECT_EQ(sources.inventorySize(), 0);

  // The currency lives in the encrypted box, the onboarding version in the plain one.
  auto initializer = HiveInitializer::instance();
  auto secure = std::dynamic_pointer_cast<boxstore::Box>(initializer->openBoxNamed("secureSettings"));
  auto plain = std::dynamic_pointer_cast<boxstore::Box>(initializer->openBoxNamed("settings"));
  EXPECT_TRUE(secure->containsKey("rainbowStones"));
  EXPECT_TRUE(plain->containsKey("nuxVersion"));
  EXPECT_TRUE(plain->containsKey("joinDate2"));
}

}  // namespace
}  // namespace direra::testing
