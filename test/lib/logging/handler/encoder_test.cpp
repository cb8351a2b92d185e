#include <gtest/gtest.h>

#include "lib/logging/handler/encoder/ansi_encoder.h"
#include "lib/logging/handler/encoder/auto_encoder.h"
#include "lib/logging/handler/encoder/json_encoder.h"
#include "test/lib/logging/handler/layout_fixture.h"
#include "test/support/fake_standard_output.h"

namespace direra::vexa {
namespace {

using namespace layout_fixture;
constexpr std::string_view ESC = "\x1b";

std::string encode(const LogEncoder& encoder, const LogDocument& document, std::optional<int> width = std::nullopt) {
  HandlerContext context;
  encoder.encode(document, LogLevel::info, context, StandardPipelineFactory::instance(), width);
  return context.toString();
}

std::string esc(std::string_view rest) { return std::string(ESC) + std::string(rest); }

TEST(AnsiEncoderTest, UnstyledTextContinuesTheActiveStyleUntilTheLineEnds) {
  const auto document = documentOf(content({run("red", 0, LogStyle{.color = LogColor::red}), run(" plain")}));
  EXPECT_EQ(encode(AnsiEncoder(), *document), esc("[31m") + "red plain" + esc("[0m"));
}

TEST(AnsiEncoderTest, CodesInAttributeThenColourOrder) {
  const LogStyle style{.color = LogColor::red, .backgroundColor = LogColor::black, .bold = true, .inverse = true,
                       .underline = true};
  EXPECT_EQ(encode(AnsiEncoder(), *documentOf(content({run("x", 0, style)}))), esc("[1;7;4;31;40m") + "x" + esc("[0m"));
  // A style with nothing to say writes no escape at all.
  EXPECT_EQ(encode(AnsiEncoder(), *documentOf(content({run("x", 0, LogStyle{})}))), "x");
}

TEST(AnsiEncoderTest, StyleChangesResetAndLinesAreJoinedByLineFeeds) {
  const LogStyle red{.color = LogColor::red};
  const LogStyle blue{.color = LogColor::blue};
  const auto document = documentOf(content({run("a ", 0, red), run("a ", 0, red), run("b", 0, blue), run("", 0, red)}));
  EXPECT_EQ(encode(AnsiEncoder(), *document), esc("[31m") + "a a " + esc("[0m") + esc("[34m") + "b" + esc("[0m"));

  auto three = std::make_unique<StandardDocument>();
  for (const char* text : {"one", "two", "three"}) three->nodes.push_back(message(text));
  EXPECT_EQ(encode(AnsiEncoder(), *three), "one\ntwo\nthree");
  EXPECT_EQ(encode(PlainTextEncoder(), *three), "one\ntwo\nthree");
  EXPECT_EQ(encode(AnsiEncoder(), StandardDocument()), "");
}

TEST(AnsiEncoderTest, WidthDefaultsTo80AndStylesAreDroppedByThePlainEncoder) {
  const auto document = documentOf(content({run(std::string(100, 'x'), 0, LogStyle{.bold = true})}));
  EXPECT_EQ(encode(PlainTextEncoder(), *document), std::string(80, 'x') + "\n" + std::string(20, 'x'));
  EXPECT_EQ(encode(PlainTextEncoder(), *document, 50), std::string(50, 'x') + "\n" + std::string(50, 'x'));
}

TEST(AnsiEncoderTest, SgrInTheTextIsKeptOnlyWhenAllowed) {
  const auto document = documentOf(message("a\x1b[1mb"));
  EXPECT_EQ(encode(AnsiEncoder(true), *document), "a\x1b[1mb");
  EXPECT_EQ(encode(AnsiEncoder(false), *document), "a^[[1mb");
  EXPECT_TRUE(AnsiEncoder(true).equals(AnsiEncoder(true)));
  EXPECT_FALSE(AnsiEncoder(true).equals(AnsiEncoder(false)));
  EXPECT_EQ(AnsiEncoder().wrappingStrategy(), WrappingStrategy::none);
}

TEST(JsonEncoderTest, DocumentsBecomeOneValue) {
  auto map = std::make_unique<MapNode>();
  map->data = {{"level", "info"}, {"n", 1}};
  EXPECT_EQ(encode(*JsonEncoder::instance(), *documentOf(std::move(map))), R"({"level":"info","n":1})");

  auto messageNode = std::make_unique<MessageNode>();
  messageNode->segments = {run("a"), run("b")};
  EXPECT_EQ(encode(*JsonEncoder::instance(), *documentOf(std::move(messageNode))),
            R"({"type":"message","text":"ab","tags":4})");

  auto two = std::make_unique<StandardDocument>();
  two->nodes.push_back(content<FooterNode>({run("at x")}));
  auto box = holding<BoxNode>(holding<DecoratedNode>(message("m")));
  box->border = BoxBorderStyle::double_;
  two->nodes.push_back(std::move(box));
  EXPECT_EQ(encode(*JsonEncoder::instance(), *two),
            R"([{"type":"footer","text":"at x"},{"type":"box","border":"double","children":)"
            R"([{"type":"decorated","children":[{"type":"message","text":"m","tags":4}]}]}])");
  EXPECT_EQ(JsonEncoder::instance()->wrappingStrategy(), WrappingStrategy::none);
}

TEST(JsonEncoderTest, LayoutNodesSerializeTheirOwnFields) {
  auto indentation = holding<IndentationNode>(content<HeaderNode>({run("h")}));
  auto filler = std::make_unique<FillerNode>();
  filler->fillChar = "_";
  auto row = holding<RowNode>(std::move(filler));
  indentation->children.push_back(std::move(row));
  EXPECT_EQ(JsonEncoder::serializeNode(*indentation).dump(),
            R"({"type":"indent","value":"│ ","children":[{"type":"header","text":"h","tags":1},)"
            R"({"type":"row","children":[{"type":"filler","char":"_","count":0}]}]})");
}

TEST(AutoEncoderTest, TheDocumentCanNameItsEncoder) {
  auto named = documentOf(message("m"));
  named->metadata.set(kEncoderMetadataKey, std::shared_ptr<const LogConfigValue>(JsonEncoder::instance()));
  EXPECT_EQ(encode(*AutoTextEncoder::instance(), *named), R"({"type":"message","text":"m","tags":4})");
  EXPECT_EQ(encode(*AutoTextEncoder::instance(), *documentOf(message("m"))), "m");
  EXPECT_EQ(AutoTextEncoder::instance()->wrappingStrategy(), WrappingStrategy::document);
}

TEST(AutoEncoderTest, ConsoleEncoderWritesEscapesOnlyWhenStandardOutputTakesThem) {
  const auto document = documentOf(content({run("x", 0, LogStyle{.color = LogColor::green})}));
  AutoConsoleEncoder encoder;
  {
    testing::ScopedFakeStandardOutput output({.terminal = true, .ansi = true});
    EXPECT_EQ(encode(encoder, *document), esc("[32m") + "x" + esc("[0m"));
    EXPECT_TRUE(encoder.resolveDelegate(nullptr)->equals(AnsiEncoder(false)));
    EXPECT_TRUE(AutoConsoleEncoder(true).resolveDelegate(nullptr)->equals(AnsiEncoder(true)));
  }
  {
    testing::ScopedFakeStandardOutput output({.terminal = false, .ansi = false});
    EXPECT_EQ(encode(encoder, *document), "x");
  }
  {
    testing::ScopedFakeStandardOutput output({.ansiQueryFails = true});
    EXPECT_EQ(encode(encoder, *document), "x");
  }
  EXPECT_TRUE(AutoConsoleEncoder(true).equals(AutoConsoleEncoder(true)));
  EXPECT_FALSE(AutoConsoleEncoder(true).equals(AutoConsoleEncoder(false)));
  EXPECT_EQ(AutoConsoleEncoder(true).hash(), AutoConsoleEncoder(true).hash());
}

}  // namespace
}  // namespace direra::vexa
