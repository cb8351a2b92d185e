#include "lib/logging/handler/document/binary_ir.h"

#include <cstring>

#include "lib/logging/handler/engine/arena.h"
#include "platform/foundation/utf16.h"

namespace direra::vexa {
namespace binary_ir {
uint32_t kindCode(const std::optional<std::string>& kind) {
  if (!kind) return 0;
  if (*kind == "structured_header") return 1;
  if (*kind == "structured_separator") return 2;
  if (*kind == "structured_message") return 3;
  if (*kind == "hierarchy_trace") return 4;
  return 0;
}
}  // namespace binary_ir

namespace {
using namespace binary_ir;

uint32_t styleCode(const std::optional<LogStyle>& style) { return style ? style->bitmask() : 0; }

// The single byte of a fill character. An empty one fills with spaces.
uint8_t fillByte(std::string_view fillChar) {
  if (fillChar.empty()) return ' ';
  const auto [codePoint, length] = foundation::decodeUtf8At(fillChar, 0);
  if (length != fillChar.size() || codePoint >= 256) {
    throw BinaryIRUnsupported("Fill character does not fit the binary IR: " + std::string(fillChar));
  }
  return static_cast<uint8_t>(codePoint);
}

uint8_t widthByte(int width) {
  if (width < 0 || width >= 256) {
    throw BinaryIRUnsupported("Width does not fit the binary IR: " + std::to_string(width));
  }
  return static_cast<uint8_t>(width);
}

std::string valueText(const nlohmann::ordered_json& value) {
  if (value.is_string()) return value.get<std::string>();
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
}  // namespace

uint8_t* BinaryIRWriter::allocate(size_t size) {
  uint8_t* p = _document.arena().allocateNative(size, _document);
  std::memset(p, 0, align8(size));
  return p;
}

void BinaryIRWriter::start() {
  _document.arena().resetNative(_document);
  _recordCount = 0;
  uint8_t* header = allocate(kHeaderSize);
  write32(header, kMagic);
  write16(header + 4, kVersion);
  write16(header + 6, 0);
  _started = true;
}

void BinaryIRWriter::writeDocumentMetadata(const DocumentMetadata& metadata) {
  if (metadata.empty()) return;
  uint8_t* record = allocate(16);
  record[0] = documentMetadata;
  write32(record + 8, static_cast<uint32_t>(metadata.size()));
  ++_recordCount;
  for (const auto& entry : metadata) writeEntry(entry.key, DocumentMetadata::valueText(entry.value));
}

void BinaryIRWriter::writeEntry(std::string_view key, std::string_view value) {
  if (key.size() > 0xFFFF) throw BinaryIRUnsupported("Key too long for the binary IR");
  uint8_t* p = allocate(8 + key.size() + value.size());
  write16(p + 2, static_cast<uint16_t>(key.size()));
  write32(p + 4, static_cast<uint32_t>(value.size()));
  std::memcpy(p + 8, key.data(), key.size());
  std::memcpy(p + 8 + key.size(), value.data(), value.size());
}

void BinaryIRWriter::writeEntries(const nlohmann::ordered_json& map) {
  if (!map.is_object()) return;
  for (auto it = map.begin(); it != map.end(); ++it) writeEntry(it.key(), valueText(it.value()));
}

void BinaryIRWriter::writeText(std::string_view text, const std::optional<LogStyle>& style, int tags) {
  uint8_t* p = allocate(16 + text.size());
  p[0] = binary_ir::text;
  write32(p + 4, static_cast<uint32_t>(tags));
  write32(p + 8, styleCode(style));
  write32(p + 12, static_cast<uint32_t>(text.size()));
  std::memcpy(p + 16, text.data(), text.size());
  ++_recordCount;
}

void BinaryIRWriter::writeNewline() {
  allocate(8)[0] = newline;
  ++_recordCount;
}

void BinaryIRWriter::writeMap(const nlohmann::ordered_json& map, int tags) {
  uint8_t* p = allocate(16);
  p[0] = binary_ir::map;
  write32(p + 4, static_cast<uint32_t>(tags));
  write32(p + 8, static_cast<uint32_t>(map.is_object() ? map.size() : 0));
  ++_recordCount;
  writeEntries(map);
}

void BinaryIRWriter::writeFiller(std::string_view fillChar, const std::optional<LogStyle>& style, int tags) {
  const uint8_t c = fillByte(fillChar);
  uint8_t* p = allocate(16);
  p[0] = filler;
  p[1] = c;
  write32(p + 4, static_cast<uint32_t>(tags));
  write32(p + 8, styleCode(style));
  ++_recordCount;
}

void BinaryIRWriter::writeIndentStart(std::string_view indent, int tags) {
  uint8_t* p = allocate(16 + indent.size());
  p[0] = indentStart;
  write32(p + 4, static_cast<uint32_t>(tags));
  write32(p + 12, static_cast<uint32_t>(indent.size()));
  std::memcpy(p + 16, indent.data(), indent.size());
  ++_recordCount;
}

void BinaryIRWriter::writeIndentEnd() {
  allocate(8)[0] = indentEnd;
  ++_recordCount;
}

void BinaryIRWriter::writeBoxStart(BoxBorderStyle border, const std::optional<LogStyle>& style, int tags) {
  uint8_t* p = allocate(16);
  p[0] = boxStart;
  p[1] = static_cast<uint8_t>(border);
  write32(p + 4, static_cast<uint32_t>(tags));
  write32(p + 8, styleCode(style));
  ++_recordCount;
}

void BinaryIRWriter::writeBoxEnd() {
  allocate(8)[0] = boxEnd;
  ++_recordCount;
}

void BinaryIRWriter::writeLayoutRowStart(std::string_view fillChar, const std::optional<LogStyle>& style, int tags) {
  const uint8_t c = fillByte(fillChar);
  uint8_t* p = allocate(16);
  p[0] = rowStart;
  p[1] = c;
  write32(p + 4, static_cast<uint32_t>(tags));
  write32(p + 8, styleCode(style));
  ++_recordCount;
}

void BinaryIRWriter::writeLayoutRowEnd() {
  allocate(8)[0] = rowEnd;
  ++_recordCount;
}

void BinaryIRWriter::writeDecoratedStart(const StyledTextList& leading, const std::optional<std::string>& kind,
                                         int leadingWidth, const DecoratedOptions& options) {
  static const StyledTextList kNone;
  const StyledTextList& trailing = options.trailing ? *options.trailing : kNone;
  const uint8_t lw = widthByte(leadingWidth);
  const uint8_t tw = widthByte(options.trailingWidth);
  uint8_t* p = allocate(24);
  p[0] = decoratedStart;
  p[1] = lw;
  p[2] = tw;
  p[3] = (options.repeatLeading ? 1 : 0) | (options.repeatTrailing ? 2 : 0) | (options.alignTrailing ? 4 : 0);
  write32(p + 4, static_cast<uint32_t>(options.tags));
  write32(p + 8, kindCode(kind));
  write32(p + 12, static_cast<uint32_t>(leading.size()));
  write32(p + 16, static_cast<uint32_t>(trailing.size()));
  ++_recordCount;
  for (const auto& run : leading) writeText(run.text, run.style, run.tags);
  for (const auto& run : trailing) writeText(run.text, run.style, run.tags);
}

void BinaryIRWriter::writeDecoratedEnd() {
  allocate(8)[0] = decoratedEnd;
  ++_recordCount;
}

void BinaryIRWriter::writeNode(const LogNode& node) {
  if (node.isContent()) {
    for (const auto& segment : static_cast<const ContentNode&>(node).segments) {
      writeText(segment.text, segment.style, segment.tags);
    }
    return;
  }
  auto children = [this](const LayoutNode& layout, const LogNode* skip = nullptr) {
    for (const auto& child : layout.children) {
      if (child && !(skip && child->equals(*skip))) writeNode(*child);
    }
  };
  switch (node.nodeKind()) {
    case LogNodeKind::row: {
      const auto& row = static_cast<const RowNode&>(node);
      const FillerNode* fill = nullptr;
      for (const auto& child : row.children) {
        if ((fill = nodeAs<FillerNode>(child.get()))) break;
      }
      if (fill) writeLayoutRowStart(fill->fillChar, fill->style, fill->tags);
      children(row, fill);
      if (fill) {
        writeLayoutRowEnd();
      } else {
        writeNewline();
      }
      return;
    }
    case LogNodeKind::paragraph:
      children(static_cast<const LayoutNode&>(node));
      writeNewline();
      return;
    case LogNodeKind::decorated: {
      const auto& d = static_cast<const DecoratedNode&>(node);
      static const StyledTextList kNone;
      writeDecoratedStart(d.leading ? *d.leading : kNone, d.kind, d.leadingWidth,
                          DecoratedOptions{.tags = d.tags,
                                           .repeatLeading = d.repeatLeading,
                                           .repeatTrailing = d.repeatTrailing,
                                           .alignTrailing = d.alignTrailing,
                                           .trailing = d.trailing ? &*d.trailing : nullptr,
                                           .trailingWidth = d.trailingWidth});
      children(d);
      writeDecoratedEnd();
      return;
    }
    case LogNodeKind::indentation: {
      const auto& indentation = static_cast<const IndentationNode&>(node);
      writeIndentStart(indentation.indent, indentation.tags);
      children(indentation);
      writeIndentEnd();
      return;
    }
    case LogNodeKind::box: {
      const auto& box = static_cast<const BoxNode&>(node);
      writeBoxStart(box.border, box.style, box.tags);
      children(box);
      writeBoxEnd();
      return;
    }
    case LogNodeKind::map: {
      const auto& map = static_cast<const MapNode&>(node);
      writeMap(map.data, map.tags);
      return;
    }
    case LogNodeKind::filler: {
      const auto& f = static_cast<const FillerNode&>(node);
      writeFiller(f.fillChar, f.style, f.tags);
      return;
    }
    default:
      return;
  }
}

std::span<const uint8_t> BinaryIRWriter::write(ArenaDocument& document) {
  start();
  writeDocumentMetadata(document.metadata);
  for (const auto& node : document.nodes) {
    if (node) writeNode(*node);
  }
  return finalize();
}

std::span<const uint8_t> BinaryIRWriter::finalize() {
  NativeBuffer* buffer = _document.currentBuffer;
  if (!_started || !buffer) throw BinaryIRStateError("BinaryIRWriter not started");
  write32(buffer->address + 8, _recordCount);
  write32(buffer->address + 12, static_cast<uint32_t>(buffer->used));
  _started = false;
  return {buffer->address, buffer->used};
}

void BinaryIRWriter::reset() {
  _started = false;
  _recordCount = 0;
}

}  // namespace direra::vexa
