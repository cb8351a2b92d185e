// libFuzzer target: arbitrary environment files read without a crash; quoted values read back.
//   ./dev fuzz && ./build-fuzz/test/fuzz/fuzz_environment_file -max_total_time=60
#include "test/fuzz/environment_file_harness.h"
#include "test/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto dir = fuzzing::makeTempDir("fuzz-environment-file");
  return direra::fuzz::runEnvironmentFileInput(dir, data, size);
}
