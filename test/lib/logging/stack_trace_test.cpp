#include <gtest/gtest.h>

#include "lib/logging/stack_trace/stack_trace.h"
#include "lib/logging/stack_trace/stack_trace_parser.h"

namespace direra::stack_probe {
// Named, not inlined and outside an anonymous namespace, so the captured frame carries its symbol.
[[gnu::noinline]] vexa::StackTrace captureFromStackTraceTestSite() {
  vexa::StackTrace trace = vexa::StackTrace::current();
  asm volatile("" ::: "memory");  // keeps the call from becoming a tail call
  return trace;
}
}  // namespace direra::stack_probe

namespace direra::vexa {
namespace {

struct FrameCase {
  std::string line;
  std::string className, methodName, filePath;
  int64_t lineNumber;
  std::optional<int64_t> column;
  std::string fullMethod;
};

TEST(StackTraceParser, ParsesEachFrameForm) {
  const std::vector<FrameCase> cases = {
      {"#0      _HomeState._load.inner (package:app/home:42:7)", "HomeState._load", "inner", "package:app/home", 42, 7,
       "_HomeState._load.inner"},
      {"#3      main (file:///x/main:10)", "", "main", "file:///x/main", 10, std::nullopt, "main"},
      {"at Object.foo (app.js:1:2)", "Object", "foo", "app.js", 1, 2, "Object.foo"},
      {"at app.js:1:2", "", "<anonymous>", "app.js", 1, 2, "<anonymous>"},
      {"foo@bundle:3:4", "", "foo", "bundle", 3, 4, "foo"},
      {"bundle.js:5:6", "", "<anonymous>", "bundle.js", 5, 6, "<anonymous>"},
      {"packages/app/x.src 12:3   Widget.build", "Widget", "build", "packages/app/x.src", 12, 3, "Widget.build"},
      {"packages/app/x.src 12:3", "", "<anonymous>", "packages/app/x.src", 12, 3, "<anonymous>"},
      {"#2      Logger.logInternal (package:vexa/test_lib+0x1f2e:0)", "Logger", "logInternal",
       "package:vexa/test_lib+0x1f2e", 0, std::nullopt, "Logger.logInternal"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto frame = StackTraceParser::parseFrameRaw(c.line);
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->className, c.className);
    EXPECT_EQ(frame->methodName, c.methodName);
    EXPECT_EQ(frame->filePath, c.filePath);
    EXPECT_EQ(frame->lineNumber, c.lineNumber);
    EXPECT_EQ(frame->columnNumber, c.column);
    EXPECT_EQ(frame->fullMethod, c.fullMethod);
  }
  EXPECT_FALSE(StackTraceParser::parseFrameRaw("no frame here").has_value());
  EXPECT_FALSE(StackTraceParser::parseFrameRaw("#1 <asynchronous gap>").has_value());
}

TEST(StackTraceParser, CallbackInfoText) {
  auto withColumn = StackTraceParser::parseFrameRaw("#0      A.b (package:app/a:1:2)");
  auto withoutColumn = StackTraceParser::parseFrameRaw("#0      main (file:///m:3)");
  EXPECT_EQ(withColumn->toString(), "A.b (package:app/a:1:2)");
  EXPECT_EQ(withoutColumn->toString(), ".main (file:///m:3)");
  EXPECT_NE(*withColumn, *withoutColumn);
  EXPECT_EQ(*withColumn, *StackTraceParser::parseFrameRaw("#7      A.b (package:app/a:1:2)"));
}

TEST(StackTraceParser, SkipsIgnoredPackagesBlankLinesAndSuspensionMarkers) {
  const StackTraceParser parser({"vexa", "ui"});
  const std::string trace =
      "#0      Logger.logInternal (package:vexa/logger:10:3)\n"
      "   \n"
      "<asynchronous suspension>\n"
      "#1      Stuff.x (http://host/packages/vexa/a.js:1:1)\n"
      "#2      Local.y (file:///work/packages/vexa/b:2:2)\n"
      "#3      Element.build (package:ui/element:5:5)\n"
      "#4      Home.load (package:app/home:7:1)\n"
      "#5      Home.init (package:app/home:9:1)\n"
      "#6      main (package:app/main:1:1)\n";
  StackFrameSet set = parser.parse(trace, 2);
  ASSERT_TRUE(set.caller.has_value());
  // "packages/vexa/" under a file: URI is a local path, not the engine's package.
  EXPECT_EQ(set.caller->fullMethod, "Local.y");
  ASSERT_EQ(set.frames.size(), 2u);
  EXPECT_EQ(set.frames[1].fullMethod, "Home.load");

  // Only the caller wanted: the parse stops at the first accepted frame and keeps none.
  set = parser.parse(trace, 0, 3);
  EXPECT_EQ(set.caller->fullMethod, "Local.y");
  EXPECT_TRUE(set.frames.empty());

  set = parser.parse("garbage\nmore garbage", 8);
  EXPECT_FALSE(set.caller.has_value());
  EXPECT_TRUE(set.frames.empty());
}

TEST(StackTraceParser, SkippedLinesAreCountedFromTheTop) {
  const StackTraceParser parser;
  const std::string trace = "#0      A.first (package:app/a:1)\n#1      B.second (package:app/b:2)\n";
  EXPECT_EQ(parser.parse(trace, 5, 1).caller->fullMethod, "B.second");
  EXPECT_FALSE(parser.parse(trace, 5, 2).caller.has_value());
}

TEST(NativeStackTrace, SymbolScopesDropTypesArgumentsAndQualifiers) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"direra::vexa::Logger::logInternal(direra::vexa::LogLevel, std::basic_string_view<char, "
       "std::char_traits<char> >) const",
       {"direra", "vexa", "Logger", "logInternal"}},
      {"void direra::Foo<int, std::vector<int> >::bar<3>(int)", {"direra", "Foo", "bar"}},
      {"main", {"main"}},
      {"(anonymous namespace)::helper()", {"helper"}},
      {"direra::run()::{lambda(int)#1}::operator()(int) const", {"direra", "run", "<lambda>", "operator()"}},
      {"std::vector<int>::operator[](unsigned long)", {"std", "vector", "operator[]"}},
      {"direra::Item::operator<(direra::Item const&) const", {"direra", "Item", "operator<"}},
      {"direra::work() [clone .cold]", {"direra", "work"}},
      {"", {}},
  };
  for (const auto& [symbol, scopes] : cases) {
    SCOPED_TRACE(symbol);
    EXPECT_EQ(symbolScopes(symbol), scopes);
  }
}

TEST(NativeStackTrace, FramesNameTheirPackageByNamespace) {
  EXPECT_EQ(formatNativeFrame(0, "direra::vexa::Logger::logInternal(int)", "/b/test_lib", 0x1f2e),
            "#0      Logger.logInternal (package:vexa/test_lib+0x1f2e:0)");
  // The facade is part of the logging package.
  EXPECT_EQ(formatNativeFrame(1, "direra::Logger::e(std::exception_ptr)", "/b/test_lib", 0x10),
            "#1      Logger.e (package:vexa/test_lib+0x10:0)");
  EXPECT_EQ(formatNativeFrame(2, "direra::HomeScreenState::build()", "/b/app", 0x20),
            "#2      HomeScreenState.build (package:direra/app+0x20:0)");
  EXPECT_EQ(formatNativeFrame(3, "main", "/b/app", 0x30), "#3      main (app+0x30:0)");
  EXPECT_EQ(formatNativeFrame(4, "Suite_Case_Test::TestBody()", "/b/app", 0x30),
            "#4      Suite_Case_Test.TestBody (app+0x30:0)");
  EXPECT_EQ(formatNativeFrame(12, "", "/lib/libc.so.6", 0x40), "#12     libc.so.6+0x40");
}

TEST(NativeStackTrace, CapturedTraceParsesToTheCallingFunction) {
  const StackTrace trace = stack_probe::captureFromStackTraceTestSite();
  const std::string& text = trace.toString();
  ASSERT_FALSE(text.empty());
  // Rendering happens once; the text is stable.
  EXPECT_EQ(&text, &trace.toString());

  const StackFrameSet set = StackTraceParser::standard().parse(trace, 8);
  ASSERT_TRUE(set.caller.has_value()) << text;
  EXPECT_EQ(set.caller->methodName, "captureFromStackTraceTestSite") << text;
  EXPECT_EQ(set.caller->className, "stack_probe") << text;
  EXPECT_TRUE(set.caller->filePath.starts_with("package:direra/")) << text;
}

}  // namespace
}  // namespace direra::vexa
