// Semantics actions: a screen reader's tap or long press on a node runs the handler of the widget that made it
// (a gesture detector or a Semantics widget), never a disabled one, and a node without the action says so.
#include <gtest/gtest.h>

#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/gesture_detector.h"
#include "platform/ui/widgets/provider.h"
#include "platform/ui/widgets/text.h"

namespace ui {
namespace {

using testing::WidgetTester;
namespace find = testing::find;

TEST(SemanticsAction, TapAndLongPressReachTheGestureDetector) {
  WidgetTester tester;
  int taps = 0, longPresses = 0;
  tester.pumpWidget(Column({.children = {
                                Semantics({.identifier = "save",
                                           .label = "Save",
                                           .button = true,
                                           .child = GestureDetector({.onTap = [&] { ++taps; },
                                                                     .onLongPress = [&] { ++longPresses; },
                                                                     .child = SizedBox({.width = 80, .height = 40, .child = Text("Save")})})}),
                                Text("Plain"),
                            }}));
  tester.semanticsTap(find::text("Save"));
  EXPECT_EQ(taps, 1) << "the text's node has no tap: the button's node above it does";
  tester.semanticsLongPress(find::bySemanticsIdentifier("save"));
  EXPECT_EQ(longPresses, 1);
  EXPECT_EQ(taps, 1);
  EXPECT_THROW(tester.semanticsTap(find::text("Plain")), std::runtime_error);

  // Through the binding, by node id, as assistive technology addresses nodes.
  int id = 0;
  tester.semantics().visit([&](const SemanticsNode& n) {
    if (n.identifier == "save") id = n.id;
  });
  ASSERT_NE(id, 0);
  EXPECT_TRUE(tester.binding().performSemanticsAction(id, SemanticsAction::tap));
  EXPECT_EQ(taps, 2);
  EXPECT_FALSE(tester.binding().performSemanticsAction(9999, SemanticsAction::tap));
}

TEST(SemanticsAction, DisabledOrExcludedNodesDoNothing) {
  WidgetTester tester;
  int taps = 0;
  tester.pumpWidget(Column({.children = {
                                Semantics({.label = "Off", .enabled = false, .onTap = [&] { ++taps; }, .child = Text("Off")}),
                                GestureDetector({.excludeFromSemantics = true, .onTap = [&] { ++taps; }, .child = Text("Hidden")}),
                            }}));
  EXPECT_THROW(tester.semanticsTap(find::text("Off")), std::runtime_error);
  EXPECT_THROW(tester.semanticsTap(find::text("Hidden")), std::runtime_error);
  EXPECT_EQ(taps, 0);
}

TEST(SemanticsAction, AHandlerThatRebuildsTheTreeIsSafe) {
  WidgetTester tester;
  auto shown = std::make_shared<ValueNotifier<int>>(0);
  WidgetRef app = ValueListenableBuilder<int>(
      {.valueListenable = shown, .builder = [shown](BuildContext&, const int& v, const WidgetRef&) -> WidgetRef {
         return GestureDetector({.onTap = [shown] { shown->setValue(shown->value() + 1); }, .child = Text("n " + std::to_string(v))});
       }});
  tester.pumpWidget(app);
  tester.semanticsTap(find::text("n 0"));
  tester.pump();
  EXPECT_TRUE(find::text("n 1").exists());
  tester.semanticsTap(find::text("n 1"));
  tester.pump();
  EXPECT_TRUE(find::text("n 2").exists());
}

}  // namespace
}  // namespace ui
