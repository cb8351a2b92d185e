#include <gtest/gtest.h>

#include "test/fuzz/queue_file_harness.h"

namespace direra {
namespace {

// The libFuzzer target runs only under `./dev fuzz`; this runs its harness over generated inputs on every
// test run: random bytes, and valid queue files with bytes changed, cut or repeated.
TEST(QueueFileFuzzHarnessTest, AnyFileGivesEntriesOrIsSetAsideWhole) {
  const auto dir = fuzzing::makeTempDir("queue-file-fuzz");
  const std::vector<std::string> valid = {
      R"({"version":1,"entries":[{"id":"a1","typeName":"giveStar","jsonBody":"{\"star\":1}",)"
      R"("createdAt":"2024-01-15T12:00:00.000Z"},{"id":"x"}]})",
      R"({"version":1,"entries":[{"id":"b","typeName":"t","jsonBody":"",)"
      R"("createdAt":"-002024-12-31T23:59:59.999999Z"}]})",
      R"({"entries":[)" + std::string(600, '[') + std::string(600, ']') + "]}",
  };
  auto inputs = fuzzing::generatedInputs(valid, 300);
  inputs.insert(inputs.end(), valid.begin(), valid.end());
  for (const auto& input : inputs) {
    EXPECT_NO_THROW(fuzz::runQueueFileInput(dir / "q", fuzzing::bytesOf(input), input.size()));
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace direra
