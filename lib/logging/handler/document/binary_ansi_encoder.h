// Renders the binary IR of one entry (binary_ir.h) into terminal text with SGR escapes, in one pass over the
// records, keeping only the open boxes, indents, decorations, tables and rows. Every line ends with "\n".
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace direra::vexa {

// The IR is malformed: wrong magic, a total length below the header, an unknown opcode, or text that is not
// UTF-8. Records that claim more bytes than there are stop the rendering instead (what came before is kept).
class BinaryIRFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class BinaryAnsiEncoder {
 public:
  // Reads at most `byteCount` bytes from `address`, and no further than the header's total length.
  static std::string encode(const uint8_t* address, size_t byteCount, int width);
  static std::string encode(std::span<const uint8_t> ir, int width) { return encode(ir.data(), ir.size(), width); }
};

}  // namespace direra::vexa
