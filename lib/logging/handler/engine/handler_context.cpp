#include "lib/logging/handler/engine/handler_context.h"

#include <cstring>

namespace direra::vexa {

HandlerContext::HandlerContext() : _buffer(new uint8_t[kBufferSize]) {}

void HandlerContext::overflow() {
  _overflow.emplace();
  _overflow->reserve(kBufferSize * 2);
  _overflow->assign(_buffer.get(), _buffer.get() + _position);
  _position = 0;
}

void HandlerContext::add(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return;
  if (!_overflow) {
    if (_position + bytes.size() <= kBufferSize) {
      std::memcpy(_buffer.get() + _position, bytes.data(), bytes.size());
      _position += bytes.size();
      return;
    }
    overflow();
  }
  _overflow->insert(_overflow->end(), bytes.begin(), bytes.end());
}

void HandlerContext::addByte(uint8_t byte) {
  if (!_overflow) {
    if (_position < kBufferSize) {
      _buffer[_position++] = byte;
      return;
    }
    overflow();
  }
  _overflow->push_back(byte);
}

void HandlerContext::writeString(std::string_view utf8) {
  if (utf8.empty()) return;
  if (!_overflow && _position + utf8.size() <= kBufferSize) {
    uint8_t* out = _buffer.get() + _position;
    size_t i = 0;
    for (; i < utf8.size(); ++i) {
      const auto c = static_cast<uint8_t>(utf8[i]);
      if (c > 127) break;
      out[i] = c;
    }
    if (i == utf8.size()) {
      _position += i;
      return;
    }
  }
  add(utf8);
}

std::span<const uint8_t> HandlerContext::takeBytes() {
  if (!_overflow) {
    std::span<const uint8_t> view(_buffer.get(), _position);
    _position = 0;
    return view;
  }
  _taken = std::move(*_overflow);
  _overflow.reset();
  _position = 0;
  return _taken;
}

void HandlerContext::reset() {
  _position = 0;
  _overflow.reset();
  _taken.clear();
}

std::string HandlerContext::toString() const {
  if (_overflow) return std::string(_overflow->begin(), _overflow->end());
  return std::string(reinterpret_cast<const char*>(_buffer.get()), _position);
}

}  // namespace direra::vexa
