// libFuzzer target: any user-defaults file opens, and the next write works.
//   ./dev fuzz && ./build-fuzz/test/fuzz/fuzz_user_defaults -max_total_time=60
#include "test/fuzz/user_defaults_harness.h"
#include "test/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto dir = fuzzing::makeTempDir("fuzz-user-defaults");
  return os::fuzz::runUserDefaultsInput(dir / "suite", data, size);
}
