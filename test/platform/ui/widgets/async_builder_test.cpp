// FutureBuilder and StreamBuilder: the snapshot moves none → waiting → active → done with data and errors,
// replacing the source starts over and drops the old one's late results, and nothing fires after dispose.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/runtime/zone.h"
#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/async.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/text.h"

namespace ui {
namespace {

using testing::WidgetTester;
namespace find = testing::find;

const char* stateName(ConnectionState s) {
  switch (s) {
    case ConnectionState::none: return "none";
    case ConnectionState::waiting: return "waiting";
    case ConnectionState::active: return "active";
    case ConnectionState::done: return "done";
  }
  return "?";
}

// "state data" or "state error: what" or "state -".
template <class T>
std::string describe(const AsyncSnapshot<T>& s) {
  std::string out = stateName(s.connectionState());
  if (s.hasError()) {
    try {
      std::rethrow_exception(s.error());
    } catch (const std::exception& e) {
      return out + " error: " + e.what();
    }
  }
  return out + " " + (s.hasData() ? std::to_string(s.data()) : "-");
}

template <class T>
AsyncWidgetBuilder<T> shows() {
  return [](BuildContext&, const AsyncSnapshot<T>& s) -> WidgetRef { return Text(describe(s)); };
}

// Catches errors that reach the root zone (an unhandled future error would).
struct UncaughtErrors {
  UncaughtErrors() {
    previous = rt::setRootErrorHandler([this](std::exception_ptr) { ++count; });
  }
  ~UncaughtErrors() { rt::setRootErrorHandler(previous); }
  int count = 0;
  rt::ErrorHandler previous;
};

TEST(FutureBuilder, WaitsThenShowsValueOrError) {
  UncaughtErrors uncaught;
  WidgetTester tester;
  rt::Completer<int> ok, failing;
  tester.pumpWidget(Column({.children = {FutureBuilder<int>({.future = ok.future(), .builder = shows<int>()}),
                                         FutureBuilder<int>({.future = failing.future(), .builder = shows<int>()}),
                                         FutureBuilder<int>({.initialData = 7, .builder = shows<int>()})}}));
  EXPECT_EQ(find::text("waiting -").count(), 2u);
  EXPECT_TRUE(find::text("none 7").exists()) << "no future: stays at none with the initial data";
  ok.complete(42);
  failing.completeError(std::runtime_error("offline"));
  tester.pump();
  EXPECT_TRUE(find::text("done 42").exists());
  EXPECT_TRUE(find::text("done error: offline").exists());
  EXPECT_EQ(uncaught.count, 0) << "an error the builder shows is handled";
  EXPECT_TRUE(tester.takeExceptions().empty());
}

TEST(FutureBuilder, NewFutureStartsOverAndTheOldResultIsDropped) {
  WidgetTester tester;
  rt::Completer<int> first, second;
  auto show = [&](rt::Future<int> f) { tester.pumpWidget(FutureBuilder<int>({.future = f, .builder = shows<int>()})); };
  show(first.future());
  first.complete(1);
  tester.pump();
  EXPECT_TRUE(find::text("done 1").exists());
  show(second.future());
  EXPECT_TRUE(find::text("waiting 1").exists()) << "the last data stays while waiting for the new future";
  show(second.future());
  EXPECT_TRUE(find::text("waiting 1").exists()) << "the same future again does not start over";
  second.complete(2);
  tester.pump();
  EXPECT_TRUE(find::text("done 2").exists());

  rt::Completer<int> late, current;
  show(late.future());
  show(current.future());
  late.complete(99);
  tester.pump();
  EXPECT_TRUE(find::text("waiting 2").exists()) << "a replaced future's result is dropped";
}

TEST(FutureBuilder, CompletionAfterDisposeIsIgnored) {
  WidgetTester tester;
  rt::Completer<int> c;
  tester.pumpWidget(FutureBuilder<int>({.future = c.future(), .builder = shows<int>()}));
  tester.pumpWidget(SizedBox::shrink());
  c.complete(5);
  tester.pump();
  EXPECT_TRUE(tester.takeExceptions().empty());
  EXPECT_FALSE(find::text("done 5").exists());
}

TEST(StreamBuilder, FollowsTheStreamThroughDataErrorAndDone) {
  WidgetTester tester;
  rt::StreamController<int> c;
  auto show = [&] { tester.pumpWidget(StreamBuilder<int>({.stream = c.stream(), .initialData = 0, .builder = shows<int>()})); };
  show();
  EXPECT_TRUE(find::text("waiting 0").exists());
  c.add(1);
  tester.pump();
  EXPECT_TRUE(find::text("active 1").exists());
  show();
  EXPECT_TRUE(find::text("active 1").exists()) << "the same stream is not listened to again";
  EXPECT_TRUE(tester.takeExceptions().empty());
  c.add(2);
  c.add(3);
  tester.pump();
  EXPECT_TRUE(find::text("active 3").exists());
  c.addError(std::make_exception_ptr(std::runtime_error("bad reading")));
  tester.pump();
  EXPECT_TRUE(find::text("active error: bad reading").exists());
  c.add(4);
  tester.pump();
  EXPECT_TRUE(find::text("active 4").exists()) << "data after an error clears it";
  c.close();
  tester.pump();
  EXPECT_TRUE(find::text("done 4").exists());
  EXPECT_TRUE(tester.takeExceptions().empty());
}

TEST(StreamBuilder, ReplacingOrRemovingCancelsTheSubscription) {
  WidgetTester tester;
  auto a = rt::StreamController<int>::broadcast();
  auto b = rt::StreamController<int>::broadcast();
  auto show = [&](rt::Stream<int> s) { tester.pumpWidget(StreamBuilder<int>({.stream = s, .builder = shows<int>()})); };
  show(a.stream());
  a.add(1);
  tester.pump();
  show(b.stream());
  EXPECT_FALSE(a.hasListener());
  EXPECT_TRUE(b.hasListener());
  EXPECT_TRUE(find::text("waiting 1").exists());
  a.add(9);
  tester.pump();
  EXPECT_TRUE(find::text("waiting 1").exists()) << "the old stream no longer reaches the builder";
  b.add(2);
  tester.pump();
  EXPECT_TRUE(find::text("active 2").exists());

  tester.pumpWidget(SizedBox::shrink());
  EXPECT_FALSE(b.hasListener()) << "disposed with the widget";
  b.add(3);
  tester.pump();
  EXPECT_TRUE(tester.takeExceptions().empty());
}

}  // namespace
}  // namespace ui
