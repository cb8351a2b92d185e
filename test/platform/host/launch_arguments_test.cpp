#include "platform/host/launch_arguments.h"

#include <gtest/gtest.h>

namespace host {
namespace {

TEST(LaunchArguments, ReadsTheTestSwitchAndKeyValuePairs) {
  auto parsed = parseLaunchArguments(
      {"--test-mode", "maestroSkipNux=true", "maestroFeatureFlags=a:on,b=off", "junk", "=x", "--other=1", "k=1", "k=2",
       "empty="});
  EXPECT_TRUE(parsed.testMode);
  EXPECT_EQ(parsed.value("maestroSkipNux"), "true");
  EXPECT_EQ(parsed.value("maestroFeatureFlags"), "a:on,b=off");  // split at the first "=" only
  EXPECT_EQ(parsed.value("k"), "2");                             // the last repeat wins
  EXPECT_EQ(parsed.value("empty"), "");
  EXPECT_EQ(parsed.values.size(), 4u);
  EXPECT_FALSE(parseLaunchArguments({"maestroSkipNux=true"}).testMode);
}

TEST(LaunchArguments, AreKeptForTheAppLibrary) {
  setLaunchArguments(parseLaunchArguments({"--test-mode", "a=b"}));
  auto kept = launchArguments();
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->testMode);
  EXPECT_EQ(kept->value("a"), "b");
  setLaunchArguments({});
}

}  // namespace
}  // namespace host
