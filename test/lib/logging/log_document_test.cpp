#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "lib/logging/core/log_theme.h"
#include "lib/logging/handler/engine/arena.h"
#include "lib/logging/handler/engine/handler_context.h"
#include "lib/logging/handler/engine/pipeline_factory.h"
#include "test/support/log_capture.h"

namespace direra::vexa {
namespace {

using Json = nlohmann::ordered_json;
constexpr std::string_view kLeakWarning =
    "[vexa-internal] [WARNING]: reset() called on document with non-empty node stack — leaked container node.";

std::unique_ptr<MessageNode> message(std::string text) {
  auto node = std::make_unique<MessageNode>();
  node->segments.push_back({std::move(text), LogTag::message});
  return node;
}

std::string asText(std::span<const uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

TEST(HandlerContextTest, WritesInPlaceThenOverflows) {
  HandlerContext context;
  context.writeString("");
  EXPECT_EQ(context.length(), 0u);
  context.writeString("abc");
  EXPECT_EQ(context.length(), 3u);
  context.writeString("é");
  EXPECT_EQ(context.length(), 5u);
  context.writeString("aé");  // the fast copy stops at "é"; the fallback writes from the same place
  EXPECT_EQ(context.toString(), "abcéaé");
  EXPECT_EQ(asText(context.takeBytes()), "abcéaé");
  EXPECT_TRUE(context.takeBytes().empty());

  std::vector<uint8_t> pattern(HandlerContext::kBufferSize);
  for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<uint8_t>(i * 7);
  context.add(pattern);
  EXPECT_EQ(context.length(), 65536u);
  EXPECT_FALSE(context.hasOverflow());
  context.addByte(0xAB);
  EXPECT_TRUE(context.hasOverflow());
  const auto all = context.takeBytes();
  ASSERT_EQ(all.size(), 65537u);
  EXPECT_TRUE(std::equal(pattern.begin(), pattern.end(), all.begin()));
  EXPECT_EQ(all.back(), 0xAB);
  EXPECT_EQ(context.length(), 0u);
  EXPECT_FALSE(context.hasOverflow());
}

TEST(HandlerContextTest, TextThatDoesNotFitGoesToTheOverflowWhole) {
  HandlerContext context;
  context.add(std::string(65530, 'x'));
  context.writeString("héllo wörld");
  EXPECT_EQ(context.length(), 65530u + std::string("héllo wörld").size());
  const std::string text = context.toString();
  EXPECT_EQ(text.substr(65530), "héllo wörld");
  context.reset();
  EXPECT_EQ(context.length(), 0u);
  context.writeString("ok");
  EXPECT_EQ(context.toString(), "ok");
}

TEST(LogDocumentTest, DecorationsCollectTheirNodes) {
  StandardDocument document;
  document.startDecorated({{"____", LogTag::header}}, "structured_header", 4);
  document.writeNode(message("a"));
  document.metadataBlock(Json{{"k", 1}}, StandardPipelineFactory::instance());
  document.endDecorated();
  document.endDecorated();  // nothing open: nothing happens
  document.writeNode(message("b"));

  ASSERT_EQ(document.nodes.size(), 2u);
  const auto* decorated = nodeAs<DecoratedNode>(document.nodes[0].get());
  ASSERT_NE(decorated, nullptr);
  EXPECT_EQ(decorated->kind, "structured_header");
  EXPECT_EQ(decorated->leadingWidth, 4);
  ASSERT_EQ(decorated->children.size(), 2u);
  EXPECT_EQ(nodeAs<MapNode>(decorated->children[1].get())->data, (Json{{"k", 1}}));
  EXPECT_EQ(nodeAs<MessageNode>(document.nodes[1].get())->toString(), "b");
}

TEST(LogDocumentTest, ResetWarnsOncePerOpenContainer) {
  test_support::PrintCapture capture;
  StandardDocument document;
  document.startDecorated({}, std::nullopt, 0);
  document.startDecorated({}, std::nullopt, 0);
  document.metadata.set("m", Json(1));
  document.reset();
  EXPECT_EQ(capture.countStartingWith(kLeakWarning), 2u);
  EXPECT_TRUE(document.containerStack.empty());
  EXPECT_TRUE(document.nodes.empty());
  EXPECT_TRUE(document.metadata.empty());
}

TEST(LogDocumentTest, EqualityByValue) {
  auto build = [](const Json& map, std::shared_ptr<const LogConfigValue> theme) {
    auto document = std::make_unique<StandardDocument>();
    auto box = std::make_unique<BoxNode>();
    box->children.push_back(message("hi"));
    document->writeNode(std::move(box));
    auto mapNode = std::make_unique<MapNode>();
    mapNode->data = map;
    document->writeNode(std::move(mapNode));
    document->metadata.set("a", Json(1));
    document->metadata.set(kThemeMetadataKey, std::move(theme));
    return document;
  };
  const auto a = build(Json::parse(R"({"x":1,"y":2})"), DarkTheme::instance());
  const auto b = build(Json::parse(R"({"y":2,"x":1})"), std::make_shared<DarkTheme>());
  EXPECT_TRUE(*a == *b);
  EXPECT_EQ(a->hash(), b->hash());
  EXPECT_FALSE(*a == *build(Json::parse(R"({"x":1})"), DarkTheme::instance()));
  EXPECT_FALSE(*a == *build(Json::parse(R"({"x":1,"y":2})"), LegacyDarkTheme::instance()));

  // Kinds with equal contents stay apart.
  HeaderNode header;
  MessageNode messageNode;
  header.tags = messageNode.tags = 0;
  EXPECT_FALSE(header.equals(messageNode));
  RowNode row;
  ParagraphNode paragraph;
  EXPECT_FALSE(row.equals(paragraph));
  BoxNode sharp, rounded;
  sharp.border = BoxBorderStyle::sharp;
  EXPECT_FALSE(sharp.equals(rounded));
  FillerNode f1, f2;
  f1.fillChar = "_";
  EXPECT_FALSE(f1.equals(f2));
  f2.fillChar = "_";
  EXPECT_TRUE(f1.equals(f2));
}

TEST(LogDocumentTest, MetadataTextsAndTypes) {
  DocumentMetadata metadata;
  metadata.set("s", Json("text"));
  metadata.set("n", Json(5));
  metadata.set(kThemeMetadataKey, LegacyDarkTheme::instance());
  metadata.set("s", Json("again"));
  ASSERT_EQ(metadata.size(), 3u);
  EXPECT_EQ(DocumentMetadata::valueText(*metadata.find("s")), "again");
  EXPECT_EQ(DocumentMetadata::valueText(*metadata.find("n")), "5");
  EXPECT_EQ(DocumentMetadata::valueText(*metadata.find(kThemeMetadataKey)), "_LegacyDarkTheme");
  EXPECT_NE(metadata.object<LogTheme>(kThemeMetadataKey), nullptr);
  EXPECT_EQ(metadata.object<DarkTheme>(kThemeMetadataKey), nullptr);
  EXPECT_EQ(metadata.json(kThemeMetadataKey), nullptr);
}

TEST(LogDocumentTest, TextFormsAndEnumerations) {
  MapNode map;
  map.data = Json{{"k", "v"}, {"n", 2}};
  EXPECT_EQ(map.toString(), R"({"k":"v","n":2})");
  EXPECT_EQ((ToonType{"enum", "trace,debug,info,warning,error"}).toString(), "enum(trace,debug,info,warning,error)");
  EXPECT_EQ(ToonType{"string"}.toString(), "string");
  EXPECT_EQ(toString(LogMetadata::timestamp), "LogMetadata.timestamp");
  EXPECT_EQ(toString(WrappingStrategy::document), "WrappingStrategy.document");
  EXPECT_EQ(toString(ToonDialect::strict), "ToonDialect.strict");
}

TEST(ArenaTest, ReleasedObjectsComeBackInTheirCheckoutState) {
  Arena arena;
  auto decorated = arena.checkoutDecorated();
  DecoratedNode* address = decorated.get();
  decorated->alignTrailing = false;
  decorated->leading = StyledTextList{{"x"}};
  decorated->trailing = StyledTextList{{"y"}};
  decorated->kind = "k";
  decorated->children.push_back(message("m"));
  decorated->tags = 9;
  releaseRecursive(std::move(decorated), arena);
  EXPECT_EQ(arena.pooledNodes(LogNodeKind::message), 1u);
  EXPECT_EQ(arena.pooledTextLists(), 2u);

  auto again = arena.checkoutDecorated();
  EXPECT_EQ(again.get(), address);
  EXPECT_TRUE(again->equals(DecoratedNode()));
  EXPECT_TRUE(again->alignTrailing);
  EXPECT_FALSE(again->leading.has_value());

  auto messageNode = arena.checkoutMessage();
  EXPECT_TRUE(messageNode->segments.empty());
  EXPECT_EQ(messageNode->tags, LogTag::message);

  // A pooled list of text runs comes back empty, its storage kept.
  StyledTextList runs = arena.checkoutDataList<StyledText>();
  runs.assign(10, StyledText{"r"});
  const auto* storage = runs.data();
  arena.release(std::move(runs));
  arena.release(std::move(runs));  // the moved-from list is pooled too; order decides which comes back
  StyledTextList first = arena.checkoutDataList<StyledText>();
  StyledTextList second = arena.checkoutDataList<StyledText>();
  EXPECT_TRUE(first.empty());
  EXPECT_TRUE(second.empty());
  EXPECT_TRUE(first.data() == storage || second.data() == storage);
}

TEST(ArenaTest, PoolsHoldAtMostAThousand) {
  Arena arena;
  for (int i = 0; i < 1001; ++i) arena.release(std::make_unique<HeaderNode>());
  EXPECT_EQ(arena.pooledNodes(LogNodeKind::header), 1000u);
  for (int i = 0; i < 1001; ++i) arena.release(arena.checkoutContext());
  EXPECT_EQ(arena.pooledContexts(), 1u);
  std::vector<std::unique_ptr<HandlerContext>> contexts;
  for (int i = 0; i < 1001; ++i) contexts.push_back(std::make_unique<HandlerContext>());
  for (auto& c : contexts) arena.release(std::move(c));
  EXPECT_EQ(arena.pooledContexts(), 1000u);
}

TEST(ArenaTest, DocumentsComeBackResetWithTheirNodes) {
  test_support::PrintCapture capture;
  Arena arena;
  auto document = arena.checkoutDocument();
  LogDocument* address = document.get();
  document->writeNode(message("a"));
  document->startDecorated({{"g"}}, "hierarchy_trace", 1, arena);
  document->writeNode(message("b"));
  document->metadata.set("k", Json(1));
  releaseRecursive(std::move(document), arena);
  EXPECT_EQ(capture.countStartingWith(kLeakWarning), 1u);
  EXPECT_EQ(arena.pooledNodes(LogNodeKind::message), 2u);
  EXPECT_EQ(arena.pooledNodes(LogNodeKind::decorated), 1u);
  EXPECT_EQ(arena.pooledDocuments(), 1u);

  auto again = arena.checkoutDocument();
  EXPECT_EQ(again.get(), address);
  EXPECT_TRUE(again->nodes.empty());
  EXPECT_TRUE(again->metadata.empty());
  EXPECT_TRUE(again->containerStack.empty());
  ASSERT_NE(again->asArenaDocument(), nullptr);
  arena.release(std::move(again));

  // A standard document is not pooled by the arena.
  arena.release(std::make_unique<StandardDocument>());
  EXPECT_EQ(arena.pooledDocuments(), 1u);
}

TEST(ArenaTest, NativeBuffersGrowByDoublingAndAreReused) {
  Arena arena;
  auto document = arena.checkoutArenaDocument();
  uint8_t* first = arena.allocateNative(5, *document);
  ASSERT_NE(document->currentBuffer, nullptr);
  EXPECT_EQ(document->currentBuffer->capacity, 65536u);
  EXPECT_EQ(document->currentBuffer->used, 8u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 8, 0u);
  EXPECT_EQ(first, document->currentBuffer->address);
  std::memcpy(first, "abcdefgh", 8);

  uint8_t* second = arena.allocateNative(65528, *document);
  EXPECT_EQ(second, first + 8);
  EXPECT_EQ(document->currentBuffer->used, 65536u);

  uint8_t* third = arena.allocateNative(1, *document);  // does not fit: the IR moves to a doubled buffer
  EXPECT_EQ(document->currentBuffer->capacity, 131072u);
  EXPECT_EQ(document->currentBuffer->used, 65544u);
  EXPECT_EQ(third, document->currentBuffer->address + 65536);
  EXPECT_EQ(std::memcmp(document->currentBuffer->address, "abcdefgh", 8), 0);
  EXPECT_EQ(document->nativeBuffers.size(), 1u);
  EXPECT_EQ(arena.freeBufferCount(), 1u);
  EXPECT_EQ(arena.allocatedBytes(), 65536u + 131072u);

  // The freed 64 KiB buffer serves the next document; the total does not grow.
  auto other = arena.checkoutArenaDocument();
  arena.allocateNative(16, *other);
  EXPECT_EQ(other->currentBuffer->capacity, 65536u);
  EXPECT_EQ(arena.freeBufferCount(), 0u);
  EXPECT_EQ(arena.allocatedBytes(), 65536u + 131072u);

  arena.release(std::move(document));
  arena.release(std::move(other));
  EXPECT_EQ(arena.freeBufferCount(), 2u);
  arena.clear();
  EXPECT_EQ(arena.allocatedBytes(), 0u);
  EXPECT_EQ(arena.freeBufferCount(), 0u);
}

TEST(ArenaTest, NativeMemoryIsCappedAt128MiB) {
  Arena arena;
  auto a = arena.checkoutArenaDocument();
  auto b = arena.checkoutArenaDocument();
  arena.allocateNative(100u << 20, *a);
  EXPECT_THROW(arena.allocateNative(40u << 20, *b), NativeMemoryExhausted);
  EXPECT_EQ(b->currentBuffer, nullptr);
  // Free buffers are given up to make room.
  arena.release(std::move(a));
  EXPECT_EQ(arena.freeBufferCount(), 1u);
  arena.allocateNative(110u << 20, *b);
  EXPECT_EQ(arena.freeBufferCount(), 0u);
  EXPECT_EQ(arena.allocatedBytes(), 110u << 20);
  arena.release(std::move(b));
}

TEST(ArenaTest, EachThreadHasItsOwnArena) {
  Arena* mine = &Arena::instance();
  Arena* theirs = nullptr;
  std::thread([&theirs] { theirs = &Arena::instance(); }).join();
  EXPECT_NE(mine, theirs);
  EXPECT_EQ(mine, &Arena::instance());
}

}  // namespace
}  // namespace direra::vexa
