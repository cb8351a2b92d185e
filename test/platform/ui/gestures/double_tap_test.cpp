// Double taps against single taps on one detector: two quick taps are a double tap and no tap; a lone tap
// waits out the 300 ms window and then is a tap; taps too far apart in time or space are two taps.
#include <gtest/gtest.h>

#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/gesture_detector.h"

namespace ui {
namespace {

using testing::WidgetTester;
namespace find = testing::find;

struct Counts {
  int taps = 0, doubles = 0;
};

WidgetRef detector(Counts& c) {
  return GestureDetector({.onTap = [&c] { ++c.taps; },
                          .onDoubleTap = [&c] { ++c.doubles; },
                          .child = SizedBox({.key = ValueKey("t"), .width = 300, .height = 300,
                                             .child = ColoredBox({.color = Color(0xFF000000)})})});
}

TEST(DoubleTap, TwoQuickTapsAreADoubleTapAndNoTap) {
  WidgetTester tester;
  Counts c;
  tester.pumpWidget(Center({.child = detector(c)}));
  tester.tap(find::byKey(ValueKey("t")));
  tester.pump(rt::Duration::milliseconds(200));
  tester.tap(find::byKey(ValueKey("t")));
  EXPECT_EQ(c.doubles, 1);
  tester.pump(rt::Duration::seconds(1));
  EXPECT_EQ(c.taps, 0);
}

TEST(DoubleTap, ALoneTapWaitsOutTheWindowThenIsATap) {
  WidgetTester tester;
  Counts c;
  tester.pumpWidget(Center({.child = detector(c)}));
  tester.tap(find::byKey(ValueKey("t")));
  EXPECT_EQ(c.taps, 0) << "still waiting for a second tap";
  tester.pump(rt::Duration::milliseconds(310));
  EXPECT_EQ(c.taps, 1);
  EXPECT_EQ(c.doubles, 0);
}

TEST(DoubleTap, TapsTooLateOrTooFarApartAreTwoTaps) {
  WidgetTester tester;
  Counts c;
  tester.pumpWidget(Center({.child = detector(c)}));
  Offset centre = tester.getCenter(find::byKey(ValueKey("t")));
  tester.tapAt(centre);
  tester.pump(rt::Duration::milliseconds(400));
  tester.tapAt(centre);
  tester.pump(rt::Duration::milliseconds(400));
  EXPECT_EQ(c.taps, 2);

  tester.tapAt(centre - Offset(120, 0));
  tester.pump(rt::Duration::milliseconds(50));
  tester.tapAt(centre + Offset(10, 0));
  tester.pump(rt::Duration::milliseconds(400));
  EXPECT_EQ(c.doubles, 0);
  EXPECT_EQ(c.taps, 4);
}

}  // namespace
}  // namespace ui
