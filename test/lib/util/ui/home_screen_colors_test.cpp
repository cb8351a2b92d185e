#include "lib/util/ui/home_screen_colors.h"

#include <gtest/gtest.h>

#include "lib/util/ui/color_helpers.h"
#include "test/support/fake_home_scene_source.h"

namespace direra {
namespace {

TEST(HomeScreenColors, FollowWhereThePetIs) {
  testing::ScopedHomeScene scene;
  const ui::Color ground = scene->ground, sky = scene->sky;
  EXPECT_EQ(getHomeScreenBackgroundColor(), ground);
  EXPECT_EQ(getHomeScreenCardColor(), darkenColor(ground, 0.07));
  EXPECT_EQ(getHomeScreenSafePaddingColor(), ground);
  EXPECT_EQ(getHomeTabScreenLayoutIdentityKey(), "color:" + getColorHexString(ground, {.withOpacity = true}));

  scene->flying = true;
  EXPECT_EQ(getHomeScreenBackgroundColor(), sky);
  EXPECT_EQ(getLocationOrFlyingBackgroundColor({.forceGroundColor = true}), ground);
  EXPECT_EQ(getLocationBackgroundColor(), ground);

  // In the birdhouse: the floor for the lamp state, asked or current; the layout key is the arrangement.
  scene->flying = false;
  scene->birdhouse = BirdhouseArrangementLook{
      .arrangementId = "cosy", .floorColorLightOn = ui::Color(0xFFAA8844), .floorColorLightOff = ui::Color(0xFF332211)};
  EXPECT_EQ(getHomeScreenBackgroundColor(), ui::Color(0xFFAA8844));
  EXPECT_EQ(getHomeScreenBackgroundColor(false), ui::Color(0xFF332211));
  scene->lightOn = false;
  EXPECT_EQ(getHomeScreenBackgroundColor(), ui::Color(0xFF332211));
  EXPECT_EQ(getHomeTabScreenLayoutIdentityKey(), "birdhouse:cosy");

  // An arrangement without a floor colour leaves the location's ground.
  scene->birdhouse->floorColorLightOff.reset();
  EXPECT_EQ(getHomeScreenBackgroundColor(), ground);
}

TEST(HomeScreenColors, LocationByType) {
  testing::ScopedHomeScene scene;
  scene->groundByType["beach"] = ui::Color(0xFFEEDD99);
  EXPECT_EQ(getLocationBackgroundColorByType("beach"), ui::Color(0xFFEEDD99));
  EXPECT_EQ(getLocationBackgroundColorByType("forest"), scene->ground);
}

}  // namespace
}  // namespace direra
