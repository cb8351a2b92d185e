// The messenger's toasts: one at a time, the next after the current one has slid out; hiding, removing and
// closing report why, and a queued toast closed before it shows never shows.
#include <gtest/gtest.h>

#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/text.h"
#include "platform/ui/widgets/toast.h"

namespace ui {
namespace {

using testing::WidgetTester;
namespace find = testing::find;

rt::Duration ms(int64_t v) { return rt::Duration::milliseconds(v); }

class ToastTest : public ::testing::Test {
 protected:
  WidgetTester tester;
  GlobalKey<ScaffoldMessengerState> key;
  void SetUp() override { tester.pumpWidget(ScaffoldMessenger({.key = key, .child = Text("screen")})); }
  ScaffoldMessengerState& messenger() { return *key.currentState(); }
  SnackBarController toast(std::string text) {
    return messenger().showSnackBar(SnackBar({.duration = ms(2000), .content = Text(std::move(text))}));
  }
};

TEST_F(ToastTest, TwoToastsShowOneAfterTheOther) {
  auto one = toast("one");
  auto two = toast("two");
  tester.pump();
  EXPECT_TRUE(find::text("one").exists());
  EXPECT_FALSE(find::text("two").exists());
  EXPECT_EQ(messenger().queuedCount(), 1u);
  EXPECT_GT(tester.getRect(find::text("one")).top, 700) << "near the bottom edge";

  tester.pump(ms(250));   // in
  tester.pump(ms(1999));  // on screen
  EXPECT_TRUE(find::text("one").exists());
  EXPECT_FALSE(find::text("two").exists());
  tester.pump(ms(1));    // its time is up: it slides out
  tester.pump(ms(250));  // out
  tester.pump();
  EXPECT_FALSE(find::text("one").exists());
  EXPECT_TRUE(find::text("two").exists());
  EXPECT_EQ(tester.runAsync(one.closed()), SnackBarClosedReason::timeout);

  two.close();
  tester.pumpAndSettle();
  EXPECT_FALSE(find::text("two").exists());
  EXPECT_EQ(tester.runAsync(two.closed()), SnackBarClosedReason::dismiss);
  EXPECT_TRUE(find::text("screen").exists());
}

TEST_F(ToastTest, RemovingIsImmediateAndAQueuedToastClosedEarlyNeverShows) {
  auto first = toast("first");
  auto skipped = toast("skipped");
  auto last = toast("last");
  tester.pump();
  skipped.close();
  EXPECT_EQ(tester.runAsync(skipped.closed()), SnackBarClosedReason::dismiss);
  messenger().removeCurrentSnackBar();
  tester.pump();
  EXPECT_EQ(tester.runAsync(first.closed()), SnackBarClosedReason::remove);
  EXPECT_FALSE(find::text("first").exists());
  EXPECT_FALSE(find::text("skipped").exists());
  EXPECT_TRUE(find::text("last").exists());

  tester.pump(ms(250));
  messenger().hideCurrentSnackBar();
  tester.pump(ms(100));
  EXPECT_TRUE(find::text("last").exists()) << "hiding lets it slide out first";
  tester.pumpAndSettle();
  EXPECT_EQ(tester.runAsync(last.closed()), SnackBarClosedReason::hide);
  EXPECT_EQ(messenger().currentSnackBar(), nullptr);
}

TEST_F(ToastTest, ClearingDropsTheQueueAndHidesTheCurrentOne) {
  auto a = toast("a");
  auto b = toast("b");
  tester.pump();
  messenger().clearSnackBars();
  tester.pumpAndSettle();
  EXPECT_FALSE(find::text("a").exists());
  EXPECT_FALSE(find::text("b").exists());
  EXPECT_EQ(tester.runAsync(b.closed()), SnackBarClosedReason::remove);
  EXPECT_EQ(tester.runAsync(a.closed()), SnackBarClosedReason::hide);
}

}  // namespace
}  // namespace ui
