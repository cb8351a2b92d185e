// libFuzzer target: arbitrary bytes replayed as an encrypted box give a box or a clear error.
//   ./dev fuzz && ./build-fuzz/test/fuzz/fuzz_box_replay_encrypted -max_total_time=60
#include "test/fuzz/box_open_harness.h"
#include "test/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto dir = fuzzing::makeTempDir("fuzz-box-encrypted");
  return boxstore::fuzz::runEncryptedBoxInput(dir, data, size);
}
