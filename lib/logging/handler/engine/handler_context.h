// The byte buffer one entry's output is encoded into: a 64 KiB array written in place, and past it a growable
// overflow that takes over all later writes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace direra::vexa {

class HandlerContext {
 public:
  static constexpr size_t kBufferSize = 65536;

  HandlerContext();

  void add(std::span<const uint8_t> bytes);
  void add(std::string_view bytes) {
    add(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  }
  void addByte(uint8_t byte);
  // The UTF-8 bytes of a text. ASCII is copied byte by byte; anything else goes through add, from the same
  // position, so an abandoned fast copy leaves no bytes behind.
  void writeString(std::string_view utf8);

  size_t length() const { return _overflow ? _overflow->size() : _position; }
  size_t position() const { return _position; }
  bool hasOverflow() const { return _overflow.has_value(); }

  // All bytes held, and the context emptied. The span is valid only until the next write into (or the next
  // takeBytes or reset of) this context: it points into the context's own storage, copying nothing.
  std::span<const uint8_t> takeBytes();
  // Empties the context and drops the overflow.
  void reset();
  // The held bytes as text.
  std::string toString() const;

 private:
  void overflow();

  std::unique_ptr<uint8_t[]> _buffer;
  size_t _position = 0;
  std::optional<std::vector<uint8_t>> _overflow;
  std::vector<uint8_t> _taken;  // what the last takeBytes handed out of the overflow
};

}  // namespace direra::vexa
