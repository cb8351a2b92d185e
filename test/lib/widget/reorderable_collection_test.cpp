// Reordering spots by drag and drop: the 100 ms press, the empty place at the origin, the pending swap and its
// preview, hovering, leaving and dropping.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/widget/common/reorderable_collection.h"
#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/basic.h"

namespace direra {
namespace {

using ui::testing::WidgetTester;
namespace find = ui::testing::find;
using Spot = ReorderableSpot<std::string>;

std::string str(const Spot& s) { return s.value.value_or("-") + std::to_string(s.index); }

class ReorderableCollectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    collection = ReorderableCollection<std::string>::create({
        .onReorder = [this](const Spot& from, const Spot& to) { log.push_back("reorder " + str(from) + ">" + str(to)); },
        .emptyPlaceBuilder = [](ui::BuildContext&) -> ui::WidgetRef { return ui::SizedBox({.key = ui::ValueKey("empty"), .width = 60, .height = 60}); },
        .onDragStarted = [this](const Spot& s) { log.push_back("started " + str(s)); },
        .onHover = [this](const Spot& d, const Spot& t) { log.push_back("hover " + str(d) + ">" + str(t)); },
        .onDragEnd = [this](const ui::DraggableDetails&) { log.push_back("end"); },
    });
  }

  static ui::WidgetRef view(const std::string& name) {
    return ui::SizedBox({.key = ui::ValueKey("view-" + name), .width = 60, .height = 60,
                         .child = ui::ColoredBox({.color = ui::Color(0xFF336699)})});
  }

  // Spots "a" and "b" (draggable and target) and an empty target, 100 apart along the top.
  ui::WidgetRef scene() {
    auto c = collection;
    return ui::DragLayer({.child = ui::Builder({.builder = [c](ui::BuildContext&) -> ui::WidgetRef {
      auto item = [&](int i, std::optional<std::string> value, ReorderableItemType type) {
        ui::WidgetRef v = view(value.value_or("none"));
        return ui::Positioned({.left = 100.0 * i, .top = 0,
                               .child = c->buildItem(i, {.value = value, .view = v, .type = type})});
      };
      return ui::Stack({.fit = ui::StackFit::expand,
                        .children = {item(0, "a", ReorderableItemType::draggableAndTarget),
                                     item(1, "b", ReorderableItemType::draggableAndTarget),
                                     item(2, std::nullopt, ReorderableItemType::target)}});
    }})});
  }

  std::shared_ptr<ReorderableCollection<std::string>> collection;
  std::vector<std::string> log;
};

TEST_F(ReorderableCollectionTest, HoverMakesASwapPendingAndDroppingCarriesItOut) {
  WidgetTester tester;
  tester.pumpWidget(scene());
  auto g = tester.startGesture(ui::Offset(30, 30));
  tester.pump(rt::Duration::milliseconds(99));
  EXPECT_TRUE(log.empty());
  tester.pump(rt::Duration::milliseconds(1));
  EXPECT_EQ(log, std::vector<std::string>{"started a0"});
  // The origin shows the empty place; the feedback (the view) follows the finger.
  EXPECT_EQ(tester.getRect(find::byKey(ui::ValueKey("empty"))), ui::Rect::fromLTWH(0, 0, 60, 60));

  g.moveTo(ui::Offset(130, 30));
  tester.pump();
  g.moveTo(ui::Offset(135, 35));
  tester.pump();
  // Hovered once, however long; b shows the empty place and its view is previewed at the origin.
  EXPECT_EQ(log, (std::vector<std::string>{"started a0", "hover a0>b1"}));
  ASSERT_TRUE(collection->pendingReorder());
  EXPECT_EQ(collection->pendingReorder()->second.index, 1);
  EXPECT_EQ(tester.getRect(find::byKey(ui::ValueKey("view-b"))), ui::Rect::fromLTWH(0, 0, 60, 60));
  EXPECT_EQ(tester.getRect(find::byKey(ui::ValueKey("empty"))), ui::Rect::fromLTWH(100, 0, 60, 60));
  EXPECT_EQ(tester.getRect(find::byKey(ui::ValueKey("view-a"))), ui::Rect::fromLTWH(105, 5, 60, 60));

  g.up();
  tester.pump();
  EXPECT_EQ(log, (std::vector<std::string>{"started a0", "hover a0>b1", "reorder a0>b1", "end"}));
  EXPECT_FALSE(collection->pendingReorder());
  EXPECT_FALSE(collection->preview());
  EXPECT_FALSE(find::byKey(ui::ValueKey("empty")).exists());
}

TEST_F(ReorderableCollectionTest, LeavingDropsThePendingSwapAndTheOriginIsNoTarget) {
  WidgetTester tester;
  tester.pumpWidget(scene());
  auto g = tester.startGesture(ui::Offset(130, 30));
  tester.pump(rt::Duration::milliseconds(100));
  g.moveTo(ui::Offset(230, 30));  // over the empty spot
  tester.pump();
  EXPECT_EQ(tester.getRect(find::byKey(ui::ValueKey("view-none"))), ui::Rect::fromLTWH(100, 0, 60, 60));
  g.moveTo(ui::Offset(300, 400));  // over nothing
  tester.pump();
  EXPECT_FALSE(collection->pendingReorder());
  EXPECT_EQ(tester.getRect(find::byKey(ui::ValueKey("empty")).first()), ui::Rect::fromLTWH(100, 0, 60, 60));
  g.moveTo(ui::Offset(135, 30));  // back over its own origin: nothing pending
  tester.pump();
  g.up();
  tester.pump();
  EXPECT_EQ(log, (std::vector<std::string>{"started b1", "hover b1>-2", "end"}));
}

TEST_F(ReorderableCollectionTest, APlainItemIsTheViewAndAQuickTapStartsNothing) {
  ui::WidgetRef v = view("x");
  EXPECT_EQ(collection->buildItem(3, {.value = "x", .view = v, .type = ReorderableItemType::plain}), v);
  WidgetTester tester;
  tester.pumpWidget(scene());
  tester.tapAt(ui::Offset(30, 30));
  tester.pump(rt::Duration::milliseconds(200));
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace direra
