#include <gtest/gtest.h>

#include <stdexcept>
#include <sstream>
#include <string>
#include <thread>

#include "lib/logging/core/log_theme.h"
#include "lib/logging/handler/decorator/log_decorator.h"
#include "lib/logging/handler/document/log_document.h"
#include "lib/logging/handler/encoder/auto_encoder.h"
#include "lib/logging/handler/encoder/encoder.h"
#include "lib/logging/handler/engine/arena.h"
#include "lib/logging/handler/engine/log_engine.h"
#include "lib/logging/handler/filter/log_filter.h"
#include "lib/logging/handler/formatter/log_formatter.h"
#include "lib/logging/handler/handler.h"
#include "lib/logging/handler/layout/text_width.h"
#include "lib/logging/handler/sink/console_sink.h"
#include "lib/logging/handler/sink/encoding_sink.h"
#include "lib/logging/logger/logger.h"
#include "test/support/fake_standard_output.h"
#include "test/support/log_capture.h"

namespace direra::vexa {
namespace {

// One message node with the entry's message; counts its calls.
class CountingFormatter final : public LogFormatter {
 public:
  void format(const LogEntry& entry, LogDocument& document, LogPipelineFactory& factory) const override {
    ++calls;
    auto message = factory.checkoutMessage();
    message->segments.push_back({entry.message, 4});
    document.writeNode(std::move(message));
  }
  std::string_view typeName() const override { return "CountingFormatter"; }
  mutable int calls = 0;
};

class ThrowingSink final : public LogSink {
 public:
  void output(const LogDocument&, LogLevel, LogPipelineFactory&) const override { throw std::runtime_error("sink"); }
  void dispose() const override { throw std::runtime_error("closed twice"); }
  std::string_view typeName() const override { return "ThrowingSink"; }
};

// The message text at the given width.
class WidthEncoder final : public LogEncoder {
 public:
  void encode(const LogDocument& document, LogLevel, HandlerContext& context, LogPipelineFactory&,
              std::optional<int> width) const override {
    context.writeString(nodeAs<MessageNode>(document.nodes.front().get())->toString() + "@" +
                        std::to_string(width.value_or(-1)));
  }
  std::string_view typeName() const override { return "WidthEncoder"; }
};

LogEntry entryAt(LogLevel level, std::string message = "m") {
  LogEntry entry;
  entry.loggerName = "a.b";
  entry.level = level;
  entry.message = std::move(message);
  return entry;
}

TEST(Handler, ALevelFilterDropsTheEntryBeforeTheFormatter) {
  const auto formatter = std::make_shared<CountingFormatter>();
  Handler handler({.formatter = formatter,
                   .sink = std::make_shared<ThrowingSink>(),
                   .filters = {std::make_shared<LevelFilter>(LogLevel::info)}});
  EXPECT_NO_THROW(handler.log(entryAt(LogLevel::debug)));
  EXPECT_EQ(formatter->calls, 0);
  EXPECT_THROW(handler.log(entryAt(LogLevel::info)), std::runtime_error);
  EXPECT_EQ(formatter->calls, 1);
}

TEST(Handler, ANameWithoutConfigurationWritesARoundedBoxToTheConsole) {
  testing::ScopedFakeStandardOutput output({.terminal = true, .columns = 40, .ansi = true});
  Logger::get("route_default.x").log(LogLevel::info, "hello");
  ASSERT_EQ(output->writes().size(), 1u);
  std::stringstream text(output->writes()[0]);
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_TRUE(lines.front().starts_with("╭")) << lines.front();
  EXPECT_TRUE(lines.back().starts_with("╰")) << lines.back();
  for (const std::string& line : lines) EXPECT_EQ(visibleLength(line), 40) << line;
  EXPECT_NE(output->writes()[0].find("hello"), std::string::npos);
}

TEST(Handler, ASinkFailingOnDisposeIsReportedOnceAndSwallowed) {
  test_support::PrintCapture printed;
  Handler handler({.formatter = std::make_shared<CountingFormatter>(), .sink = std::make_shared<ThrowingSink>()});
  EXPECT_NO_THROW(handler.dispose());
  EXPECT_EQ(printed.countStartingWith("[vexa-internal] [ERROR]: Handler sink disposal failed for ThrowingSink"), 1u);
}

TEST(Handler, ComparesByConfigurationNotByEngine) {
  const auto formatter = std::make_shared<CountingFormatter>();
  const auto sink = std::make_shared<ConsoleSink>(ConsoleSink::Args{.lineLength = 100});
  Handler a({.formatter = formatter, .sink = sink});
  Handler b({.formatter = formatter,
             .sink = std::make_shared<ConsoleSink>(ConsoleSink::Args{.lineLength = 100}),
             .engine = std::make_shared<ArenaEngine>()});
  Handler c({.formatter = formatter, .sink = std::make_shared<ConsoleSink>()});
  EXPECT_TRUE(a.equals(b));
  EXPECT_EQ(a.hash(), b.hash());
  EXPECT_FALSE(a.equals(c));
}

TEST(ArenaEngine, AThrowingSinkGetsTheDocumentBackToThePoolAndTheErrorToTheCaller) {
  Arena& arena = Arena::instance();
  arena.release(arena.checkoutDocument());
  const size_t documents = arena.pooledDocuments();
  ArenaEngine engine;
  EXPECT_THROW(engine.execute(entryAt(LogLevel::info), CountingFormatter(), nullptr, ThrowingSink()),
               std::runtime_error);
  EXPECT_EQ(arena.pooledDocuments(), documents);

  // The direct path too, whether the write fails or the formatter does.
  const EncodingSink failingWrite(std::make_shared<AutoConsoleEncoder>(),
                                  [](EncodingSink::Bytes) { throw std::runtime_error("write"); });
  EXPECT_THROW(NativeEngine().execute(entryAt(LogLevel::info), CountingFormatter(), nullptr, failingWrite),
               std::runtime_error);
  EXPECT_EQ(arena.pooledDocuments(), documents);
  class FailingFormatter final : public LogFormatter {
   public:
    void format(const LogEntry&, LogDocument&, LogPipelineFactory&) const override {
      throw std::runtime_error("format");
    }
    std::string_view typeName() const override { return "FailingFormatter"; }
  };
  EXPECT_THROW(NativeEngine().execute(entryAt(LogLevel::info), FailingFormatter(), nullptr, failingWrite),
               std::runtime_error);
  EXPECT_EQ(arena.pooledDocuments(), documents);
}

TEST(NativeEngine, AnotherEncoderWarnsOnceAndWritesWhatTheStandardEngineWrites) {
  test_support::PrintCapture printed;
  std::vector<std::string> writes;
  const EncodingSink sink(std::make_shared<WidthEncoder>(),
                          [&](EncodingSink::Bytes bytes) { writes.emplace_back(bytes.begin(), bytes.end()); }, 100);
  NativeEngine engine;
  engine.execute(entryAt(LogLevel::info, "one"), CountingFormatter(), nullptr, sink);
  engine.execute(entryAt(LogLevel::info, "two"), CountingFormatter(), nullptr, sink);
  StandardEngine().execute(entryAt(LogLevel::info, "two"), CountingFormatter(), nullptr, sink);
  EXPECT_EQ(writes, (std::vector<std::string>{"one@100\n", "two@100\n", "two@100\n"}));
  EXPECT_EQ(printed.countStartingWith("[vexa-internal] [WARNING]: NativeEngine fallback: "), 1u);
}

TEST(NativeEngine, RendersAConsoleSinkAtItsLineLengthElseAt80WithoutATerminal) {
  testing::ScopedFakeStandardOutput stdout_({.terminal = false});
  test_support::PrintCapture printed;
  const std::string word(90, 'x');
  NativeEngine().execute(entryAt(LogLevel::info, word + " y"), CountingFormatter(), nullptr,
                         ConsoleSink({.lineLength = 100}));
  NativeEngine().execute(entryAt(LogLevel::info, word + " y"), CountingFormatter(), nullptr, ConsoleSink());
  ASSERT_EQ(printed.lines().size(), 2u);
  EXPECT_EQ(printed.lines()[0], word + " y");                    // fits in 100
  EXPECT_EQ(printed.lines()[1], std::string(80, 'x') + "\n" + std::string(10, 'x') + " y");  // cut at 80
  EXPECT_TRUE(stdout_->writes().empty());
}

// The direct path must show what the layout shows for the app's own console shapes: the same bytes without
// styles; with styles the escapes may differ where the renderer is allowed to (unstyled gutters end a style).
TEST(NativeEngine, DirectRenderingMatchesTheStandardEngine) {
  struct Case {
    std::string name;
    LogDecoratorList decorators;
    bool ansi;
  };
  const Case cases[] = {
      {"plain", {}, false},
      {"styled", {std::make_shared<StyleDecorator>(LegacyDarkTheme::instance())}, true},
      {"boxed", {std::make_shared<BoxDecorator>(BoxBorderStyle::rounded)}, false},
      {"boxed and styled",
       {std::make_shared<BoxDecorator>(BoxBorderStyle::rounded), std::make_shared<StyleDecorator>()},
       true},
  };
  LogEntry entry = entryAt(LogLevel::error, "a message long enough to wrap once at sixty columns, and some more");
  entry.timestamp = "12:00:00.000";
  entry.origin = "Origin.method";
  entry.error = std::make_exception_ptr(std::runtime_error("bad"));
  for (const Case& c : cases) {
    testing::ScopedFakeStandardOutput output({.terminal = true, .columns = 60, .ansi = c.ansi});
    std::vector<std::string> writes;
    const EncodingSink sink(std::make_shared<AutoConsoleEncoder>(),
                            [&](EncodingSink::Bytes bytes) { writes.emplace_back(bytes.begin(), bytes.end()); }, 60);
    const auto decorators = std::make_shared<const LogDecoratorList>(c.decorators);
    StandardEngine().execute(entry, *StructuredFormatter::instance(), decorators, sink);
    NativeEngine engine;
    engine.execute(entry, *StructuredFormatter::instance(), decorators, sink);
    ASSERT_EQ(writes.size(), 2u) << c.name;
    if (c.ansi) {
      EXPECT_NE(writes[0].find("\x1B["), std::string::npos) << c.name;
      EXPECT_EQ(stripSgr(writes[1]), stripSgr(writes[0])) << c.name;
    } else {
      EXPECT_EQ(writes[1], writes[0]) << c.name;
    }
    EXPECT_FALSE(engine.hasWarned());
  }
}

// Counts the documents that reach it; otherwise a console encoding sink that records its writes.
class CountingConsoleSink final : public EncodingSink {
 public:
  explicit CountingConsoleSink(std::vector<std::string>& writes)
      : EncodingSink(std::make_shared<AutoConsoleEncoder>(),
                     [&writes](Bytes bytes) { writes.emplace_back(bytes.begin(), bytes.end()); }) {}
  void output(const LogDocument& document, LogLevel level, LogPipelineFactory& factory) const override {
    ++outputs;
    EncodingSink::output(document, level, factory);
  }
  mutable int outputs = 0;
};

class SilentFormatter final : public LogFormatter {
 public:
  void format(const LogEntry&, LogDocument&, LogPipelineFactory&) const override {}
  std::string_view typeName() const override { return "SilentFormatter"; }
};

TEST(Engines, AFormatterThatAddsNothingReachesNoSinkAndWritesNothing) {
  testing::ScopedFakeStandardOutput output;
  const LogEnginePtr engines[] = {std::make_shared<StandardEngine>(), std::make_shared<ArenaEngine>(),
                                  std::make_shared<NativeEngine>()};
  for (const LogEnginePtr& engine : engines) {
    std::vector<std::string> writes;
    const CountingConsoleSink sink(writes);
    engine->execute(entryAt(LogLevel::info), SilentFormatter(), nullptr, sink);
    EXPECT_EQ(sink.outputs, 0) << engine->typeName();
    EXPECT_TRUE(writes.empty()) << engine->typeName();
  }
}

// Each thread formats in its own arena; one console sink serves them all, and every write is one whole record.
TEST(Engines, ThreadsSharingAHandlerWriteWholeRecords) {
  testing::ScopedFakeStandardOutput output({.terminal = true, .columns = 80});
  for (const LogEnginePtr& engine : {LogEnginePtr(std::make_shared<ArenaEngine>()),
                                     LogEnginePtr(std::make_shared<NativeEngine>())}) {
    Handler handler({.formatter = StructuredFormatter::instance(),
                     .sink = std::make_shared<ConsoleSink>(),
                     .engine = engine,
                     .decorators = std::make_shared<const LogDecoratorList>(
                         LogDecoratorList{std::make_shared<BoxDecorator>()})});
    const size_t before = output->writes().size();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      threads.emplace_back([&handler, t] {
        for (int i = 0; i < 50; ++i) handler.log(entryAt(LogLevel::info, "thread " + std::to_string(t)));
      });
    }
    for (std::thread& thread : threads) thread.join();
    const std::vector<std::string> writes = output->writes();
    ASSERT_EQ(writes.size() - before, 200u) << engine->typeName();
    for (size_t i = before; i < writes.size(); ++i) {
      ASSERT_TRUE(writes[i].starts_with("╭")) << writes[i];
      ASSERT_TRUE(writes[i].ends_with("╯\n")) << writes[i];
    }
  }
}

}  // namespace
}  // namespace direra::vexa
