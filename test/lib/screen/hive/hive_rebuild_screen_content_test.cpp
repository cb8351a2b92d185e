#include <gtest/gtest.h>

#include "lib/screen/hive/hive_rebuild_screen_content.h"

namespace direra {
namespace {

TEST(HiveRebuildScreenTest, ContentFollowsThePhase) {
  auto copying = hiveRebuildScreenContent({"bullet", 300 * 1024 * 1024, HiveBoxRebuildPhase::copying, 421, 1000}, "");
  EXPECT_TRUE(copying.showsProgressBar);
  EXPECT_DOUBLE_EQ(copying.progress, 0.421);
  EXPECT_EQ(copying.progressLabel, "Copying your data: 42%");
  EXPECT_EQ(copying.friendCodeLine, "Friend code: not available");
  EXPECT_EQ(copying.fileLine, "File: bullet");
  EXPECT_EQ(copying.sizeLine, "Size: 300MB");
  auto scanning = hiveRebuildScreenContent({"tag", 0, HiveBoxRebuildPhase::scanning, 0, 0}, "acc-9");
  EXPECT_FALSE(scanning.showsProgressBar);
  EXPECT_EQ(scanning.progressLabel, "Checking your data");
  EXPECT_EQ(scanning.friendCodeLine, "Friend code: acc-9");
  EXPECT_EQ(hiveRebuildScreenContent({"tag", 0, HiveBoxRebuildPhase::finishing, 0, 0}, "").progressLabel,
            "Finishing up");
  EXPECT_EQ(toString(HiveBoxRebuildPhase::copying), "HiveBoxRebuildPhase.copying");
}

}  // namespace
}  // namespace direra
