#include "lib/app/startup/user_state.h"

#include <gtest/gtest.h>

#include "lib/model/settings/direra_settings_manager.h"
#include "test/lib/settings/settings_test_support.h"
#include "test/support/fake_analytics.h"
#include "test/support/fake_platform_facts.h"
#include "test/support/fake_time_offset_source.h"
#include "test/support/fake_user_state_neighbours.h"

namespace direra {
namespace {

using K = DireraSettingType;

class UserState : public ::testing::Test {
 protected:
  DireraSettingsManager& settings() { return direraSettingsManager(); }
  template <class T>
  T setting(K key) {
    return settings().getSetting<T>(key);
  }

  rt::ScopedTimeZone zone{"Europe/Berlin"};
  testing::SettingsBoxesFixture boxes;  // fake time from 2024-01-15 12:00 UTC
  testing::ScopedFakeTimeOffset offset;
  testing::ScopedPackageInfo package{{"3.4.0", "812"}};
  testing::ScopedCurrentPet pet;
  testing::ScopedItemInventory inventory;
  testing::ScopedFakeAnalytics analytics;
};

TEST_F(UserState, BuildNumbersOnFirstAndLaterLaunches) {
  boxes.fa.run(maybeSaveJoinBuildNum());
  boxes.fa.run(maybeSaveCurrentBuildNum());
  boxes.fa.runUntilIdle();
  EXPECT_EQ(getJoinBuildNumString(), "812");
  EXPECT_EQ(setting<std::string>(K::currentBuildNum), "812");
  EXPECT_EQ(getJoinBuildNum(), 812);

  package->buildNumber = "815";
  boxes.fa.run(maybeSaveJoinBuildNum());
  boxes.fa.run(maybeSaveCurrentBuildNum());
  boxes.fa.runUntilIdle();
  EXPECT_EQ(getJoinBuildNum(), 812);
  EXPECT_EQ(getCachedCurrentBuildNumberInt(), 815);
  clearAllSettingsCaches();
  EXPECT_EQ(setting<std::string>(K::currentBuildNum), "815");  // stored, not only cached
}

TEST_F(UserState, BuildNumbersThatAreNotWholeNumbersReadAsZero) {
  for (const char* text : {"", "81a", "1.2", "abc"}) {
    boxes.fa.run(settings().saveSetting<std::string>(K::joinBuildNum, text));
    boxes.fa.run(settings().saveSetting<std::string>(K::currentBuildNum, text));
    EXPECT_EQ(getJoinBuildNum(), 0) << text;
    EXPECT_EQ(getCachedCurrentBuildNumberInt(), 0) << text;
  }
}

TEST_F(UserState, VersionTextAndPackageWithoutBuildNumber) {
  EXPECT_EQ(getDireraVersion(), "Direra v3.4.0 (812)");
  package->buildNumber.reset();
  EXPECT_EQ(getDireraVersion(), "Direra web");
  boxes.fa.run(maybeSaveJoinBuildNum());
  boxes.fa.run(maybeSaveCurrentBuildNum());
  boxes.fa.runUntilIdle();
  EXPECT_EQ(getJoinBuildNumString(), "");
  EXPECT_EQ(setting<std::string>(K::currentBuildNum), "");

  package.value() = {std::nullopt, "9"};
  EXPECT_EQ(getDireraVersion(), "Direra web");
  EXPECT_EQ(packageInfoBuildNumberSafely(), "9");
  package.setFails(true);
  EXPECT_EQ(packageInfoBuildNumberSafely(), std::nullopt);
}

TEST_F(UserState, JoinDateWithoutPetIsNowAndLogged) {
  boxes.fa.clock->setNowMicros(rt::DateTime::utc(2024, 5, 6, 22, 15).microsecondsSinceEpoch());
  boxes.fa.run(maybeSaveJoinDate());
  EXPECT_EQ(setting<std::optional<MarluneDate>>(K::joinDate), MarluneDate(2024, 5, 7));  // local day
  EXPECT_EQ(setting<int64_t>(K::joinHour), 0);  // 22:15 UTC is 00:15 in Berlin
  ASSERT_EQ(analytics.analytics->actions.size(), 1u);
  const auto& action = analytics.analytics->actions[0];
  EXPECT_EQ(action.name, "null_join_date");
  EXPECT_EQ(action.source, "unknown");
  EXPECT_EQ(action.properties.dump(),
            R"({"new_value":"2024-05-07 00:15:00.000","did_use_fallback":false,"is_nux_complete":false,)"
            R"("has_hatched_birdpet":false,"num_bullets":0})");
}

TEST_F(UserState, JoinDateFromThePetsBirthLoggedOnlyAfterTheCutoffAndWrittenOnce) {
  // Before the cut-off (the fake clock's start): the pet's birth is used, nothing is logged.
  pet->name = "Kiwi";
  pet->birthDate = rt::DateTime(2023, 11, 2, 22, 30);
  boxes.fa.run(maybeSaveJoinDate());
  EXPECT_EQ(setting<std::optional<MarluneDate>>(K::joinDate), MarluneDate(2023, 11, 2));
  EXPECT_EQ(setting<int64_t>(K::joinHour), 22);
  EXPECT_TRUE(analytics.analytics->actions.empty());

  // Once stored it never changes.
  pet->birthDate = rt::DateTime(2023, 12, 1);
  boxes.fa.run(maybeSaveJoinDate());
  EXPECT_EQ(setting<std::optional<MarluneDate>>(K::joinDate), MarluneDate(2023, 11, 2));
}

TEST_F(UserState, JoinDateAfterTheCutoffReportsTheFallbackAndTheNeighbours) {
  testing::ScopedNuxStatus nux;
  testing::ScopedBulletRepositoryCount bullets;
  nux->completed = true;
  bullets->count = 42;
  pet->name = "Kiwi";
  pet->birthDate = rt::DateTime(2024, 2, 1, 9);
  boxes.fa.clock->setNowMicros(rt::DateTime(2024, 3, 22).microsecondsSinceEpoch());
  boxes.fa.run(maybeSaveJoinDate());
  ASSERT_EQ(analytics.analytics->actions.size(), 1u);
  const auto& p = analytics.analytics->actions[0].properties;
  EXPECT_EQ(p["new_value"], "2024-02-01 09:00:00.000");
  EXPECT_EQ(p["did_use_fallback"], true);
  EXPECT_EQ(p["is_nux_complete"], true);
  EXPECT_EQ(p["has_hatched_birdpet"], true);
  EXPECT_EQ(p["num_bullets"], 42);
}

TEST_F(UserState, YellowBeakOnceThePetHasGrown) {
  boxes.fa.run(maybeGiveYellowBeakItem());  // no pet
  pet->name = "Kiwi";
  pet->growthStage = "baby";
  boxes.fa.run(maybeGiveYellowBeakItem());
  EXPECT_FALSE(setting<bool>(K::hasGivenYellowBeakItem));
  EXPECT_TRUE(inventory->added.empty());

  pet->growthStage = "child";
  boxes.fa.run(maybeGiveYellowBeakItem());
  boxes.fa.run(maybeGiveYellowBeakItem());
  EXPECT_TRUE(setting<bool>(K::hasGivenYellowBeakItem));
  ASSERT_EQ(inventory->added.size(), 1u);
  EXPECT_EQ(inventory->added[0].first, "beak-color-yellow");
  EXPECT_EQ(inventory->added[0].second.source, "nux");
  EXPECT_TRUE(inventory->added[0].second.timestamp.isUtc());
  EXPECT_EQ(inventory->added[0].second.timestamp.microsecondsSinceEpoch(), boxes.fa.nowMicros());
}

TEST_F(UserState, SyncStartsEveryPartWithoutWaiting) {
  testing::ScopedReferralDataSync referrals;
  pet->name = "Kiwi";
  pet->growthStage = "adult";
  syncUserState();
  EXPECT_EQ(referrals->updates, 1);
  EXPECT_EQ(inventory->backfills, 1);
  boxes.fa.runUntilIdle();
  EXPECT_TRUE(setting<std::optional<MarluneDate>>(K::joinDate).has_value());
  EXPECT_EQ(inventory->added.size(), 1u);
}

}  // namespace
}  // namespace direra
