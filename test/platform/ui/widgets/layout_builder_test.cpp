// LayoutBuilder: builds from its constraints during layout, again only when they (or what the builder read) change,
// and keeps the state of what it built across those rebuilds.
#include <gtest/gtest.h>

#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/layout_builder.h"
#include "platform/ui/widgets/text.h"

namespace ui {
namespace {

using testing::WidgetTester;
namespace find = testing::find;

class Tally : public StatefulWidget {
 public:
  using StatefulWidget::StatefulWidget;
  std::shared_ptr<State> createState() const override;
};
class TallyState : public StateOf<Tally> {
 public:
  int taps = 0;
  WidgetRef build(BuildContext&) override { return Text("taps " + std::to_string(taps)); }
};
std::shared_ptr<State> Tally::createState() const { return std::make_shared<TallyState>(); }

TEST(LayoutBuilder, BuildsFromConstraintsAndOnlyWhenTheyChange) {
  WidgetTester tester;
  int builds = 0;
  auto layout = [&](double width, int revision) -> WidgetRef {
    return Center({.child = SizedBox({.width = width,
                                      .height = 100,
                                      .child = Column({.children = {
                                                           Text("rev " + std::to_string(revision)),
                                                           LayoutBuilder({.builder = [&builds](BuildContext&, const BoxConstraints& c) -> WidgetRef {
                                                             ++builds;
                                                             bool wide = c.maxWidth >= 300;
                                                             return SizedBox({.width = c.maxWidth / 2,
                                                                              .height = 10,
                                                                              .child = Column({.children = {Text(wide ? "wide" : "narrow"),
                                                                                                            Tally(Key::value("tally"))}})});
                                                           }}),
                                                       }})})});
  };
  tester.pumpWidget(layout(320, 0));
  EXPECT_EQ(builds, 1);
  EXPECT_TRUE(find::text("wide").exists());
  EXPECT_EQ(tester.getSize(find::byType<LayoutBuilder>()), Size(160, 10));
  tester.state<TallyState>(find::byKey(Key::value("tally"))).taps = 3;

  // A new LayoutBuilder widget builds again (its builder may differ), but the same constraints alone would not.
  tester.pumpWidget(layout(320, 1));
  EXPECT_EQ(builds, 2);
  tester.binding().renderView().markNeedsLayout();
  tester.pump();
  EXPECT_EQ(builds, 2) << "a relayout with the same constraints does not call the builder";

  tester.pumpWidget(layout(200, 1));
  EXPECT_EQ(builds, 3);
  EXPECT_TRUE(find::text("narrow").exists());
  EXPECT_FALSE(find::text("wide").exists());
  EXPECT_EQ(tester.getSize(find::byType<LayoutBuilder>()), Size(100, 10));
  EXPECT_EQ(tester.state<TallyState>(find::byKey(Key::value("tally"))).taps, 3) << "state below survives rebuilds";
  EXPECT_FALSE(tester.binding().scheduler().hasScheduledFrame()) << "building during layout needs no extra frame";
}

TEST(LayoutBuilder, RebuildsWhenAnInheritedValueItReadChanges) {
  WidgetTester tester;
  int builds = 0;
  // The same widget each time: only the dependency can make it build again.
  WidgetRef builder = LayoutBuilder({.builder = [&builds](BuildContext& c, const BoxConstraints&) -> WidgetRef {
    ++builds;
    return Text(Directionality::of(c) == TextDirection::rtl ? "rtl" : "ltr");
  }});
  tester.pumpWidget(Directionality({.textDirection = TextDirection::ltr, .child = builder}));
  EXPECT_TRUE(find::text("ltr").exists());
  tester.pumpWidget(Directionality({.textDirection = TextDirection::ltr, .child = builder}));
  EXPECT_EQ(builds, 1);
  tester.pumpWidget(Directionality({.textDirection = TextDirection::rtl, .child = builder}));
  EXPECT_TRUE(find::text("rtl").exists());
  EXPECT_EQ(builds, 2);
  EXPECT_TRUE(tester.takeExceptions().empty());
}

TEST(LayoutBuilder, ABuilderThatThrowsIsReportedAndLeavesAnEmptyBox) {
  WidgetTester tester;
  tester.pumpWidget(Center({.child = LayoutBuilder({.builder = [](BuildContext&, const BoxConstraints&) -> WidgetRef {
                              throw std::runtime_error("bad layout");
                            }})}));
  auto e = tester.takeException();
  ASSERT_TRUE(e);
  EXPECT_THROW(std::rethrow_exception(e), std::runtime_error);
  EXPECT_EQ(tester.getSize(find::byType<LayoutBuilder>()), Size(0, 0));
}

}  // namespace
}  // namespace ui
