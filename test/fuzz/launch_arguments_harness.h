// Feeds arbitrary arguments (the input split at NUL bytes) to the launch-argument parser and checks what it
// reads against the rules it promises: "--test-mode" anywhere sets test mode, and each "key=value" argument
// (key not empty, not starting with "-") is a value, the last one winning.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/host/launch_arguments.h"
#include "test/fuzz/fuzz_check.h"

namespace host::fuzz {

inline int runLaunchArgumentsInput(const uint8_t* data, size_t size) {
  const auto args = fuzzing::splitAtNul(std::string_view(reinterpret_cast<const char*>(data), size));
  LaunchArguments parsed = parseLaunchArguments(args);
  bool testMode = false;
  std::map<std::string, std::string> expected;
  for (const auto& arg : args) {
    if (arg == "--test-mode") testMode = true;
    auto eq = arg.find('=');
    if (arg != "--test-mode" && eq != std::string::npos && eq > 0 && arg[0] != '-') {
      expected[arg.substr(0, eq)] = arg.substr(eq + 1);
    }
  }
  fuzzing::check(parsed.testMode == testMode, "test mode");
  fuzzing::check(parsed.values.size() == expected.size(), "the number of values");
  for (const auto& [key, value] : expected) fuzzing::check(parsed.value(key) == value, "the value of " + key);
  return 0;
}

}  // namespace host::fuzz
