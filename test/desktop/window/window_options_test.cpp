#include "desktop/window/window_options.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace desktop {
namespace {

TEST(WindowOptions, DefaultsAreThePhonesAndFlagsTakeValuesEitherWay) {
  auto defaults = parseWindowOptions({"--test-mode", "maestroSkipNux=true"});
  EXPECT_FALSE(defaults.scale);
  EXPECT_TRUE(defaults.vsync);
  EXPECT_EQ(defaults.screenshotDir, "screenshots");
  EXPECT_EQ(defaults.viewPadding, ui::EdgeInsets::fromLTRB(0, 44, 0, 34));

  auto set = parseWindowOptions({"--scale", "2", "--no-vsync", "--screenshot-dir=/tmp/shots", "--view-padding", "20,0"});
  EXPECT_EQ(set.scale, 2);
  EXPECT_FALSE(set.vsync);
  EXPECT_EQ(set.screenshotDir, "/tmp/shots");
  EXPECT_EQ(set.viewPadding, ui::EdgeInsets::fromLTRB(0, 20, 0, 0));
  EXPECT_EQ(parseWindowOptions({"--scale=3"}).scale, 3);
}

TEST(WindowOptions, BadValuesAreRefused) {
  for (auto args : std::vector<std::vector<std::string>>{
           {"--scale", "4"}, {"--scale", "1.5"}, {"--scale"}, {"--view-padding", "44"}, {"--view-padding", "a,b"},
           {"--view-padding", "-1,2"}, {"--screenshot-dir"}}) {
    EXPECT_THROW(parseWindowOptions(args), std::invalid_argument) << args[0];
  }
}

}  // namespace
}  // namespace desktop
