// libFuzzer target: the remote-command queue's file reads or is set aside whole.
//   ./dev fuzz && ./build-fuzz/test/fuzz/fuzz_queue_file -max_total_time=60
#include "test/fuzz/queue_file_harness.h"
#include "test/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto dir = fuzzing::makeTempDir("fuzz-queue-file");
  return direra::fuzz::runQueueFileInput(dir, data, size);
}
