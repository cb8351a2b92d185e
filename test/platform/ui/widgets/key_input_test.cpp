// Keys and text as the desktop sends them: key events reach the keyboard's handlers, an unhandled Escape or
// Alt+Left is system back (never leaving the first route), and committed text reaches the text-input service.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/testing/matchers.h"
#include "platform/ui/testing/widget_tester.h"
#include "platform/ui/widgets/routes.h"
#include "platform/ui/widgets/text.h"
#include "test/support/fake_text_input.h"

namespace ui {
namespace {

using testing::WidgetTester;

class KeyInputTest : public ::testing::Test {
 protected:
  WidgetTester tester;
  void SetUp() override { tester.pumpApp(Text("home")); }
  void push(std::string name) {
    rt::unawaited(tester.navigator()->push(
        PlatformPageRoute::create({.settings = {.name = name}, .builder = [name](BuildContext&) -> WidgetRef { return Text(name); }})));
    tester.pumpAndSettle();
  }
};

TEST_F(KeyInputTest, UnhandledBackKeysPopAPushedRoute) {
  struct Case {
    const char* key;
    KeyModifiers modifiers;
    bool pops;
  };
  const Case cases[] = {
      {"Escape", {}, true},
      {"ArrowLeft", {.alt = true}, true},
      {"ArrowLeft", {}, false},
      {"ArrowLeft", {.control = true, .alt = true}, false},
      {"Enter", {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + (c.modifiers.alt ? " with Alt" : ""));
    push("/a");
    EXPECT_EQ(tester.sendKeyEvent(c.key, c.modifiers), c.pops);
    tester.pumpAndSettle();
    EXPECT_EQ(tester.routeNames().size(), c.pops ? 1u : 2u);
    if (!c.pops) tester.pageBack();
    tester.pumpAndSettle();
  }
  EXPECT_TRUE(tester.binding().keyboard().logicalKeysPressed().empty());
}

TEST_F(KeyInputTest, EscapeOnTheFirstRouteDoesNothing) {
  tester.sendKeyEvent("Escape");
  tester.pumpAndSettle();
  EXPECT_EQ(tester.routeStack().size(), 1u);
  EXPECT_THAT(testing::find::text("home"), testing::findsOne());
  EXPECT_EQ(tester.takeException(), nullptr);
}

TEST_F(KeyInputTest, AHandlerThatTakesTheKeyStopsSystemBack) {
  push("/a");
  std::vector<std::string> seen;
  bool take = true;
  int token = tester.binding().keyboard().addHandler([&](const KeyEvent& e) {
    seen.push_back(e.logicalKey + (e.type == KeyEventType::down ? " down" : " up"));
    return take;
  });
  EXPECT_TRUE(tester.sendKeyEvent("Escape"));
  tester.pumpAndSettle();
  EXPECT_EQ(tester.routeNames(), (std::vector<std::string>{"/", "/a"}));
  EXPECT_EQ(seen, (std::vector<std::string>{"Escape down", "Escape up"}));
  // A handler that looks and lets it pass leaves it to system back.
  take = false;
  tester.sendKeyEvent("Escape");
  tester.pumpAndSettle();
  EXPECT_EQ(tester.routeNames(), (std::vector<std::string>{"/"}));
  tester.binding().keyboard().removeHandler(token);
}

TEST_F(KeyInputTest, CommittedTextReachesTheTextInputServiceInUtf16) {
  direra::testing::ScopedFakeTextInput input;
  tester.commitText("a");
  tester.commitText("👍🏽");
  ASSERT_EQ(input->commits.size(), 2u);
  EXPECT_EQ(input->commits[1].size(), 4u);
  EXPECT_EQ(input->committedText(), "a👍🏽");
  EXPECT_FALSE(textInputService().hasClient());
  input->clientAttached = true;
  EXPECT_TRUE(textInputService().hasClient());
}

}  // namespace
}  // namespace ui
