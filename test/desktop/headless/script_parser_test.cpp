// The script language: every command's good forms, and bad lines stopped with FILE:LINE before anything runs.
#include <gtest/gtest.h>

#include <string>

#include "desktop/headless/script.h"

namespace desktop::headless {
namespace {

using Kind = ScriptCommand::Kind;

ScriptCommand parseOne(const std::string& line) {
  Script s = parseScript(line, "t.script");
  if (s.commands.size() != 1) throw std::logic_error("expected one command from " + line);
  return s.commands[0];
}

TEST(ScriptParser, GoodLines) {
  struct Case {
    std::string line;
    Kind kind;
    std::function<void(const ScriptCommand&)> check;
  };
  auto ms = [](int64_t v) { return rt::Duration::milliseconds(v); };
  const Case cases[] = {
      {"wait 300ms", Kind::wait, [&](auto& c) { EXPECT_EQ(c.duration, ms(300)); }},
      {"wait 1.5s", Kind::wait, [&](auto& c) { EXPECT_EQ(c.duration, ms(1500)); }},
      {"wait 0ms", Kind::wait, [&](auto& c) { EXPECT_EQ(c.duration, ms(0)); }},
      {"settle", Kind::settle, nullptr},
      {"  tap 10 20.5  ", Kind::tap,
       [](auto& c) {
         EXPECT_EQ(c.target.kind, ScriptTarget::Kind::point);
         EXPECT_EQ(c.target.point, ui::Offset(10, 20.5));
       }},
      {R"(tap "Save \"all\" \\ now")", Kind::tap,
       [](auto& c) {
         EXPECT_EQ(c.target.kind, ScriptTarget::Kind::text);
         EXPECT_EQ(c.target.name, R"(Save "all" \ now)");
       }},
      {"tap #settings.open", Kind::tap,
       [](auto& c) {
         EXPECT_EQ(c.target.kind, ScriptTarget::Kind::semanticsId);
         EXPECT_EQ(c.target.name, "settings.open");
       }},
      {"longpress key:row-3", Kind::longPress,
       [](auto& c) {
         EXPECT_EQ(c.target.kind, ScriptTarget::Kind::key);
         EXPECT_EQ(c.target.name, "row-3");
       }},
      {"drag 100 400 0 -200", Kind::drag,
       [&](auto& c) {
         EXPECT_EQ(c.point, ui::Offset(100, 400));
         EXPECT_EQ(c.delta, ui::Offset(0, -200));
         EXPECT_EQ(c.duration, ms(0));
       }},
      {"drag 100 400 0 -200 500", Kind::drag, [&](auto& c) { EXPECT_EQ(c.duration, ms(500)); }},
      {"drag 100 400 0 -200 250ms", Kind::drag, [&](auto& c) { EXPECT_EQ(c.duration, ms(250)); }},
      {"fling 100 400 0 -300", Kind::fling, [&](auto& c) { EXPECT_EQ(c.duration, ms(100)); }},
      {"scroll 100 300 -120", Kind::scroll,
       [](auto& c) {
         EXPECT_EQ(c.point, ui::Offset(100, 300));
         EXPECT_EQ(c.delta, ui::Offset(0, -120));
       }},
      {R"(type "héllo 👍🏽")", Kind::type, [](auto& c) { EXPECT_EQ(c.text, "héllo 👍🏽"); }},
      {"key Backspace", Kind::key, [](auto& c) { EXPECT_EQ(c.text, "Backspace"); }},
      {"key Alt+ArrowLeft", Kind::key,
       [](auto& c) {
         EXPECT_EQ(c.text, "ArrowLeft");
         EXPECT_EQ(c.modifiers, (ui::KeyModifiers{.alt = true}));
       }},
      {"key Control+Shift+a", Kind::key,
       [](auto& c) { EXPECT_EQ(c.modifiers, (ui::KeyModifiers{.shift = true, .control = true})); }},
      {"back", Kind::back, nullptr},
      {"resize 800 600", Kind::resize, [](auto& c) { EXPECT_EQ(c.size, ui::Size(800, 600)); }},
      {"brightness dark", Kind::brightness, [](auto& c) { EXPECT_TRUE(c.on); }},
      {"brightness light", Kind::brightness, [](auto& c) { EXPECT_FALSE(c.on); }},
      {"textscale 1.3", Kind::textScale, [](auto& c) { EXPECT_DOUBLE_EQ(c.number, 1.3); }},
      {"motion reduced", Kind::motion, [](auto& c) { EXPECT_TRUE(c.on); }},
      {"screenshot home_1-dark.v2", Kind::screenshot, [](auto& c) { EXPECT_EQ(c.text, "home_1-dark.v2"); }},
      {R"(expect "Today")", Kind::expect, [](auto& c) { EXPECT_EQ(c.text, "Today"); }},
      {R"(expect-none "Error")", Kind::expectNone, [](auto& c) { EXPECT_EQ(c.text, "Error"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptCommand command = parseOne(c.line);
    EXPECT_EQ(command.kind, c.kind);
    EXPECT_EQ(command.line, 1);
    if (c.check) c.check(command);
  }
}

TEST(ScriptParser, BadLinesNameTheFileAndLine) {
  struct Case {
    std::string line;
    std::string message;
  };
  const Case cases[] = {
      {"jump 1 2", R"(unknown command "jump")"},
      {R"("tap" 1 2)", R"(unknown command "tap")"},
      {"Tap 1 2", R"(unknown command "Tap")"},
      {"wait 300", "is not a duration"},
      {"wait -5ms", "is not a duration"},
      {"wait 11m", "is not a duration"},
      {"wait 3600s", "limited to 10 minutes"},
      {"settle now", "settle takes no arguments"},
      {"tap", "tap takes X Y"},
      {"tap 10", "tap takes X Y"},
      {"tap 10 y", "Y must be a number"},
      {"tap 1e999 2", "X must be a number"},
      {"tap #", "tap takes X Y"},
      {"tap key:", "tap takes X Y"},
      {R"(tap "open)", "unterminated string"},
      {R"(tap "a"b)", "followed by a space"},
      {R"(tap "a\n")", "unknown escape"},
      {"drag 1 2 3", "drag takes X Y DX DY"},
      {"drag 1 2 0 0", "needs a move"},
      {"fling 1 2 3 4 fast", "is not a time"},
      {"fling 1 2 3 4 0ms", "is not a time"},
      {"scroll 1 2", "scroll takes X Y DY"},
      {"type hello", "one \"quoted text\""},
      {R"(type "a" "b")", "one \"quoted text\""},
      {"key Return", R"(unknown key "Return")"},
      {"key Hyper+a", R"(unknown modifier "Hyper")"},
      {"key", "key takes a key"},
      {"back 2", "back takes no arguments"},
      {"resize 0 600", "W must be more than 0"},
      {"resize 800", "resize takes W H"},
      {"resize 800 99999", "H must be more than 0 and at most 4096"},
      {"brightness dim", R"(brightness takes dark or light, not "dim")"},
      {"textscale 0", "the text scale must be more than 0"},
      {"motion", "motion takes reduced or full"},
      {"screenshot a/b", "screenshot name \"a/b\""},
      {"screenshot ..", "screenshot name"},
      {"screenshot ..x", "screenshot name"},
      {"screenshot a..b", "screenshot name"},
      {"screenshot /etc/passwd", "screenshot name"},
      {"screenshot a\\b", "screenshot name"},
      {R"(screenshot "a b")", "screenshot name"},
      {"screenshot", "screenshot takes a NAME"},
      {R"(expect "")", "not empty"},
      {"expect Today", "one \"quoted text\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Comments and blank lines count: the bad line is line 4.
    std::string script = "# a comment\nsettle\n\n" + c.line + "\nsettle\n";
    try {
      parseScript(script, "dir/t.script");
      ADD_FAILURE() << "parsed";
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.line, 4);
      EXPECT_TRUE(std::string(e.what()).starts_with("dir/t.script:4: ")) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(ScriptParser, CommentsBlankLinesAndWindowsLineEnds) {
  Script s = parseScript("# start\r\n\r\n   # indented comment\r\nsettle\r\ntap #id\r\n\t\r\nwait 1s", "t.script");
  ASSERT_EQ(s.commands.size(), 3u);
  EXPECT_EQ(s.commands[1].target.name, "id");
  EXPECT_EQ(s.commands[2].line, 7);
}

}  // namespace
}  // namespace desktop::headless
