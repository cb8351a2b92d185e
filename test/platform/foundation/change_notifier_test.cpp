#include "platform/foundation/change_notifier.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace foundation {
namespace {

class Notifier : public ChangeNotifier {
 public:
  using ChangeNotifier::notifyListeners;
};

TEST(ChangeNotifier, ListenersChangedWhileNotifyingAndAThrowingListener) {
  Notifier n;
  std::vector<std::string> calls;
  ListenerId second = 0;
  n.addListener([&] {
    calls.push_back("first");
    n.removeListener(second);
    n.addListener([&] { calls.push_back("added"); });
  });
  second = n.addListener([&] { calls.push_back("second"); });
  n.addListener([&] {
    calls.push_back("thrower");
    throw std::runtime_error("boom");
  });
  n.addListener([&] { calls.push_back("last"); });

  EXPECT_THROW(n.notifyListeners(), std::runtime_error);
  // The removed one is skipped, the added one waits for the next round, the thrower does not stop the rest.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "thrower", "last"}));
}

TEST(ChangeNotifier, ADisposedNotifierCallsNoOneAndRefusesListeners) {
  Notifier n;
  int calls = 0;
  n.addListener([&] { ++calls; });
  n.dispose();
  n.notifyListeners();
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(n.hasListeners());
  EXPECT_THROW(n.addListener([] {}), std::logic_error);
}

TEST(ValueNotifier, NotifiesOnRealChangesAndMergedListenablesForwardUntilRemoved) {
  auto a = std::make_shared<ValueNotifier<int>>(1);
  auto b = std::make_shared<ValueNotifier<int>>(2);
  int direct = 0;
  a->addListener([&] { ++direct; });
  a->setValue(1);
  a->setValue(3);
  EXPECT_EQ(direct, 1);

  auto merged = Listenable::merge({a, b});
  int forwarded = 0;
  auto id = merged->addListener([&] { ++forwarded; });
  a->setValue(4);
  b->setValue(5);
  EXPECT_EQ(forwarded, 2);
  merged->removeListener(id);
  b->setValue(6);
  EXPECT_EQ(forwarded, 2);
  EXPECT_FALSE(b->hasListeners());
}

}  // namespace
}  // namespace foundation
