#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "lib/logging/handler/document/log_document.h"
#include "lib/logging/handler/encoder/encoder.h"
#include "lib/logging/handler/engine/arena.h"
#include "lib/logging/handler/engine/log_engine.h"
#include "lib/logging/handler/filter/log_filter.h"
#include "lib/logging/handler/formatter/log_formatter.h"
#include "lib/logging/handler/handler.h"
#include "lib/logging/handler/sink/console_sink.h"
#include "lib/logging/handler/sink/encoding_sink.h"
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

}  // namespace
}  // namespace direra::vexa
