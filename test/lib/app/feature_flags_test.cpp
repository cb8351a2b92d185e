#include "lib/app/device/feature_flags.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "lib/server/neighbours/feature_flags.h"
#include "test/support/fake_async.h"
#include "test/support/fake_experiment_variants.h"
#include "test/support/fake_maestro_launch_arguments.h"

namespace direra {
namespace {

using F = FeatureFlagName;

TEST(FeatureFlagNames, KeysBuiltInValuesAndTextForm) {
  EXPECT_EQ(kFeatureFlagCount, 87u);
  std::set<std::string> keys;
  int builtInOn = 0;
  for (size_t i = 0; i < kFeatureFlagCount; ++i) {
    auto name = static_cast<F>(i);
    keys.insert(std::string(key(name)));
    EXPECT_EQ(featureFlagNameFromKey(key(name)), name);
    if (valueWithoutRemoteData(name) == "on") ++builtInOn;
  }
  EXPECT_EQ(keys.size(), 87u);
  EXPECT_EQ(builtInOn, 18);
  EXPECT_EQ(key(F::log_slow_requests2), "log_slow_requests2");
  EXPECT_EQ(valueWithoutRemoteData(F::lottie_precise_easing), "on");
  EXPECT_EQ(valueWithoutRemoteData(F::lottie_skip_invisible_precomps), std::nullopt);
  EXPECT_EQ(toString(F::web_signup), "FeatureFlagName.web_signup");
  EXPECT_EQ(featureFlagNameFromKey("no_such_flag"), std::nullopt);
}

class FlagResolution : public ::testing::Test {
 protected:
  // Starts the end-to-end test mode with these flag overrides.
  void overrideInTest(const std::string& pairs) {
    launch.set(true, {{"maestroFeatureFlags", pairs}});
    fa.run(initializeMaestroTestStatus());
  }

  rt::testing::FakeAsync fa;
  testing::ScopedMaestroLaunchArguments launch;
  testing::ScopedExperimentVariants variants;
};

TEST_F(FlagResolution, TestOverrideThenHeldVariantsThenBuiltIn) {
  // Nothing held: the built-in values.
  EXPECT_TRUE(isFeatureFlagOn(F::reconcile_missing_streak_days));
  EXPECT_FALSE(isFeatureFlagOn(F::gratitude_jar));
  EXPECT_EQ(getFeatureFlagValue(F::gratitude_jar), std::nullopt);

  // Variants held: they alone decide, so a built-in "on" they do not name is off.
  variants->variants = {{"gratitude_jar", "on"}, {"sentry_sampling_rate", "0.25"}};
  EXPECT_FALSE(isFeatureFlagOn(F::reconcile_missing_streak_days));
  EXPECT_EQ(getFeatureFlagValue(F::reconcile_missing_streak_days), std::nullopt);
  EXPECT_TRUE(isFeatureFlagOn(F::gratitude_jar));
  EXPECT_EQ(getFeatureFlagValue(F::sentry_sampling_rate), "0.25");
  EXPECT_FALSE(isFeatureFlagOn(F::sentry_sampling_rate));

  // The test's override wins over both.
  overrideInTest("reconcile_missing_streak_days:off,gratitude_jar:off");
  variants->variants.clear();
  EXPECT_FALSE(isFeatureFlagOn(F::reconcile_missing_streak_days));
  EXPECT_EQ(getFeatureFlagValue(F::reconcile_missing_streak_days), "off");
  variants->variants = {{"gratitude_jar", "on"}};
  EXPECT_FALSE(isFeatureFlagOn(F::gratitude_jar));
}

TEST_F(FlagResolution, InstalledBehindTheNeighbourEveryLayerReads) {
  auto previous = InstalledFeatureFlags::get();
  installFeatureFlags();
  installFeatureFlags();  // once is enough; again changes nothing
  EXPECT_TRUE(direra::isFeatureFlagOn("reconcile_missing_streak_days"));
  EXPECT_FALSE(direra::isFeatureFlagOn("hive_oversized_box_rebuild"));
  // A key without a member still reads the held variants.
  variants->variants = {{"some_server_only_flag", "on"}};
  EXPECT_TRUE(direra::isFeatureFlagOn("some_server_only_flag"));
  EXPECT_EQ(direra::getFeatureFlagValue("reconcile_missing_streak_days"), std::nullopt);
  InstalledFeatureFlags::set(previous);
}

}  // namespace
}  // namespace direra
