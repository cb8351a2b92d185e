// Feeds arbitrary bytes to the host message codec: a message decodes to a value or fails with CodecError, and
// a decoded value encodes to bytes that decode and encode to the same bytes again.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/host/message_codec.h"
#include "test/fuzz/fuzz_check.h"

namespace host::fuzz {

inline int runCodecInput(const uint8_t* data, size_t size) {
  EncodableValue value;
  try {
    value = decodeMessage(Bytes(data, data + size));
  } catch (const CodecError&) {
    return 0;
  }
  // The input may pad with any bytes or spell a size the long way; what the codec writes is canonical.
  Bytes once = encodeMessage(value);
  EncodableValue again;
  try {
    again = decodeMessage(once);
  } catch (const CodecError& e) {
    fuzzing::check(false, std::string("the codec cannot read what it wrote: ") + e.what());
  }
  fuzzing::check(encodeMessage(again) == once, "decode, encode, decode changed the bytes");
  return 0;
}

}  // namespace host::fuzz
