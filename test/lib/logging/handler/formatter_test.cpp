#include "lib/logging/handler/formatter/log_formatter.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "lib/logging/handler/encoder/ansi_encoder.h"
#include "lib/logging/handler/encoder/json_encoder.h"
#include "test/lib/logging/handler/layout_fixture.h"

namespace direra::vexa {
namespace {

using Lines = std::vector<std::string>;

LogEntry entry(std::string message = "hello", std::string logger = "app.t", std::string origin = "Foo.bar",
               std::string timestamp = "12:00") {
  LogEntry e;
  e.level = LogLevel::info;
  e.message = std::move(message);
  e.loggerName = std::move(logger);
  e.origin = std::move(origin);
  e.timestamp = std::move(timestamp);
  return e;
}

std::unique_ptr<LogDocument> formatted(const LogFormatter& formatter, const LogEntry& e) {
  auto document = std::make_unique<StandardDocument>();
  formatter.format(e, *document, StandardPipelineFactory::instance());
  return document;
}

Lines laidOut(const LogFormatter& formatter, const LogEntry& e, int width) {
  return layout_fixture::lines(*formatted(formatter, e), width);
}

std::string rule(size_t n) { return std::string(n, '_'); }
std::string padded(std::string text, size_t width) { return text + std::string(width - text.size(), ' '); }

TEST(StructuredFormatterTest, RuledHeaderThenMessageErrorAndFrames) {
  LogEntry e = entry("hello world and more", "app.t");
  e.context = LogContextMap{{"k", 1}};
  e.error = std::make_exception_ptr(std::runtime_error("boom"));
  e.stackFrames = std::vector<CallbackInfo>{CallbackInfo::fromMethodText("A.b", "lib/a.src", 7, std::nullopt)};
  const std::string header = "____12:00 [INFO] [app.t] [Foo.bar]";
  EXPECT_EQ(laidOut(StructuredFormatter(), e, 40),
            (Lines{header + rule(40 - header.size()), padded("----|hello world and more {\"k\":1}", 40),
                   padded("----|Error: boom", 40), padded("----|at A.b (lib/a.src:7)", 40)}));
  // A wrapped message continues under five spaces.
  EXPECT_EQ(laidOut(StructuredFormatter({LogMetadata::logger}), entry("aaaa bbbb cccc dddd", "a"), 17),
            (Lines{"____[INFO] [a]" + rule(3), padded("----|aaaa bbbb", 17), padded("     cccc dddd", 17)}));
}

TEST(StructuredFormatterTest, TagsTheHeaderRunsForTheTheme) {
  const auto document = formatted(StructuredFormatter(), entry("m", ""));
  const auto& decorated = static_cast<const DecoratedNode&>(*document->nodes.at(0));
  EXPECT_EQ(decorated.kind, "structured_header");
  const auto& row = static_cast<const RowNode&>(*decorated.children.at(0));
  const auto& runs = static_cast<const ContentNode&>(*row.children.at(0)).segments;
  std::vector<std::pair<std::string, int>> seen;
  for (const auto& r : runs) seen.emplace_back(r.text, r.tags);
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{
                      {"12:00", 129}, {" ", 1}, {"[INFO]", 33}, {" ", 1}, {"[", 1}, {"", 257}, {"]", 1},
                      {" ", 1}, {"[", 1}, {"Foo.bar", 3}, {"]", 1}}));
  // An empty logger name is still shown in brackets.
  EXPECT_NE(laidOut(StructuredFormatter(), entry("m", ""), 60)[0].find("[INFO] [] [Foo.bar]"), std::string::npos);
}

TEST(StructuredFormatterTest, RawTraceLinesWhenNoFramesWereParsed) {
  LogEntry e = entry("m");
  e.stackTrace = StackTrace::fromString("#0 first\n   #1 indented\n\n  \n");
  EXPECT_EQ(laidOut(StructuredFormatter({LogMetadata::logger}), e, 30),
            (Lines{"____[INFO] [app.t]" + rule(12), "----|m" + std::string(24, ' '),
                   "----|#0 first" + std::string(17, ' '), "----|   #1 indented" + std::string(11, ' ')}));
  e.stackFrames = std::vector<CallbackInfo>{CallbackInfo::fromMethodText("A.b", "f", 1, std::nullopt)};
  EXPECT_EQ(laidOut(StructuredFormatter({LogMetadata::logger}), e, 30).size(), 3u);  // frames win over the trace
}

TEST(PlainFormatterTest, HeaderInFrontAndWrappedLinesIndented) {
  EXPECT_EQ(laidOut(PlainFormatter(), entry("one two three four"), 34),
            (Lines{"[INFO] 12:00 [app.t] one two three", "                     four"}));
  EXPECT_EQ(laidOut(PlainFormatter(), entry("m", ""), 80), (Lines{"[INFO] 12:00 m"}));
  EXPECT_EQ(laidOut(PlainFormatter(), entry("m", "app", "", ""), 80), (Lines{"[INFO] [app] m"}));
  EXPECT_EQ(laidOut(PlainFormatter({LogMetadata::logger, LogMetadata::timestamp}), entry("m"), 80),
            (Lines{"[INFO] [app.t] 12:00 m"}));

  LogEntry failed = entry("m", "app", "", "");
  failed.error = std::make_exception_ptr(std::string("thrown text"));
  failed.stackTrace = StackTrace::fromString("#0 frame");
  EXPECT_EQ(laidOut(PlainFormatter(), failed, 80), (Lines{"[INFO] [app] m", "Error: thrown text", "#0 frame"}));
}

TEST(PlainFormatterTest, HeaderWidthCountsCharactersNotBytes) {
  const auto document = formatted(PlainFormatter(), entry("m", "🇩🇪e\xCC\x81"));
  const auto& decorated = static_cast<const DecoratedNode&>(*document->nodes.at(0));
  EXPECT_EQ(decorated.leadingWidth, static_cast<int>(std::string("[INFO] 12:00 [xx] ").size()));
  EXPECT_FALSE(decorated.alignTrailing);
}

TEST(JsonFormatterTest, OneObjectPerEntry) {
  LogEntry e = entry("", "app", "");
  e.level = LogLevel::warning;
  e.error = std::make_exception_ptr(std::runtime_error("boom"));
  e.stackTrace = StackTrace::fromString("#0 f");
  e.context = LogContextMap{{"list", {1, 2}}};
  const auto document = formatted(JsonFormatter(), e);
  EXPECT_EQ(document->metadata.object<LogEncoder>(kEncoderMetadataKey), JsonEncoder::instance());
  HandlerContext context;
  JsonEncoder::instance()->encode(*document, e.level, context, StandardPipelineFactory::instance(), std::nullopt);
  EXPECT_EQ(context.toString(),
            R"({"level":"warning","message":"","timestamp":"12:00","logger":"app","error":"boom",)"
            R"("stackTrace":"#0 f","context":{"list":[1,2]}})");

  LogEntry quiet = entry("m", "a", "o", "t");
  quiet.context = LogContextMap::object();
  const auto quietDocument = formatted(JsonFormatter({LogMetadata::origin}), quiet);
  const auto& map = static_cast<const MapNode&>(*quietDocument->nodes.at(0));
  EXPECT_EQ(map.data.dump(), R"({"level":"info","message":"m","origin":"o"})");
}

TEST(FormatterEqualityTest, MetadataComparesAsASet) {
  EXPECT_TRUE(PlainFormatter({LogMetadata::logger, LogMetadata::timestamp})
                  .equals(PlainFormatter({LogMetadata::timestamp, LogMetadata::logger})));
  EXPECT_FALSE(PlainFormatter({LogMetadata::logger}).equals(PlainFormatter()));
  EXPECT_FALSE(PlainFormatter().equals(StructuredFormatter({LogMetadata::timestamp, LogMetadata::logger})));
  EXPECT_EQ(PlainFormatter({LogMetadata::logger}).hash(), PlainFormatter().hash());  // the class alone
  EXPECT_EQ(JsonFormatter({LogMetadata::logger, LogMetadata::origin}).hash(),
            JsonFormatter({LogMetadata::origin, LogMetadata::logger}).hash());
  EXPECT_NE(JsonFormatter({LogMetadata::logger}).hash(), JsonFormatter().hash());
}

}  // namespace
}  // namespace direra::vexa
