#include <gtest/gtest.h>

#include "test/fuzz/document_store_harness.h"

namespace cloud {
namespace {

// The libFuzzer target runs only under `./dev fuzz`; this runs its harness over generated inputs on every
// test run: random files, and rows made of valid and broken documents with bytes changed, cut or repeated.
TEST(DocumentStoreFuzzHarnessTest, AnyFileOrRowsOpenOrFailClearlyAndAnOpenStoreTakesAWrite) {
  using namespace std::string_literals;
  const auto dir = fuzzing::makeTempDir("document-store-fuzz");
  const std::vector<std::string> valid = {
      "\x01pets\0p1\0{\"name\":\"Kiwi\",\"n\":1}\0pets\0p2\0[1,2]\0c\0bad id!\0{}\0c\0d\0{\"a\":tru"s,
      "\x01" "c\0deep\0"s + std::string(600, '[') + std::string(600, ']'),
      "\x00SQLite format 3\x00\x10\x00\x01\x01"s + std::string(80, '\0'),
  };
  for (const auto& input : fuzzing::generatedInputs(valid, 40, 2)) {
    EXPECT_NO_THROW(fuzz::runDocumentStoreInput(dir / "store", fuzzing::bytesOf(input), input.size()));
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace cloud
