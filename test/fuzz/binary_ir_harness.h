// Feeds arbitrary bytes to the binary IR renderer: the first byte is the width, the rest the IR. The result must
// be UTF-8 text or one of the renderer's format errors. Shared by the libFuzzer target and a unit test; the seeds
// are the writer's output for a few documents.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lib/logging/core/log_theme.h"
#include "lib/logging/handler/document/binary_ansi_encoder.h"
#include "lib/logging/handler/document/binary_ir.h"
#include "lib/logging/handler/engine/arena.h"
#include "platform/foundation/utf16.h"
#include "test/fuzz/fuzz_check.h"

namespace direra::vexa::fuzz {

inline int runBinaryIrInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int width = data[0];
  // A copy of exactly the bytes given, so that a read past them is caught by the address sanitizer.
  std::vector<uint8_t> ir(data + 1, data + size);
  try {
    const std::string text = BinaryAnsiEncoder::encode(ir.data(), ir.size(), width);
    fuzzing::check(foundation::isValidUtf8(text), "rendered text is not UTF-8");
    fuzzing::check(text.empty() || text.back() == '\n' || text.ends_with("\x1b[0m"), "last line not ended");
  } catch (const BinaryIRFormatError&) {
  }
  return 0;
}

// The writer's output for a few documents, each prefixed with a width byte.
inline std::vector<std::string> binaryIrSeeds() {
  Arena arena;
  std::vector<std::string> seeds;
  auto add = [&](int width, auto build) {
    auto document = arena.checkoutArenaDocument();
    build(*document);
    const auto ir = document->writer().write(*document);
    seeds.push_back(std::string(1, static_cast<char>(width)) + std::string(ir.begin(), ir.end()));
    releaseRecursive(std::unique_ptr<LogDocument>(std::move(document)), arena);
  };
  auto text = [](std::string t, int tags = LogTag::message, std::optional<LogStyle> style = std::nullopt) {
    return StyledText{std::move(t), tags, style};
  };
  add(80, [&](ArenaDocument& d) {
    auto m = arena.checkoutMessage();
    m->segments = {text("hello "), text("red", LogTag::message, LogStyle{.color = LogColor::red, .bold = true})};
    d.writeNode(std::move(m));
  });
  add(20, [&](ArenaDocument& d) {
    auto box = arena.checkoutBox();
    auto p = arena.checkoutParagraph();
    auto m = arena.checkoutMessage();
    m->segments = {text("a long message that wraps inside the box\twith a tab")};
    p->children.push_back(std::move(m));
    box->children.push_back(std::move(p));
    d.writeNode(std::move(box));
  });
  add(40, [&](ArenaDocument& d) {
    d.metadata.set("vexa.theme", LegacyDarkTheme::instance());
    d.startDecorated({text("____", LogTag::header)}, "structured_header", 4, arena);
    auto row = arena.checkoutRow();
    auto h = arena.checkoutHeader();
    h->segments = {text("[INFO]", LogTag::header | LogTag::level), text(" [app]", LogTag::header)};
    auto f = arena.checkoutFiller();
    f->fillChar = "_";
    row->children.push_back(std::move(h));
    row->children.push_back(std::move(f));
    d.writeNode(std::move(row));
    d.endDecorated();
    d.startDecorated({text("----|")}, "structured_message", 5, arena);
    auto indent = arena.checkoutIndentation();
    auto m = arena.checkoutMessage();
    m->segments = {text("message 中文 👍🏽 file:///tmp/vexa/x.src:1")};
    indent->children.push_back(std::move(m));
    d.writeNode(std::move(indent));
    d.endDecorated();
    d.metadataBlock(nlohmann::ordered_json{{"k", 5}, {"s", "text"}}, arena);
  });
  add(12, [&](ArenaDocument& d) {
    auto decorated = arena.checkoutDecorated();
    decorated->leading = StyledTextList{text("a narrow header", LogTag::header)};
    decorated->trailing = StyledTextList{text("|")};
    decorated->leadingWidth = 4;
    decorated->trailingWidth = 1;
    decorated->kind = "hierarchy_trace";
    auto m = arena.checkoutMessage();
    m->segments = {text("x\ny", LogTag::noWrap), text("hidden", LogTag::terminalHidden)};
    decorated->children.push_back(std::move(m));
    d.writeNode(std::move(decorated));
  });
  return seeds;
}

}  // namespace direra::vexa::fuzz
