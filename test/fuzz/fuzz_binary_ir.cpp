// libFuzzer target: arbitrary bytes rendered as binary IR must give text or a format error, never a read outside
// the buffer. An empty corpus folder given first is filled with the writer's output for a few documents:
//   ./dev fuzz && mkdir -p /tmp/ir && ./build-fuzz/test/fuzz/fuzz_binary_ir /tmp/ir -max_total_time=60
#include <filesystem>
#include <fstream>

#include "test/fuzz/binary_ir_harness.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  for (int i = 1; i < *argc; ++i) {
    const std::filesystem::path corpus = (*argv)[i];
    if ((*argv)[i][0] == '-' || !std::filesystem::is_directory(corpus)) continue;
    if (!std::filesystem::is_empty(corpus)) break;
    int n = 0;
    for (const auto& seed : direra::vexa::fuzz::binaryIrSeeds()) {
      std::ofstream(corpus / ("seed-" + std::to_string(n++)), std::ios::binary) << seed;
    }
    break;
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return direra::vexa::fuzz::runBinaryIrInput(data, size);
}
