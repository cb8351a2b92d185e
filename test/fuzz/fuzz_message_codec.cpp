// libFuzzer target: a host message decodes or fails cleanly, and what decodes re-encodes stably.
//   ./dev fuzz && ./build-fuzz/test/fuzz/fuzz_message_codec -max_total_time=60
#include "test/fuzz/codec_harness.h"
#include "test/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return host::fuzz::runCodecInput(data, size);
}
