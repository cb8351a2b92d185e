// The overlay (entries inserted, rebuilt, removed, and the ones under an opaque entry kept offstage or dropped)
// and the scaffold's slots, including the resize for the keyboard.
#include <gtest/gtest.h>

#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/overlay.h"
#include "platform/ui/widgets/scaffold.h"
#include "platform/ui/widgets/text.h"

namespace ui {
namespace {

using testing::WidgetTester;
namespace find = testing::find;

OverlayEntryRef textEntry(std::string text, bool opaque = false, bool maintainState = false, int* builds = nullptr) {
  return OverlayEntry::create({.opaque = opaque,
                               .maintainState = maintainState,
                               .builder = [text, builds](BuildContext&) -> WidgetRef {
                                 if (builds) ++*builds;
                                 return Text(text);
                               }});
}

TEST(Overlay, EntriesAreInsertedRebuiltAndRemoved) {
  WidgetTester tester;
  GlobalKey<OverlayState> key;
  auto base = textEntry("base", false, true);
  tester.pumpWidget(Overlay({.key = key, .initialEntries = {base}}));
  OverlayState& overlay = *key.currentState();
  EXPECT_EQ(&Overlay::of(tester.element(find::text("base"))), &overlay);

  int builds = 0;
  auto top = textEntry("top", false, false, &builds);
  overlay.insert(top);
  auto middle = textEntry("middle");
  overlay.insert(middle, top.get());
  tester.pump();
  EXPECT_EQ(overlay.entries(), (std::vector<OverlayEntryRef>{base, middle, top}));
  EXPECT_TRUE(find::text("top").exists());
  EXPECT_EQ(builds, 1);
  top->markNeedsBuild();
  tester.pump();
  EXPECT_EQ(builds, 2);

  top->remove();
  tester.pump();
  EXPECT_FALSE(top->mounted());
  EXPECT_FALSE(find::text("top", false).exists());
  EXPECT_THROW(overlay.insert(base), std::logic_error) << "an entry lives in one overlay at a time";
}

TEST(Overlay, AnOpaqueEntryHidesTheOnesBelowKeepingOnlyThoseThatMaintainState) {
  WidgetTester tester;
  GlobalKey<OverlayState> key;
  auto kept = textEntry("kept", false, true);
  auto dropped = textEntry("dropped");
  tester.pumpWidget(Overlay({.key = key, .initialEntries = {kept, dropped}}));
  auto cover = textEntry("cover", true);
  key.currentState()->insert(cover);
  tester.pump();
  EXPECT_TRUE(find::text("cover").exists());
  EXPECT_FALSE(find::text("kept").exists());
  EXPECT_TRUE(find::text("kept", false).exists()) << "offstage, state kept";
  EXPECT_FALSE(find::text("dropped", false).exists()) << "not built at all";
  EXPECT_EQ(key.currentState()->visibleEntries(), std::vector<OverlayEntryRef>{cover});

  cover->setOpaque(false);
  tester.pump();
  EXPECT_TRUE(find::text("kept").exists());
  EXPECT_TRUE(find::text("dropped").exists());
}

WidgetRef box(double w, double h, std::string label) { return SizedBox({.width = w, .height = h, .child = Text(std::move(label))}); }

TEST(Scaffold, PlacesItsSlotsAndResizesTheBodyForTheKeyboard) {
  WidgetTester tester;
  auto scaffold = [](bool resize) {
    return Scaffold({.resizeToAvoidBottomInset = resize,
                     .appBar = box(375, 100, "bar"),
                     .body = Text("body"),
                     .bottomNavigationBar = box(375, 80, "nav"),
                     .floatingActionButton = box(56, 56, "fab")});
  };
  tester.pumpWidget(scaffold(true));
  EXPECT_EQ(tester.getRect(find::text("bar")), Rect::fromLTWH(0, 0, 375, 100));
  EXPECT_EQ(tester.getRect(find::text("body")), Rect::fromLTWH(0, 100, 375, 632));
  EXPECT_EQ(tester.getRect(find::text("nav")), Rect::fromLTWH(0, 732, 375, 80));
  EXPECT_EQ(tester.getRect(find::text("fab")), Rect::fromLTWH(375 - 56 - 16, 732 - 56 - 16, 56, 56));

  MediaQueryData withKeyboard = tester.binding().platformData();
  withKeyboard.viewInsets = EdgeInsets::only({.bottom = 300});
  tester.binding().setPlatformData(withKeyboard);
  tester.pump();
  EXPECT_EQ(tester.getRect(find::text("body")), Rect::fromLTWH(0, 100, 375, 812 - 300 - 100));
  EXPECT_EQ(tester.getTopLeft(find::text("fab")).dy, 812 - 300 - 56 - 16) << "the button rides above the keyboard";
  EXPECT_EQ(tester.getRect(find::text("nav")).top, 732) << "the bottom bar stays under it";
  EXPECT_EQ(MediaQuery::viewInsetsOf(tester.element(find::text("body"))).bottom, 0) << "the body is already clear of it";

  tester.pumpWidget(scaffold(false));
  EXPECT_EQ(tester.getRect(find::text("body")), Rect::fromLTWH(0, 100, 375, 632));
}

TEST(Scaffold, ABodyAloneFillsTheScreen) {
  WidgetTester tester;
  tester.pumpWidget(Scaffold({.body = Text("only")}));
  EXPECT_EQ(tester.getRect(find::text("only")), Rect::fromLTWH(0, 0, 375, 812));
}

}  // namespace
}  // namespace ui
