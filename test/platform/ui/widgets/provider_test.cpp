// Providers and listenable builders: watch rebuilds on notification, read never does, select only when the
// selected part changes; owned notifiers are disposed with their provider.
#include <gtest/gtest.h>

#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/provider.h"
#include "platform/ui/widgets/text.h"

namespace ui {
namespace {

using testing::WidgetTester;
namespace find = testing::find;

class Goals : public ChangeNotifier {
 public:
  int done = 0, total = 3;
  void complete() {
    ++done;
    notifyListeners();
  }
  void rename() { notifyListeners(); }
};

struct Counts {
  int watch = 0, read = 0, select = 0;
};

WidgetRef readers(std::shared_ptr<Counts> counts) {
  return Column({.children = {
                     Builder({.builder = [counts](BuildContext& c) -> WidgetRef {
                       ++counts->watch;
                       return Text("watch " + std::to_string(c.watch<Goals>().done));
                     }}),
                     Builder({.builder = [counts](BuildContext& c) -> WidgetRef {
                       ++counts->read;
                       return Text("read " + std::to_string(c.read<Goals>().done));
                     }}),
                     Builder({.builder = [counts](BuildContext& c) -> WidgetRef {
                       ++counts->select;
                       int total = c.select<Goals>([](Goals& g) { return g.total; });
                       return Text("total " + std::to_string(total));
                     }}),
                 }});
}

TEST(Provider, WatchRebuildsReadDoesNotSelectOnlyOnItsPart) {
  WidgetTester tester;
  auto counts = std::make_shared<Counts>();
  std::shared_ptr<Goals> goals;
  WidgetRef children = readers(counts);
  tester.pumpWidget(Provider<Goals>({.create = [&](BuildContext&) { return goals = std::make_shared<Goals>(); }, .child = children}));
  goals->complete();
  tester.pump();
  EXPECT_TRUE(find::text("watch 1").exists());
  EXPECT_TRUE(find::text("read 0").exists());
  EXPECT_EQ(counts->watch, 2);
  EXPECT_EQ(counts->read, 1);
  EXPECT_EQ(counts->select, 1);
  goals->total = 5;
  goals->rename();
  tester.pump();
  EXPECT_TRUE(find::text("total 5").exists());
  EXPECT_EQ(counts->select, 2);

  std::weak_ptr<Goals> weak = goals;
  tester.pumpWidget(SizedBox::shrink());
  EXPECT_TRUE(goals->isDisposed()) << "an owned notifier is disposed with its provider";
  goals.reset();
  EXPECT_TRUE(weak.expired());
}

TEST(Provider, MissingProviderIsAClearError) {
  WidgetTester tester;
  tester.pumpWidget(Builder({.builder = [](BuildContext& c) -> WidgetRef { return Text(std::to_string(c.read<Goals>().done)); }}));
  auto e = tester.takeException();
  ASSERT_TRUE(e);
  EXPECT_THROW(std::rethrow_exception(e), ProviderNotFoundException);
}

TEST(ValueListenableBuilder, RebuildsOnChangeAndStopsListeningWhenGone) {
  WidgetTester tester;
  auto value = std::make_shared<ValueNotifier<int>>(1);
  tester.pumpWidget(ValueListenableBuilder<int>({.valueListenable = value,
                                                 .builder = [](BuildContext&, const int& v, const WidgetRef&) -> WidgetRef {
                                                   return Text("value " + std::to_string(v));
                                                 }}));
  value->setValue(7);
  tester.pump();
  EXPECT_TRUE(find::text("value 7").exists());
  tester.pumpWidget(SizedBox::shrink());
  EXPECT_FALSE(value->hasListeners());
  value->setValue(8);
  tester.pump();
  EXPECT_TRUE(tester.takeExceptions().empty());
}

}  // namespace
}  // namespace ui
