#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/stream.h"
#include "test/support/fake_async.h"

using rt::StreamController;
using rt::testing::FakeAsync;

TEST(Stream, BroadcastListenerCancelledWhileHandlingStillGetsThatEventOnly) {
  FakeAsync fa;
  auto c = StreamController<int>::broadcast();
  std::vector<std::string> log;
  rt::StreamSubscription<int> second;
  c.stream().listen([&](int v) {
    log.push_back("first " + std::to_string(v));
    if (v == 1) second.cancel();
  });
  second = c.stream().listen([&](int v) { log.push_back("second " + std::to_string(v)); });
  c.add(1);
  EXPECT_TRUE(log.empty()) << "delivery happens in a later microtask";
  c.add(2);
  fa.flushMicrotasks();
  EXPECT_EQ(log, (std::vector<std::string>{"first 1", "second 1", "first 2"}));
}

TEST(Stream, BroadcastDeliversToSubscribersOfTheMomentInOrder) {
  FakeAsync fa;
  auto c = StreamController<int>::broadcast();
  std::vector<std::string> log;
  c.add(0);  // no listener: dropped
  c.stream().listen([&](int v) { log.push_back("a" + std::to_string(v)); });
  c.add(1);
  c.stream().listen([&](int v) { log.push_back("b" + std::to_string(v)); },
                    {.onDone = [&] { log.push_back("b done"); }});
  c.add(2);
  auto closed = c.close();
  fa.run(closed);
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2", "b2", "b done"}));
  EXPECT_THROW(c.add(3), rt::StateError);
}

TEST(Stream, SingleSubscriptionBuffersUntilListenedAndOnlyOnce) {
  FakeAsync fa;
  StreamController<std::string> c;
  c.add("x");
  c.addError(std::make_exception_ptr(std::runtime_error("e")));
  c.add("y");
  c.close();
  std::vector<std::string> log;
  c.stream().listen([&](const std::string& s) { log.push_back(s); },
                    {.onError = [&](std::exception_ptr e) { log.push_back("error " + rt::describeError(e)); },
                     .onDone = [&] { log.push_back("done"); }});
  EXPECT_THROW(c.stream().listen([](const std::string&) {}), rt::StateError);
  fa.flushMicrotasks();
  EXPECT_EQ(log, (std::vector<std::string>{"x", "error e", "y", "done"}));
}

TEST(Stream, PauseHoldsEventsAndResumeDeliversThem) {
  FakeAsync fa;
  StreamController<int> c;
  std::vector<int> got;
  auto sub = c.stream().listen([&](int v) { got.push_back(v); });
  sub.pause();
  c.add(1);
  c.add(2);
  fa.flushMicrotasks();
  EXPECT_TRUE(got.empty());
  sub.resume();
  fa.flushMicrotasks();
  EXPECT_EQ(got, (std::vector<int>{1, 2}));
}

TEST(Stream, MapWhereDistinctAndHelpers) {
  FakeAsync fa;
  auto s = rt::Stream<int>::fromIterable({1, 1, 2, 3, 3, 4, 4, 5})
               .distinct()
               .where([](int v) { return v % 2 == 1; })
               .map([](int v) { return std::to_string(v * 10); });
  EXPECT_EQ(fa.run(s.toList()), (std::vector<std::string>{"10", "30", "50"}));
  EXPECT_EQ(fa.run(rt::Stream<int>::fromIterable({7, 8}).first()), 7);
  EXPECT_THROW(fa.run(rt::Stream<int>::empty().first()), rt::StateError);

  // An exception in a mapping step becomes an error event.
  auto failing = rt::Stream<int>::fromIterable({1, 0}).map([](int v) {
    if (v == 0) throw std::domain_error("zero");
    return 10 / v;
  });
  EXPECT_THROW(fa.run(failing.toList()), std::domain_error);
}

TEST(Stream, AsBroadcastStreamSharesOneUpstreamSubscription) {
  FakeAsync fa;
  int listens = 0;
  StreamController<int> c({.onListen = [&] { ++listens; }});
  auto b = c.stream().asBroadcastStream();
  std::vector<int> x, y;
  b.listen([&](int v) { x.push_back(v); });
  b.listen([&](int v) { y.push_back(v); });
  c.add(1);
  c.add(2);
  fa.flushMicrotasks();
  EXPECT_EQ(listens, 1);
  EXPECT_EQ(x, (std::vector<int>{1, 2}));
  EXPECT_EQ(y, (std::vector<int>{1, 2}));
}

TEST(Stream, ErrorWithoutHandlerGoesToTheListenersZone) {
  FakeAsync fa;
  StreamController<int> c;
  std::vector<std::string> errors;
  rt::runGuarded([&] { c.stream().listen([](int) {}); },
                 [&](std::exception_ptr e) { errors.push_back(rt::describeError(e)); });
  c.addError(std::make_exception_ptr(std::runtime_error("lost")));
  fa.flushMicrotasks();
  EXPECT_EQ(errors, std::vector<std::string>{"lost"});
}
