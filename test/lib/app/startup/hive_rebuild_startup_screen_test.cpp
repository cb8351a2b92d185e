#include "lib/app/startup/hive_rebuild_startup_screen.h"

#include <gtest/gtest.h>

#include "platform/ui/testing/matchers.h"
#include "platform/ui/testing/widget_tester.h"
#include "test/support/fake_account_id_source.h"

namespace direra {
namespace {

using ui::testing::findsNothing;
using ui::testing::findsOne;
namespace find = ui::testing::find;

class HiveRebuildStartupScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { clearRebuildInProgress(); }
  void TearDown() override { clearRebuildInProgress(); }

  ui::testing::WidgetTester tester;
  testing::ScopedAccountId account{"friend-42"};
};

TEST_F(HiveRebuildStartupScreenTest, ShowsTheGivenBoxThenFollowsTheProgressAndKeepsTheLastOne) {
  tester.pumpWidget(std::make_shared<HiveRebuildStartupScreen>(HiveRebuildStartupScreen::Args{
      .record = {.boxName = "bullet", .bytesBefore = 300 * 1024 * 1024, .phase = HiveBoxRebuildPhase::scanning}}));
  EXPECT_THAT(find::bySemanticsIdentifier("screen.hive_rebuild"), findsOne());
  EXPECT_THAT(find::text("Checking your data"), findsOne());
  EXPECT_THAT(find::text("Cleaning up your data"), findsOne());
  EXPECT_THAT(find::text("Please keep the app open"), findsOne());
  EXPECT_THAT(find::text("Details for support"), findsOne());
  EXPECT_THAT(find::text("Friend code: friend-42"), findsOne());
  EXPECT_THAT(find::text("File: bullet"), findsOne());
  EXPECT_THAT(find::text("Size: 300MB"), findsOne());
  for (auto id : {"hive_rebuild.progress", "hive_rebuild.friend_code", "hive_rebuild.box_name", "hive_rebuild.box_size"}) {
    EXPECT_THAT(find::bySemanticsIdentifier(id), findsOne()) << id;
  }

  hiveBoxRebuildInProgress().setValue(HiveBoxRebuildProgress{.boxName = "bullet",
                                                             .bytesBefore = 300 * 1024 * 1024,
                                                             .phase = HiveBoxRebuildPhase::copying,
                                                             .rowsCopied = 421,
                                                             .rowsTotal = 1000});
  tester.pump();
  EXPECT_THAT(find::text("Copying your data: 42%"), findsOne());
  EXPECT_THAT(find::text("Checking your data"), findsNothing());

  clearRebuildInProgress();  // an empty value leaves the last one shown
  tester.pump();
  EXPECT_THAT(find::text("Copying your data: 42%"), findsOne());
}

}  // namespace
}  // namespace direra
