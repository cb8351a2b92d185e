#include <gtest/gtest.h>

#include "test/fuzz/user_defaults_harness.h"

namespace os {
namespace {

// The libFuzzer target runs only under `./dev fuzz`; this runs its harness over generated inputs on every
// test run: random bytes, and valid suite files with bytes changed, cut or repeated.
TEST(UserDefaultsFuzzHarnessTest, AnyFileOpensAndTheNextWriteWorks) {
  const auto dir = fuzzing::makeTempDir("user-defaults-fuzz");
  const std::vector<std::string> valid = {
      R"({"flag": true, "n": 5, "d": 0.1, "s": "t", "list": ["a", "b"], "nested": {"a": [1, {"b": null}]}})",
      R"({"big": 18446744073709551615, "neg": -9223372036854775808, "e": 1e308, "u": "\u00e9\ud83d\udc26"})",
      "{\"deep\": " + std::string(600, '[') + std::string(600, ']') + "}",
  };
  auto inputs = fuzzing::generatedInputs(valid, 150);
  inputs.insert(inputs.end(), valid.begin(), valid.end());
  for (const auto& input : inputs) {
    EXPECT_NO_THROW(fuzz::runUserDefaultsInput(dir / "suite", fuzzing::bytesOf(input), input.size()));
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace os
