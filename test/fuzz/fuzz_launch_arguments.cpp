// libFuzzer target: arbitrary launch arguments read as the parser promises.
//   ./dev fuzz && ./build-fuzz/test/fuzz/fuzz_launch_arguments -max_total_time=60
#include "test/fuzz/launch_arguments_harness.h"
#include "test/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return host::fuzz::runLaunchArgumentsInput(data, size);
}
