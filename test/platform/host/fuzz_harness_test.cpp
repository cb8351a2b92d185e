#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "test/fuzz/codec_harness.h"
#include "test/fuzz/launch_arguments_harness.h"

namespace host {
namespace {

std::string bytesText(const Bytes& b) { return std::string(b.begin(), b.end()); }

// The libFuzzer targets run only under `./dev fuzz`; these run their harnesses over generated inputs on every
// test run: random bytes, and valid inputs with bytes changed, cut or repeated.
TEST(HostFuzzHarnessTest, CodecInputsDecodeOrFailAndReencodeStably) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EncodableMap map;
  map[EncodableValue(1.5)] = EncodableValue("a");
  map[EncodableValue("k")] = EncodableList{EncodableValue(int64_t{1}), EncodableValue(nan), EncodableValue()};
  map[EncodableValue(int32_t{7})] = EncodableValue(std::vector<double>{0.5, nan});
  std::vector<std::string> valid = {
      bytesText(encodeMessage(EncodableValue(map))),
      bytesText(encodeMessage(
          EncodableList{EncodableValue(std::vector<float>{1.5f}), CustomValue(129, EncodableValue("s"))})),
      bytesText(encodeMessage(EncodableValue(std::string(300, 'x')))),
  };
  // Maps whose keys are doubles that do not compare (NaN): the codec must still re-encode them stably.
  for (double key : {nan, 0.0, -0.0}) {
    EncodableMap odd;
    odd[EncodableValue(key)] = EncodableValue(int64_t{1});
    odd[EncodableValue(2.0)] = EncodableValue(int64_t{2});
    odd[EncodableValue(std::vector<double>{key})] = EncodableValue(int64_t{3});
    valid.push_back(bytesText(encodeMessage(EncodableValue(odd))));
  }
  auto inputs = fuzzing::generatedInputs(valid, 400);
  inputs.insert(inputs.end(), valid.begin(), valid.end());
  for (const auto& input : inputs) {
    EXPECT_NO_THROW(fuzz::runCodecInput(fuzzing::bytesOf(input), input.size()));
  }
}

TEST(HostFuzzHarnessTest, LaunchArgumentsReadAsPromised) {
  using namespace std::string_literals;
  const std::vector<std::string> valid = {"--test-mode\0key=value\0-x=1\0=y\0a=b=c\0key=again"s,
                                          "k=\0k=v\0--test-mode="s};
  for (const auto& input : fuzzing::generatedInputs(valid, 400)) {
    EXPECT_NO_THROW(fuzz::runLaunchArgumentsInput(fuzzing::bytesOf(input), input.size()));
  }
}

}  // namespace
}  // namespace host
