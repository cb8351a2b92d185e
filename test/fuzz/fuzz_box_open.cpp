// libFuzzer target: arbitrary bytes opened as a box must give a box or a clear error, never a crash.
//   ./dev fuzz && ./build-fuzz/test/fuzz/fuzz_box_open -max_total_time=60
#include "test/fuzz/box_open_harness.h"
#include "test/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto dir = fuzzing::makeTempDir("fuzz-box-open");
  return boxstore::fuzz::runBoxOpenInput(dir, data, size);
}
