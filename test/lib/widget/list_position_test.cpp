#include "lib/widget/common/list_position.h"

#include <gtest/gtest.h>

namespace direra {
namespace {

TEST(ListPosition, PlacesInAGroupedList) {
  EXPECT_EQ(listPositionOf(0, 1), ListPosition::only);
  EXPECT_EQ(listPositionOf(0, 3), ListPosition::first);
  EXPECT_EQ(listPositionOf(1, 3), ListPosition::middle);
  EXPECT_EQ(listPositionOf(2, 3), ListPosition::last);
  EXPECT_THROW(listPositionOf(3, 3), std::out_of_range);
}

}  // namespace
}  // namespace direra
