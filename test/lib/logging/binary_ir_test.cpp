#include <gtest/gtest.h>

#include "lib/logging/handler/document/binary_ansi_encoder.h"
#include "lib/logging/handler/document/binary_ir.h"
#include "lib/logging/handler/engine/arena.h"
#include "test/fuzz/binary_ir_harness.h"

namespace direra::vexa {
namespace {

using Json = nlohmann::ordered_json;
using binary_ir::read16;
using binary_ir::read32;

class BinaryIrTest : public ::testing::Test {
 protected:
  ~BinaryIrTest() override {
    if (document) arena.release(std::move(document));
  }

  std::unique_ptr<MessageNode> message(std::vector<std::string> texts, int tags = LogTag::message) {
    auto node = arena.checkoutMessage();
    for (auto& t : texts) node->segments.push_back({std::move(t), tags});
    return node;
  }

  // The IR of the document's nodes.
  std::vector<uint8_t> write() {
    auto ir = document->writer().write(*document);
    return {ir.begin(), ir.end()};
  }
  std::string render(int width) {
    auto ir = document->writer().write(*document);
    return BinaryAnsiEncoder::encode(ir, width);
  }

  Arena arena;
  std::unique_ptr<ArenaDocument> document = arena.checkoutArenaDocument();
};

TEST_F(BinaryIrTest, HeaderAndTextRecords) {
  auto empty = write();
  ASSERT_EQ(empty.size(), 16u);
  EXPECT_EQ(read32(empty.data()), 0x56455841u);
  EXPECT_EQ(std::vector<uint8_t>(empty.begin(), empty.begin() + 4), (std::vector<uint8_t>{0x41, 0x58, 0x45, 0x56}));
  EXPECT_EQ(read16(empty.data() + 4), 2u);
  EXPECT_EQ(read32(empty.data() + 8), 0u);
  EXPECT_EQ(read32(empty.data() + 12), 16u);

  document->writeNode(message({"a", "bc"}, 0));
  auto ir = write();
  ASSERT_EQ(ir.size(), 64u);
  EXPECT_EQ(read32(ir.data() + 8), 2u);
  EXPECT_EQ(read32(ir.data() + 12), 64u);
  EXPECT_EQ(ir[16], 1);
  EXPECT_EQ(read32(ir.data() + 16 + 8), 0u);  // no style
  EXPECT_EQ(read32(ir.data() + 16 + 12), 1u);
  EXPECT_EQ(ir[40], 1);
  EXPECT_EQ(read32(ir.data() + 40 + 12), 2u);
  EXPECT_EQ(std::string(ir.begin() + 56, ir.begin() + 58), "bc");

  document->reset();
  document->writeNode(message({"12345678", "123456789"}));
  EXPECT_EQ(write().size(), 16u + 24u + 32u);
}

TEST_F(BinaryIrTest, DecoratedMapAndStyleRecords) {
  auto decorated = arena.checkoutDecorated();
  decorated->leading = StyledTextList{{"____", LogTag::header}};
  decorated->kind = "structured_header";
  decorated->leadingWidth = 4;
  auto row = arena.checkoutRow();
  row->children.push_back(message({"x"}));
  decorated->children.push_back(std::move(row));
  document->writeNode(std::move(decorated));
  auto map = arena.checkoutMap();
  map->data = Json{{"k", 5}};
  document->writeNode(std::move(map));
  auto styled = arena.checkoutMessage();
  styled->segments.push_back({"r", 0, LogStyle{.color = LogColor::red, .bold = true}});
  document->writeNode(std::move(styled));

  const auto ir = write();
  // decorated start, its text, the row's text, newline, decorated end, map, styled text
  EXPECT_EQ(read32(ir.data() + 8), 7u);
  const uint8_t* start = ir.data() + 16;
  EXPECT_EQ(start[0], 11);
  EXPECT_EQ(start[1], 4);
  EXPECT_EQ(start[3], 4);  // alignTrailing
  EXPECT_EQ(read32(start + 8), 1u);
  EXPECT_EQ(read32(start + 12), 1u);
  EXPECT_EQ(read32(start + 16), 0u);
  EXPECT_EQ(start[24], 1);  // the leading text record
  EXPECT_EQ(read32(start + 24 + 4), static_cast<uint32_t>(LogTag::header));
  const uint8_t* rowText = start + 24 + 24;
  EXPECT_EQ(rowText[0], 1);
  EXPECT_EQ(rowText[24], 2);  // a row without filler ends with a newline
  EXPECT_EQ(rowText[32], 12);
  const uint8_t* mapRecord = rowText + 40;
  EXPECT_EQ(mapRecord[0], 8);
  EXPECT_EQ(read32(mapRecord + 8), 1u);
  EXPECT_EQ(read16(mapRecord + 16 + 2), 1u);
  EXPECT_EQ(read32(mapRecord + 16 + 4), 1u);
  EXPECT_EQ(std::string(mapRecord + 24, mapRecord + 26), "k5");
  const uint8_t* styledText = mapRecord + 32;
  EXPECT_EQ(read32(styledText + 8), 0x1F1u);
}

TEST_F(BinaryIrTest, WriterStateAndUnsupportedValues) {
  auto& writer = document->writer();
  writer.start();
  writer.finalize();
  try {
    writer.finalize();
    FAIL();
  } catch (const BinaryIRStateError& e) {
    EXPECT_STREQ(e.what(), "BinaryIRWriter not started");
  }
  writer.start();
  EXPECT_THROW(writer.writeDecoratedStart({}, std::nullopt, 256), BinaryIRUnsupported);
  EXPECT_THROW(writer.writeFiller("─", std::nullopt, 0), BinaryIRUnsupported);
  writer.writeFiller("é", std::nullopt, 0);  // below 256: one byte
  EXPECT_NO_THROW(writer.finalize());
}

TEST_F(BinaryIrTest, StreamingWritesTheSameRecordsAsTheTree) {
  auto build = [this](LogDocument& d) {
    d.metadata.set("vexa.theme", LegacyDarkTheme::instance());
    d.startDecorated({{"----|"}}, "structured_message", 5, arena);
    d.writeNode(message({"streamed"}));
    d.metadataBlock(Json{{"a", "b"}}, arena);
    d.endDecorated();
  };
  build(*document);
  // A tree document's decorated node carries alignTrailing true, a streamed start the writer's default false.
  nodeAs<DecoratedNode>(document->nodes[0].get())->alignTrailing = false;
  const auto tree = write();

  auto streamed = arena.checkoutArenaDocument();
  streamed->metadata.set("vexa.theme", LegacyDarkTheme::instance());
  streamed->enableStreaming();
  streamed->startDecorated({{"----|"}}, "structured_message", 5, arena);
  streamed->writeNode(message({"streamed"}));
  streamed->metadataBlock(Json{{"a", "b"}}, arena);
  streamed->endDecorated();
  EXPECT_TRUE(streamed->nodes.empty());
  const auto ir = streamed->writer().finalize();
  EXPECT_EQ(std::vector<uint8_t>(ir.begin(), ir.end()), tree);
  EXPECT_EQ(arena.pooledNodes(LogNodeKind::message), 1u);  // the streamed node went back at once
  arena.release(std::move(streamed));
}

TEST_F(BinaryIrTest, WriterKeepsNoAddressAcrossGrowth) {
  std::string big(70000, 'x');
  document->writeNode(message({"first", big, "last"}));
  const auto ir = write();
  EXPECT_EQ(read32(ir.data()), binary_ir::kMagic);
  EXPECT_EQ(read32(ir.data() + 8), 3u);
  EXPECT_EQ(read32(ir.data() + 12), ir.size());
  EXPECT_EQ(document->currentBuffer->capacity, 131072u);
  EXPECT_EQ(render(200000), "first" + big + "last\n");
}

TEST_F(BinaryIrTest, RendersMessagesStylesAndHiddenRuns) {
  auto node = arena.checkoutMessage();
  node->segments = {{"red", 0, LogStyle{.color = LogColor::red}}, {" plain", 0}, {"gone", LogTag::terminalHidden}};
  document->writeNode(std::move(node));
  EXPECT_EQ(render(80), "\x1b[31mred\x1b[0m plain\n");

  document->reset();
  EXPECT_EQ(render(80), "");
  document->writeNode(message({"a\n\nb"}));
  EXPECT_EQ(render(80), "a\n\nb\n");  // blank lines are kept here
}

TEST_F(BinaryIrTest, BoxAtWidthTwenty) {
  auto box = arena.checkoutBox();
  auto paragraph = arena.checkoutParagraph();
  paragraph->children.push_back(message({"hi"}));
  box->children.push_back(std::move(paragraph));
  document->writeNode(std::move(box));
  std::string top = "╭", bottom = "╰";
  for (int i = 0; i < 18; ++i) top += "─", bottom += "─";
  top += "╮";
  bottom += "╯";
  EXPECT_EQ(render(20), top + "\n│ hi" + std::string(14, ' ') + " │\n" + bottom + "\n");

  // A box end with the line still open closes it first.
  document->reset();
  auto open = arena.checkoutBox();
  open->children.push_back(message({"hi"}));
  document->writeNode(std::move(open));
  EXPECT_EQ(render(20), top + "\n│ hi" + std::string(14, ' ') + " │\n" + bottom + "\n");
}

TEST_F(BinaryIrTest, WrapsAtSpacesAndCutsLongWords) {
  document->writeNode(message({"aaa bbb ccc ddd"}));
  EXPECT_EQ(render(8), "aaa bbb\nccc ddd\n");
  document->reset();
  document->writeNode(message({"abcdefghijkl"}));
  EXPECT_EQ(render(5), "abcde\nfghij\nkl\n");
  document->reset();
  document->writeNode(message({"中文中"}));
  EXPECT_EQ(render(3), "中\n文\n中\n");
}

TEST_F(BinaryIrTest, RowFillerFillsToTheContentLimit) {
  auto row = arena.checkoutRow();
  row->children.push_back(message({"ab"}));
  auto filler = arena.checkoutFiller();
  filler->fillChar = "_";
  row->children.push_back(std::move(filler));
  document->writeNode(std::move(row));
  EXPECT_EQ(render(10), "ab________\n");
}

TEST_F(BinaryIrTest, DecorationGoesNarrowBelowTwelveColumns) {
  auto build = [this] {
    document->reset();
    document->startDecorated({{"____", LogTag::header}}, "structured_header", 4, arena);
    document->writeNode(message({"one two"}, LogTag::message));
    auto p = arena.checkoutParagraph();
    p->children.push_back(message({"three"}));
    document->writeNode(std::move(p));
    document->writeNode(message({"four"}));
    document->endDecorated();
  };
  build();
  // Width 15: 15 - 0 - 4 = 11 columns, so the leading text stands on a line of its own.
  EXPECT_EQ(render(15), "____\none twothree\nfour\n");
  build();
  EXPECT_EQ(render(16), "____one twothree\n____four\n");
}

TEST_F(BinaryIrTest, MapValuesRenderAsStrings) {
  auto map = arena.checkoutMap();
  map->data = Json{{"k", 5}};
  document->writeNode(std::move(map));
  EXPECT_EQ(render(80), "{\"k\":\"5\"}\n");
}

std::vector<uint8_t> header(uint32_t count, uint32_t total) {
  std::vector<uint8_t> ir(16, 0);
  binary_ir::write32(ir.data(), binary_ir::kMagic);
  binary_ir::write16(ir.data() + 4, 2);
  binary_ir::write32(ir.data() + 8, count);
  binary_ir::write32(ir.data() + 12, total);
  return ir;
}

std::string formatError(const std::vector<uint8_t>& ir) {
  try {
    BinaryAnsiEncoder::encode(ir.data(), ir.size(), 80);
  } catch (const BinaryIRFormatError& e) {
    return e.what();
  }
  return "no error";
}

TEST(BinaryAnsiEncoderTest, FormatErrors) {
  auto wrongMagic = header(0, 16);
  wrongMagic[0] = 0x42;
  EXPECT_EQ(formatError(wrongMagic), "Invalid Binary IR magic: 0x56455842 (expected 0x56455841)");
  EXPECT_EQ(formatError(header(0, 12)), "Invalid Binary IR: totalLength (12) is smaller than header size (16)");
  auto opcode9 = header(1, 24);
  opcode9.resize(24, 0);
  opcode9[16] = 9;
  EXPECT_EQ(formatError(opcode9), "Unrecognized or unsupported Binary IR opcode: 0x9 at offset 16");
  opcode9[16] = 0x1f;
  EXPECT_EQ(formatError(opcode9), "Unrecognized or unsupported Binary IR opcode: 0x1f at offset 16");
  auto badUtf8 = header(1, 40);
  badUtf8.resize(40, 0);
  badUtf8[16] = 1;
  badUtf8[16 + 12] = 1;
  badUtf8[32] = 0xC3;  // a lead byte with no continuation
  EXPECT_EQ(formatError(badUtf8), "Invalid UTF-8 in Binary IR text at offset 32");
}

TEST_F(BinaryIrTest, LengthsInsideTheIrAreCheckedAgainstTheBytes) {
  document->writeNode(message({"first"}));
  document->writeNode(message({"second"}));
  auto ir = write();
  // The header claims far more than there is: only what the bytes hold renders.
  binary_ir::write32(ir.data() + 12, 1u << 30);
  binary_ir::write32(ir.data() + 8, 1000);
  EXPECT_EQ(BinaryAnsiEncoder::encode(ir.data(), ir.size(), 80), "firstsecond\n");
  // A text record whose length passes the end stops the rendering there.
  binary_ir::write32(ir.data() + 16 + 24 + 12, 1000);
  EXPECT_EQ(BinaryAnsiEncoder::encode(ir.data(), ir.size(), 80), "first\n");
  // So does a cut buffer, and a map whose entries claim more bytes than remain.
  EXPECT_EQ(BinaryAnsiEncoder::encode(ir.data(), 16 + 24 + 8, 80), "first\n");
  // A buffer that ends inside a record's padding: the record renders, nothing past the end is read.
  EXPECT_EQ(BinaryAnsiEncoder::encode(ir.data(), 16 + 21, 80), "first\n");
  auto map = header(1, 40);
  map.resize(40, 0);
  map[16] = 8;
  binary_ir::write32(map.data() + 16 + 8, 3);
  binary_ir::write16(map.data() + 32 + 2, 1);
  binary_ir::write32(map.data() + 32 + 4, 5000);
  EXPECT_EQ(BinaryAnsiEncoder::encode(map.data(), map.size(), 80), "");
}

TEST(BinaryAnsiEncoderTest, ReservedTableRecords) {
  auto ir = header(0, 0);
  auto put = [&ir](std::vector<uint8_t> record) { ir.insert(ir.end(), record.begin(), record.end()); };
  put({15, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 4, 0, 0, 0, 0, 0});  // table of widths 3 and 4
  put({17, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  put({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 'a', 0, 0, 0, 0, 0, 0, 0});
  put({18, 0, 0, 0, 0, 0, 0, 0});
  put({17, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  put({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 'b', 0, 0, 0, 0, 0, 0, 0});
  put({18, 0, 0, 0, 0, 0, 0, 0});
  put({22, 0, 0, 0, 0, 0, 0, 0});
  put({19, 0, 0, 0, 0, 0, 0, 0});
  put({16, 0, 0, 0, 0, 0, 0, 0});
  binary_ir::write32(ir.data() + 8, 10);
  binary_ir::write32(ir.data() + 12, static_cast<uint32_t>(ir.size()));
  EXPECT_EQ(BinaryAnsiEncoder::encode(ir.data(), ir.size(), 80), "a    b     \n");
}

// The libFuzzer target runs only under `./dev fuzz`; this runs its harness over its seeds and mutations of them.
TEST(BinaryIrFuzzHarnessTest, SeedsAndMutationsGiveTextOrFormatErrors) {
  const auto seeds = fuzz::binaryIrSeeds();
  ASSERT_EQ(seeds.size(), 4u);
  for (const auto& input : fuzzing::generatedInputs(seeds, 1500, 256)) {
    fuzz::runBinaryIrInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
  }
  for (const auto& seed : seeds) {
    const std::string text = BinaryAnsiEncoder::encode(reinterpret_cast<const uint8_t*>(seed.data()) + 1,
                                                       seed.size() - 1, static_cast<uint8_t>(seed[0]));
    EXPECT_FALSE(text.empty());
  }
}

}  // namespace
}  // namespace direra::vexa
