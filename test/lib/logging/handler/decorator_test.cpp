#include "lib/logging/handler/decorator/decorator_pipeline.h"

#include <gtest/gtest.h>

#include <thread>

#include "lib/logging/handler/formatter/log_formatter.h"
#include "test/lib/logging/handler/layout_fixture.h"

namespace direra::vexa {
namespace {

using namespace layout_fixture;
using Lines = std::vector<std::string>;

LogEntry entryOf(std::string logger, LogLevel level = LogLevel::info) {
  LogEntry e;
  e.loggerName = std::move(logger);
  e.level = level;
  e.message = "m";
  return e;
}

std::shared_ptr<const LogDecoratorList> listOf(LogDecoratorList decorators) {
  return std::make_shared<const LogDecoratorList>(std::move(decorators));
}

void apply(const std::shared_ptr<const LogDecoratorList>& list, LogDocument& document, const LogEntry& e) {
  DecoratorPipeline::of(list).apply(document, e, StandardPipelineFactory::instance());
}

TEST(DecoratorPipelineTest, StylePrefixBoxRunsAsPrefixBoxStyle) {
  auto list = listOf({std::make_shared<StyleDecorator>(), std::make_shared<PrefixDecorator>("> "),
                      std::make_shared<BoxDecorator>()});
  const auto& sorted = DecoratorPipeline::of(list).sortedDecorators();
  ASSERT_EQ(sorted.size(), 3u);
  EXPECT_EQ(sorted[0]->typeName(), "PrefixDecorator");
  EXPECT_EQ(sorted[1]->typeName(), "BoxDecorator");
  EXPECT_EQ(sorted[2]->typeName(), "StyleDecorator");

  StandardDocument document;
  document.nodes.push_back(message("a"));
  document.nodes.push_back(message("b"));
  apply(list, document, entryOf("app"));
  // One box whose children each carry the prefix, all coloured by the theme.
  ASSERT_EQ(document.nodes.size(), 1u);
  const auto* box = nodeAs<BoxNode>(document.nodes[0].get());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->style, (LogStyle{.color = LogColor::blue}));
  ASSERT_EQ(box->children.size(), 2u);
  for (const auto& child : box->children) {
    const auto* decorated = nodeAs<DecoratedNode>(child.get());
    ASSERT_NE(decorated, nullptr);
    EXPECT_EQ(decorated->leading->at(0).text, "> ");
    EXPECT_EQ(decorated->leading->at(0).tags, LogTag::prefix);
    EXPECT_EQ(decorated->leading->at(0).style, (LogStyle{.color = LogColor::blue}));
  }
  EXPECT_NE(document.metadata.object<LogTheme>(kThemeMetadataKey), nullptr);
  EXPECT_EQ(lines(document, 12), (Lines{"╭──────────╮", "│ > a      │", "│ > b      │", "╰──────────╯"}));
}

TEST(DecoratorPipelineTest, DuplicatesByValueRunOnce) {
  auto list = listOf({std::make_shared<PrefixDecorator>("> "), std::make_shared<PrefixDecorator>("> "),
                      std::make_shared<SuffixDecorator>(" <"), std::make_shared<PrefixDecorator>("# ")});
  const auto& sorted = DecoratorPipeline::of(list).sortedDecorators();
  ASSERT_EQ(sorted.size(), 3u);
  StandardDocument document;
  document.nodes.push_back(message("x"));
  apply(list, document, entryOf("app"));
  EXPECT_EQ(lines(document, 20), (Lines{"# > x" + std::string(13, ' ') + " <"}));
}

TEST(DecoratorPipelineTest, HierarchyIndentsOncePerLoggerLevel) {
  auto list = listOf({std::make_shared<HierarchyDepthPrefixDecorator>()});
  for (const auto& [logger, depth] : std::vector<std::pair<std::string, int>>{{"a.b.c", 3}, {"global", 0}, {"", 0}, {"a", 1}}) {
    StandardDocument document;
    document.nodes.push_back(message("x"));
    apply(list, document, entryOf(logger));
    std::string expected;
    for (int i = 0; i < depth; ++i) expected += "│ ";
    EXPECT_EQ(lines(document, 20), (Lines{expected + "x"})) << logger;
  }
}

TEST(DecoratorPipelineTest, SuffixAlignsToTheRightEdgeUnlessAskedNotTo) {
  for (bool aligned : {true, false}) {
    StandardDocument document;
    document.nodes.push_back(message("ab"));
    apply(listOf({std::make_shared<SuffixDecorator>("|", aligned)}), document, entryOf("app"));
    EXPECT_EQ(lines(document, 20), (Lines{aligned ? "ab" + std::string(17, ' ') + "|" : "ab|"}));
  }
}

TEST(DecoratorPipelineTest, ARunKeepsItsOwnAttributesOverTheTheme) {
  StandardDocument document;
  document.nodes.push_back(content({run("x", 0, LogStyle{.bold = true}), run("y", LogTag::hierarchy)}));
  apply(listOf({std::make_shared<StyleDecorator>()}), document, entryOf("app", LogLevel::error));
  const auto& segments = static_cast<const ContentNode&>(*document.nodes[0]).segments;
  EXPECT_EQ(segments[0].style, (LogStyle{.color = LogColor::red, .bold = true}));
  EXPECT_EQ(segments[1].style, LogStyle{});
}

TEST(DecoratorPipelineTest, EmptyListLeavesTheDocumentAlone) {
  StandardDocument document;
  document.nodes.push_back(message("x"));
  apply(listOf({}), document, entryOf("a.b"));
  apply(nullptr, document, entryOf("a.b"));
  EXPECT_TRUE(document.nodes[0]->equals(*message("x")));
  EXPECT_TRUE(document.metadata.empty());
}

TEST(DecoratorPipelineTest, CachedByListIdentityWithoutKeepingTheListAlive) {
  auto list = listOf({std::make_shared<StyleDecorator>(), std::make_shared<BoxDecorator>()});
  const LogDecoratorList* first = &DecoratorPipeline::of(list).sortedDecorators();
  EXPECT_EQ(&DecoratorPipeline::of(list).sortedDecorators(), first);
  // An equal but distinct list has its own entry.
  auto twin = listOf(*list);
  EXPECT_NE(&DecoratorPipeline::of(twin).sortedDecorators(), first);

  std::weak_ptr<const LogDecoratorList> watch = list;
  const size_t before = DecoratorPipeline::cachedListCount();
  list.reset();
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(DecoratorPipeline::cachedListCount(), before - 1);

  // Many threads asking for the same list agree on one pipeline.
  std::vector<std::thread> threads;
  std::vector<const LogDecoratorList*> seen(8);
  for (size_t i = 0; i < seen.size(); ++i) {
    threads.emplace_back([&, i] { seen[i] = &DecoratorPipeline::of(twin).sortedDecorators(); });
  }
  for (auto& thread : threads) thread.join();
  for (const auto* s : seen) EXPECT_EQ(s, seen[0]);
}

TEST(DecoratorEqualityTest, ValuesCompareByTheirFields) {
  EXPECT_TRUE(PrefixDecorator("a").equals(PrefixDecorator("a")));
  EXPECT_FALSE(PrefixDecorator("a").equals(PrefixDecorator("a", LogStyle{.bold = true})));
  EXPECT_FALSE(PrefixDecorator("a").equals(SuffixDecorator("a")));
  EXPECT_FALSE(SuffixDecorator("a").equals(SuffixDecorator("a", false)));
  EXPECT_TRUE(BoxDecorator().equals(BoxDecorator(BoxBorderStyle::rounded)));
  EXPECT_FALSE(BoxDecorator().equals(BoxDecorator(BoxBorderStyle::sharp)));
  EXPECT_TRUE(StyleDecorator().equals(StyleDecorator(DarkTheme::instance())));
  EXPECT_FALSE(StyleDecorator().equals(StyleDecorator(LegacyDarkTheme::instance())));
  EXPECT_EQ(StyleDecorator().hash(), DarkTheme::instance()->hash());
  EXPECT_EQ(HierarchyDepthPrefixDecorator().hash(), HierarchyDepthPrefixDecorator("│ ").hash());
  EXPECT_EQ(decorationTextWidth("\x1b[31m漢x\x1b[0m"), 3);
}

}  // namespace
}  // namespace direra::vexa
