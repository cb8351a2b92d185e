#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "lib/logging/handler/document/log_document.h"
#include "lib/logging/handler/encoder/encoder.h"
#include "lib/logging/handler/engine/arena.h"
#include "lib/logging/handler/engine/pipeline_factory.h"
#include "lib/logging/handler/sink/console_sink.h"
#include "lib/logging/handler/sink/encoding_sink.h"
#include "lib/logging/handler/sink/multi_sink.h"
#include "lib/logging/handler/sink/print_sink.h"
#include "lib/logging/logger/logger.h"
#include "platform/runtime/date_time.h"
#include "test/support/fake_standard_output.h"
#include "test/support/log_capture.h"

namespace direra::vexa {
namespace {

// Writes "P" before the stream and "Q" after it; each entry is its message text and the width it was given,
// or nothing for a document whose message is empty.
class WrappingEncoder final : public LogEncoder {
 public:
  void preamble(HandlerContext& context, const LogDocument*) const override { context.writeString(preambleText); }
  void encode(const LogDocument& document, LogLevel, HandlerContext& context, LogPipelineFactory&,
              std::optional<int> width) const override {
    const auto* message = nodeAs<MessageNode>(document.nodes.front().get());
    if (message->toString().empty()) return;
    context.writeString(message->toString() + "@" + (width ? std::to_string(*width) : "none"));
  }
  void postamble(HandlerContext& context) const override { context.writeString("Q"); }
  WrappingStrategy wrappingStrategy() const override { return WrappingStrategy::document; }
  std::string_view typeName() const override { return "WrappingEncoder"; }

  std::string preambleText = "P";
};

std::unique_ptr<LogDocument> messageDocument(std::string_view text) {
  auto document = StandardPipelineFactory::instance().checkoutDocument();
  auto message = StandardPipelineFactory::instance().checkoutMessage();
  message->segments.push_back({std::string(text)});
  document->writeNode(std::move(message));
  return document;
}

struct RecordedWrites {
  std::vector<std::string> writes;
  EncodingSink::WriteFunction function() {
    return [this](EncodingSink::Bytes bytes) { writes.emplace_back(bytes.begin(), bytes.end()); };
  }
};

class EncodingSinkTest : public ::testing::Test {
 protected:
  void output(const EncodingSink& sink, std::string_view text) {
    sink.output(*messageDocument(text), LogLevel::info, StandardPipelineFactory::instance());
  }
  std::shared_ptr<WrappingEncoder> encoder = std::make_shared<WrappingEncoder>();
  RecordedWrites recorded;
};

TEST_F(EncodingSinkTest, PreambleGoesOutWithTheFirstEntryInOneWriteAndThePostambleOnceAtDispose) {
  EncodingSink sink(encoder, recorded.function(), 100);
  output(sink, "a");
  output(sink, "b");
  EXPECT_EQ(recorded.writes, (std::vector<std::string>{"Pa@100\n", "b@100\n"}));
  EXPECT_EQ(sink.rememberedPreamble(), std::vector<uint8_t>{'P'});

  sink.dispose();
  sink.dispose();
  EXPECT_EQ(recorded.writes.back(), "Q");
  EXPECT_EQ(recorded.writes.size(), 3u);
  EXPECT_FALSE(sink.rememberedPreamble().has_value());

  // Disposed, the sink starts afresh.
  output(sink, "c");
  EXPECT_EQ(recorded.writes.back(), "Pc@100\n");
}

TEST_F(EncodingSinkTest, AnEntryWithoutBytesWritesNothingButAFirstPreambleStillGoesOut) {
  EncodingSink sink(encoder, recorded.function());
  output(sink, "");
  EXPECT_EQ(recorded.writes, std::vector<std::string>{"P\n"});
  output(sink, "");
  EXPECT_EQ(recorded.writes.size(), 1u);  // not even the line feed
  output(sink, "x");
  EXPECT_EQ(recorded.writes.back(), "x@none\n");  // no line length: the encoder picks its width
}

TEST_F(EncodingSinkTest, EqualButDistinctSinksKeepTheirOwnPreambleState) {
  EncodingSink first(encoder, recorded.function());
  EncodingSink second(encoder, recorded.function());
  output(first, "a");
  EXPECT_TRUE(first.isPreambleWritten());
  EXPECT_FALSE(second.isPreambleWritten());
  output(second, "b");
  EXPECT_EQ(recorded.writes, (std::vector<std::string>{"Pa@none\n", "Pb@none\n"}));
}

TEST_F(EncodingSinkTest, AFailingWriteReturnsTheArenaContextsAndLeavesThePreambleMarked) {
  EncodingSink sink(encoder, [](EncodingSink::Bytes) { throw std::runtime_error("disk full"); });
  Arena& arena = Arena::instance();
  auto document = messageDocument("a");
  auto first = arena.checkoutContext();
  auto second = arena.checkoutContext();
  arena.release(std::move(first));
  arena.release(std::move(second));
  const size_t pooled = arena.pooledContexts();
  EXPECT_THROW(sink.output(*document, LogLevel::info, arena), std::runtime_error);
  EXPECT_EQ(arena.pooledContexts(), pooled);
  EXPECT_TRUE(sink.isPreambleWritten());
}

// Records what reaches it, or throws its message.
class ProbeSink final : public LogSink {
 public:
  explicit ProbeSink(std::string failure = {}) : _failure(std::move(failure)) {}
  void output(const LogDocument&, LogLevel, LogPipelineFactory&) const override {
    if (!_failure.empty()) throw std::runtime_error(_failure);
    ++outputs;
  }
  void flush() const override { ++flushes; }
  void dispose() const override { ++disposals; }
  std::string_view typeName() const override { return "ProbeSink"; }
  mutable int outputs = 0;
  mutable int flushes = 0;
  mutable int disposals = 0;

 private:
  std::string _failure;
};

TEST(MultiSink, OneFailingChildIsReportedAndTheOthersStillWrite) {
  test_support::PrintCapture printed;
  const auto good = std::make_shared<ProbeSink>();
  const MultiSink sink({std::make_shared<ProbeSink>("first broke"), good});
  EXPECT_NO_THROW(sink.output(*messageDocument("x"), LogLevel::info, StandardPipelineFactory::instance()));
  EXPECT_EQ(good->outputs, 1);
  EXPECT_EQ(printed.countStartingWith("[vexa-internal] [ERROR]: MultiSink child failure: ProbeSink"), 1u);
}

TEST(MultiSink, WhenEveryChildFailsTheFirstFailureIsThrown) {
  test_support::PrintCapture printed;
  const MultiSink sink({std::make_shared<ProbeSink>("first broke"), std::make_shared<ProbeSink>("second broke")});
  try {
    sink.output(*messageDocument("x"), LogLevel::info, StandardPipelineFactory::instance());
    FAIL() << "no failure";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "first broke");
  }
  EXPECT_EQ(printed.countStartingWith("[vexa-internal] [ERROR]: MultiSink child failure: ProbeSink"), 2u);
}

TEST(MultiSink, ADocumentWithoutNodesReachesNoChildAndDisposeFlushesFirst) {
  const auto child = std::make_shared<ProbeSink>();
  const MultiSink sink({child});
  sink.output(*StandardPipelineFactory::instance().checkoutDocument(), LogLevel::info,
              StandardPipelineFactory::instance());
  EXPECT_EQ(child->outputs, 0);
  sink.dispose();
  EXPECT_EQ(child->flushes, 1);
  EXPECT_EQ(child->disposals, 1);
}

TEST(MultiSink, RefusesAnEmptyListAndANestedMultiSink) {
  const auto message = [](auto make) {
    try {
      make();
    } catch (const ArgumentError& error) {
      return std::string(error.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(message([] { MultiSink({}); }), "MultiSink must have at least one sink.");
  const auto inner = std::make_shared<MultiSink>(std::vector<LogSinkPtr>{std::make_shared<ProbeSink>()});
  EXPECT_EQ(message([&] { MultiSink({std::make_shared<ProbeSink>(), inner}); }), "Recursive MultiSink is not allowed.");
}

TEST(MultiSink, ComparesItsChildrenByValue) {
  const auto a = std::make_shared<ProbeSink>();
  const auto b = std::make_shared<ProbeSink>();
  EXPECT_TRUE(MultiSink({a, b}).equals(MultiSink({a, b})));
  EXPECT_FALSE(MultiSink({a, b}).equals(MultiSink({b, a})));
  EXPECT_FALSE(MultiSink({a}).equals(*a));
}

EncodingSink::Bytes bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(PrintSink, DropsOneTrailingLineFeedAndRefusesMalformedUtf8) {
  test_support::PrintCapture printed;
  PrintSink::staticWrite(bytesOf("one\n"));
  PrintSink::staticWrite(bytesOf("two\n\n"));
  PrintSink::staticWrite(bytesOf("a\nb"));
  EXPECT_EQ(printed.lines(), (std::vector<std::string>{"one", "two\n", "a\nb"}));
  EXPECT_THROW(PrintSink::staticWrite(bytesOf("\xC3(")), rt::FormatException);
  EXPECT_EQ(printed.lines().size(), 3u);
}

TEST(PrintSink, EveryPrintSinkIsEqualAndEncodesAt80) {
  EXPECT_TRUE(PrintSink().equals(*PrintSink::instance()));
  EXPECT_EQ(PrintSink().hash(), PrintSink::instance()->hash());
  EXPECT_FALSE(PrintSink().equals(ConsoleSink()));
  EXPECT_EQ(PrintSink::instance()->encodingWidth(), 80);
}

TEST(ConsoleSink, WritesRawBytesToATerminalElseThroughTheLinePrinter) {
  testing::ScopedFakeStandardOutput output({.terminal = true, .columns = 120});
  test_support::PrintCapture printed;
  ConsoleSink::staticWrite(bytesOf("\x1B[31mred\x1B[0m\n"));
  EXPECT_EQ(output->writes(), std::vector<std::string>{"\x1B[31mred\x1B[0m\n"});
  output->setFacts({.terminal = false});
  ConsoleSink::staticWrite(bytesOf("plain\n"));
  EXPECT_EQ(output->writes().size(), 1u);
  EXPECT_EQ(printed.lines(), std::vector<std::string>{"plain"});
}

TEST(ConsoleSink, WidthIsTheLineLengthElseTheTerminalsColumnsElse80) {
  struct Case {
    testing::StandardOutputFacts facts;
    std::optional<int> lineLength;
    int width;
  };
  const Case cases[] = {
      {{.terminal = true, .columns = 120}, 100, 100},
      {{.terminal = true, .columns = 120}, std::nullopt, 120},
      {{.terminal = true}, std::nullopt, 80},  // a terminal that reports no size
      {{.terminal = false}, std::nullopt, 80},
  };
  for (const Case& c : cases) {
    testing::ScopedFakeStandardOutput output(c.facts);
    EXPECT_EQ(ConsoleSink({.lineLength = c.lineLength}).encodingWidth(), c.width);
  }
}

TEST(ConsoleSink, ComparesByLineLengthAndEscapesAndFlushesStandardOutput) {
  testing::ScopedFakeStandardOutput output;
  EXPECT_TRUE(ConsoleSink({.lineLength = 100}).equals(ConsoleSink({.lineLength = 100})));
  EXPECT_EQ(ConsoleSink({.lineLength = 100}).hash(), ConsoleSink({.lineLength = 100}).hash());
  EXPECT_FALSE(ConsoleSink({.lineLength = 100}).equals(ConsoleSink()));
  EXPECT_FALSE(ConsoleSink({.allowSgr = true}).equals(ConsoleSink()));
  ConsoleSink().flush();
  EXPECT_EQ(output->flushes(), 1);
}

}  // namespace
}  // namespace direra::vexa
