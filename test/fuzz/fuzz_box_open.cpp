// libFuzzer target: arbitrary bytes opened as a box must give a box or a clear error, never a crash.
//   ./dev fuzz && ./build-fuzz/test/fuzz/fuzz_box_open -max_total_time=60
#include <stdlib.h>

#include "test/fuzz/box_open_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-box-open-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) abort();
    return std::filesystem::path(pattern);
  }();
  return boxstore::fuzz::runBoxOpenInput(dir, data, size);
}
