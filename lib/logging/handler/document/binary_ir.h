// The binary intermediate form of one log entry, written into the arena's native memory so that the console fast
// path renders it in one pass (binary_ansi_encoder.h). Little-endian, every record 8-byte aligned:
//   header (16): magic 0x56455841 ("VEXA"), version 2, flags 0, record count, total length;
//   records: byte 0 the opcode (BinaryIROp), sizes and fields as the writer below lays them out.
// It lives for one entry and is never stored or sent.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lib/logging/core/log_style.h"
#include "lib/logging/handler/document/log_document.h"
#include "lib/logging/handler/document/styled_text.h"

namespace direra::vexa {

namespace binary_ir {
inline constexpr uint32_t kMagic = 0x56455841;
inline constexpr uint16_t kVersion = 2;
inline constexpr size_t kHeaderSize = 16;

enum Op : uint8_t {
  text = 1,
  newline = 2,
  boxStart = 3,
  boxEnd = 4,
  indentStart = 5,
  indentEnd = 6,
  filler = 7,
  map = 8,
  decoratedStart = 11,
  decoratedEnd = 12,
  documentMetadata = 13,
  // 14 to 19, 21 and 22: alignment and table records, never written, accepted by the renderer.
  align = 14,
  tableStart = 15,
  tableEnd = 16,
  cellStart = 17,
  cellEnd = 18,
  reserved19 = 19,
  tableRowEnd = 21,
  lineBreak = 22,
  rowStart = 23,
  rowEnd = 24,
};

// The decorated kinds as stored: 1 to 4 for the known ones, 0 for any other or none.
uint32_t kindCode(const std::optional<std::string>& kind);

inline uint32_t read32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t read16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline void write32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}
inline void write16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline constexpr size_t align8(size_t n) { return (n + 7) & ~size_t{7}; }
}  // namespace binary_ir

// A value the format cannot hold (a width or fill character of 256 or more). The engine renders such an entry
// through its standard path instead.
class BinaryIRUnsupported : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A state error of the writer ("BinaryIRWriter not started").
class BinaryIRStateError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Writes one document's IR into its native buffers. Every write allocates through the arena, which may move the
// bytes, so no address is kept across writes: the header is reached through the current buffer's start.
class BinaryIRWriter {
 public:
  explicit BinaryIRWriter(ArenaDocument& document) : _document(document) {}

  // Discards earlier IR and writes the header.
  void start();
  // Nothing for empty metadata.
  void writeDocumentMetadata(const DocumentMetadata& metadata);
  void writeText(std::string_view text, const std::optional<LogStyle>& style, int tags);
  void writeNewline();
  void writeMap(const nlohmann::ordered_json& map, int tags);
  void writeFiller(std::string_view fillChar, const std::optional<LogStyle>& style, int tags);
  void writeIndentStart(std::string_view indent, int tags);
  void writeIndentEnd();
  void writeBoxStart(BoxBorderStyle border, const std::optional<LogStyle>& style, int tags);
  void writeBoxEnd();
  void writeLayoutRowStart(std::string_view fillChar, const std::optional<LogStyle>& style, int tags);
  void writeLayoutRowEnd();

  struct DecoratedOptions {
    int tags = 0;
    bool repeatLeading = false;
    bool repeatTrailing = false;
    bool alignTrailing = false;
    const StyledTextList* trailing = nullptr;
    int trailingWidth = 0;
  };
  // The decorated start record, then one text record per leading run and per trailing run.
  void writeDecoratedStart(const StyledTextList& leading, const std::optional<std::string>& kind, int leadingWidth,
                           const DecoratedOptions& options);
  void writeDecoratedStart(const StyledTextList& leading, const std::optional<std::string>& kind, int leadingWidth) {
    writeDecoratedStart(leading, kind, leadingWidth, DecoratedOptions{});
  }
  void writeDecoratedEnd();
  // The records of a node and its subtree.
  void writeNode(const LogNode& node);

  // start, the metadata, every top-level node, finalize.
  std::span<const uint8_t> write(ArenaDocument& document);
  // Fills in the record count and total length. The bytes stay valid until the document is released or its
  // writer starts again. Throws BinaryIRStateError when not started or when no buffer is held.
  std::span<const uint8_t> finalize();
  void reset();

  bool started() const { return _started; }
  uint32_t recordCount() const { return _recordCount; }

 private:
  uint8_t* allocate(size_t size);
  void writeEntries(const nlohmann::ordered_json& map);
  void writeEntry(std::string_view key, std::string_view value);

  ArenaDocument& _document;
  uint32_t _recordCount = 0;
  bool _started = false;
};

}  // namespace direra::vexa
