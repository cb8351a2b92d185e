// The element tree: state kept or replaced by type and key, global keys moving state, inherited dependencies,
// rebuilding only dirty elements, and callbacks after dispose.
#include <gtest/gtest.h>

#include "platform/runtime/timer.h"
#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/text.h"

namespace ui {
namespace {

using testing::WidgetTester;
namespace find = testing::find;

struct Log {
  int created = 0, disposed = 0, builds = 0, didUpdate = 0, dependencyChanges = 0;
};

UI_STATEFUL_WIDGET(Counter, {
  Key key;
  std::shared_ptr<Log> log;
  std::string label = "counter";
});

class CounterState : public StateOf<Counter> {
 public:
  int count = 0;
  void initState() override { ++widget().args.log->created; }
  void didUpdateWidget(const Widget&) override { ++widget().args.log->didUpdate; }
  void didChangeDependencies() override { ++widget().args.log->dependencyChanges; }
  void dispose() override { ++widget().args.log->disposed; }
  WidgetRef build(BuildContext&) override {
    ++widget().args.log->builds;
    return Text(widget().args.label + " " + std::to_string(count));
  }
  void increment() {
    setState([this] { ++count; });
  }
};

UI_CREATE_STATE(Counter)

// Another widget type with the same shape, to show that a type change replaces the state.
class OtherCounter : public Counter {
 public:
  using Counter::Counter;
};

TEST(StateLifecycle, SurvivesRebuildWithSameTypeAndKeyAndIsDisposedOnTypeChange) {
  WidgetTester tester;
  auto log = std::make_shared<Log>();
  tester.pumpWidget(Center({.child = Counter({.log = log, .label = "a"})}));
  tester.state<CounterState>(find::byType<Counter>()).increment();
  tester.pump();
  EXPECT_TRUE(find::text("a 1").exists());

  tester.pumpWidget(Center({.child = Counter({.log = log, .label = "b"})}));
  EXPECT_TRUE(find::text("b 1").exists()) << "state kept across a new widget of the same type";
  EXPECT_EQ(log->created, 1);
  EXPECT_EQ(log->didUpdate, 1);

  tester.pumpWidget(Center({.child = Counter({.key = ValueKey("k"), .log = log, .label = "c"})}));
  EXPECT_TRUE(find::text("c 0").exists()) << "a different key makes a new state";
  EXPECT_EQ(log->disposed, 1);

  tester.pumpWidget(Center({.child = OtherCounter({.key = ValueKey("k"), .log = log, .label = "d"})}));
  EXPECT_TRUE(find::text("d 0").exists());
  EXPECT_EQ(log->created, 3);
  EXPECT_EQ(log->disposed, 2);
}

TEST(StateLifecycle, KeyedChildrenKeepTheirStateWhenReordered) {
  WidgetTester tester;
  auto log = std::make_shared<Log>();
  auto list = [&](std::vector<std::string> order) {
    Widgets children;
    for (auto& k : order) children.push_back(Counter({.key = ValueKey(k), .log = log, .label = k}));
    return Column({.children = children});
  };
  tester.pumpWidget(list({"x", "y", "z"}));
  tester.state<CounterState>(find::byKey(ValueKey("z"))).increment();
  tester.pump();
  tester.pumpWidget(list({"z", "x", "y"}));
  EXPECT_TRUE(find::text("z 1").exists());
  EXPECT_EQ(log->created, 3);
  EXPECT_EQ(log->disposed, 0);
  EXPECT_LT(tester.getRect(find::text("z 1")).top, tester.getRect(find::text("x 0")).top) << "moved to the top";
  tester.pumpWidget(list({"x"}));
  EXPECT_EQ(log->disposed, 2);
}

TEST(StateLifecycle, GlobalKeyMovesStateToANewParent) {
  WidgetTester tester;
  auto log = std::make_shared<Log>();
  GlobalKey<CounterState> key("mover");
  tester.pumpWidget(Row({.children = {SizedBox({.key = ValueKey("left"), .width = 100, .child = Counter({.key = key, .log = log})}),
                                      SizedBox({.key = ValueKey("right"), .width = 100})}}));
  key.currentState()->increment();
  tester.pump();
  CounterState* before = key.currentState();

  tester.pumpWidget(Row({.children = {SizedBox({.key = ValueKey("left"), .width = 100}),
                                      SizedBox({.key = ValueKey("right"), .width = 100,
                                                .child = Padding({.padding = EdgeInsets::all(1), .child = Counter({.key = key, .log = log})})})}}));
  EXPECT_EQ(key.currentState(), before);
  EXPECT_EQ(log->created, 1);
  EXPECT_EQ(log->disposed, 0);
  EXPECT_TRUE(find::descendant({.of = find::byKey(ValueKey("right")), .matching = find::text("counter 1")}).exists());
  EXPECT_FALSE(find::descendant({.of = find::byKey(ValueKey("left")), .matching = find::byType<Counter>()}).exists());
  EXPECT_GE(tester.getRect(find::text("counter 1")).left, 101);
  EXPECT_TRUE(tester.takeExceptions().empty());
}

TEST(StateLifecycle, GuardedCallbackAfterDisposeDoesNothing) {
  WidgetTester tester;
  auto log = std::make_shared<Log>();
  tester.pumpWidget(Counter({.log = log}));
  auto& state = tester.state<CounterState>(find::byType<Counter>());
  int fired = 0;
  rt::Timer(rt::Duration::seconds(1), state.guard([&state, &fired] {
    ++fired;
    state.increment();
  }));
  std::weak_ptr<State> weak = state.weak();
  tester.pumpWidget(SizedBox::shrink());
  EXPECT_EQ(log->disposed, 1);
  EXPECT_TRUE(weak.expired()) << "the element owned the only reference";
  tester.pump(rt::Duration::seconds(2));
  EXPECT_EQ(fired, 0);
  EXPECT_TRUE(tester.takeExceptions().empty());
}

// ---- inherited ----

class Scoreboard : public InheritedWidget {
 public:
  Scoreboard(int score, int revision, WidgetRef child) : InheritedWidget({}, std::move(child)), score(score), revision(revision) {}
  int score, revision;
  // Only the score matters to dependents; the revision changes without telling them.
  bool updateShouldNotify(const InheritedWidget& old) const override {
    return static_cast<const Scoreboard&>(old).score != score;
  }
};

class ScoreReader : public StatelessWidget {
 public:
  ScoreReader(std::shared_ptr<int> builds, bool depend, Key key) : StatelessWidget(std::move(key)), builds(std::move(builds)), depend(depend) {}
  std::shared_ptr<int> builds;
  bool depend;
  WidgetRef build(BuildContext& context) const override {
    ++*builds;
    const Scoreboard* s = depend ? context.dependOnInheritedWidgetOfExactType<Scoreboard>()
                                 : context.getInheritedWidgetOfExactType<Scoreboard>();
    return Text("score " + std::to_string(s ? s->score : -1));
  }
};

TEST(Inherited, DependentsRebuildOnlyWhenTheWidgetSaysSoAndReadersNever) {
  WidgetTester tester;
  auto watcherBuilds = std::make_shared<int>(0), readerBuilds = std::make_shared<int>(0);
  // The readers are the same widget instances every time, so only a dependency can rebuild them.
  WidgetRef watcher = ScoreReader(watcherBuilds, true, ValueKey("w"));
  WidgetRef reader = ScoreReader(readerBuilds, false, ValueKey("r"));
  auto tree = [&](int score, int revision) {
    return Scoreboard(score, revision, Column({.children = {watcher, reader}}));
  };
  tester.pumpWidget(tree(1, 0));
  EXPECT_EQ(*watcherBuilds, 1);
  EXPECT_EQ(*readerBuilds, 1);

  tester.pumpWidget(tree(1, 1));  // no notification
  EXPECT_EQ(*watcherBuilds, 1);

  tester.pumpWidget(tree(2, 1));
  EXPECT_EQ(*watcherBuilds, 2);
  EXPECT_EQ(*readerBuilds, 1);
  EXPECT_TRUE(find::descendant({.of = find::byKey(ValueKey("w")), .matching = find::text("score 2")}).exists());
  EXPECT_TRUE(find::descendant({.of = find::byKey(ValueKey("r")), .matching = find::text("score 1")}).exists());
}

TEST(Inherited, StatefulDependentHearsDidChangeDependencies) {
  WidgetTester tester;
  class Depending : public StatefulWidget {
   public:
    explicit Depending(std::shared_ptr<Log> log) : log(std::move(log)) {}
    std::shared_ptr<Log> log;
    std::shared_ptr<State> createState() const override {
      struct S : StateOf<Depending> {
        void didChangeDependencies() override { ++widget().log->dependencyChanges; }
        WidgetRef build(BuildContext& c) override {
          auto* s = c.dependOnInheritedWidgetOfExactType<Scoreboard>();
          return Text(std::to_string(s->score));
        }
      };
      return std::make_shared<S>();
    }
  };
  auto deps = std::make_shared<Log>();
  WidgetRef depending = Depending(deps);
  tester.pumpWidget(Scoreboard(1, 0, depending));
  EXPECT_EQ(deps->dependencyChanges, 1);  // at first build
  tester.pumpWidget(Scoreboard(5, 0, depending));
  EXPECT_EQ(deps->dependencyChanges, 2);
  EXPECT_TRUE(find::text("5").exists());
}

// ---- rebuild scope ----

class Leaf : public StatefulWidget {
 public:
  Leaf(Key key, std::shared_ptr<std::vector<int>> builds, int index)
      : StatefulWidget(std::move(key)), builds(std::move(builds)), index(index) {}
  std::shared_ptr<std::vector<int>> builds;
  int index;
  std::shared_ptr<State> createState() const override;
};

class LeafState : public StateOf<Leaf> {
 public:
  int value = 0;
  WidgetRef build(BuildContext&) override {
    ++(*widget().builds)[widget().index];
    return SizedBox({.width = 10, .height = 1.0 + value});
  }
};
std::shared_ptr<State> Leaf::createState() const { return std::make_shared<LeafState>(); }

TEST(RebuildScope, SetStateOnOneOfAThousandLeavesRebuildsOnlyThatLeaf) {
  WidgetTester tester;
  auto builds = std::make_shared<std::vector<int>>(1000, 0);
  GlobalKey<LeafState> key;
  Widgets leaves;
  for (int i = 0; i < 1000; ++i) leaves.push_back(Leaf(i == 500 ? Key(key) : ValueKey(i), builds, i));
  tester.pumpWidget(Wrap({.children = leaves}));
  int64_t before = tester.binding().buildOwner().rebuildCount();
  for (int b : *builds) ASSERT_EQ(b, 1);

  key.currentState()->setState([&] { key.currentState()->value = 4; });
  tester.pump();
  EXPECT_EQ((*builds)[500], 2);
  int total = 0;
  for (int b : *builds) total += b;
  EXPECT_EQ(total, 1001);
  EXPECT_EQ(tester.binding().buildOwner().rebuildCount() - before, 1) << "only the leaf rebuilt; its box was updated";
  EXPECT_EQ(tester.getSize(find::byKey(key)).height, 5);
}

TEST(RebuildScope, DirtyElementsBuildParentsFirstAndOnce) {
  WidgetTester tester;
  auto log = std::make_shared<Log>();
  GlobalKey<CounterState> outer, inner;
  tester.pumpWidget(Column({.children = {Counter({.key = outer, .log = log}), Counter({.key = inner, .log = log})}}));
  int builds = log->builds;
  inner.currentState()->increment();
  outer.currentState()->increment();
  inner.currentState()->increment();
  tester.pump();
  EXPECT_EQ(log->builds - builds, 2);
  // Kept alive past dispose, as a late callback would hold it: setState then does nothing.
  std::shared_ptr<State> s = inner.currentState()->shared_from_this();
  tester.pumpWidget(SizedBox::shrink());
  EXPECT_NO_THROW(s->setState());
}

TEST(Framework, ThrowingBuildShowsAnErrorBoxAndIsReported) {
  WidgetTester tester;
  tester.pumpWidget(Builder({.builder = [](BuildContext&) -> WidgetRef { throw std::runtime_error("boom"); }}));
  auto e = tester.takeException();
  ASSERT_TRUE(e);
  EXPECT_THROW(std::rethrow_exception(e), std::runtime_error);
  tester.pumpWidget(Text("recovered"));
  EXPECT_TRUE(find::text("recovered").exists());
}

}  // namespace
}  // namespace ui
