#include <gtest/gtest.h>

#include "test/fuzz/environment_file_harness.h"

namespace direra {
namespace {

// The libFuzzer target runs only under `./dev fuzz`; this runs its harness over generated inputs on every
// test run: random text, and valid files and value lists with bytes changed, cut or repeated.
TEST(EnvironmentFileFuzzHarnessTest, AnyTextReadsAndQuotedValuesReadBack) {
  using namespace std::string_literals;
  const auto dir = fuzzing::makeTempDir("environment-file-fuzz");
  const std::vector<std::string> valid = {
      "\0\xEF\xBB\xBF# comment\nexport API_HOST=localhost:8080\nKEY=\"a \\\"q\\\" \\n v\" # note\nS='raw $x'\nBAD\n"s,
      "\x01plain\0with \"quotes\" and \\ back\0new\nline\0 spaced \0#hash\0"s,
  };
  for (const auto& input : fuzzing::generatedInputs(valid, 300, 2)) {
    EXPECT_NO_THROW(fuzz::runEnvironmentFileInput(dir, fuzzing::bytesOf(input), input.size()));
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace direra
