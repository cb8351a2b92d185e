// libFuzzer target: any document database file opens or fails clearly, and an open store takes a write.
//   ./dev fuzz && ./build-fuzz/test/fuzz/fuzz_document_store -max_total_time=60
#include "test/fuzz/document_store_harness.h"
#include "test/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto dir = fuzzing::makeTempDir("fuzz-document-store");
  return cloud::fuzz::runDocumentStoreInput(dir / "store", data, size);
}
