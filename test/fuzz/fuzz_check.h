// What the fuzz harnesses share: a broken property throws, so the fuzz target stops on it (an uncaught
// exception aborts) and the unit test that runs the harness reports it as a failure.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzing {

// A fresh folder under the system's temporary folder, for a target that needs files.
inline std::filesystem::path makeTempDir(const std::string& name) {
  std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) abort();
  return pattern;
}

class PropertyBroken : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

inline void check(bool holds, const std::string& what) {
  if (!holds) throw PropertyBroken(what);
}

// The parts of `bytes` between NUL bytes (one empty part for empty bytes).
inline std::vector<std::string> splitAtNul(std::string_view bytes) {
  std::vector<std::string> parts(1);
  for (char c : bytes) {
    if (c == '\0') {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

// Inputs for running a harness in the unit tests, the same for a seed: `count` of random bytes (first byte
// cycling through `modes`), then `count` of the `valid` inputs with bytes changed, cut short or repeated.
inline std::vector<std::string> generatedInputs(const std::vector<std::string>& valid, int count, int modes = 1,
                                                uint32_t seed = 7) {
  std::mt19937 rng(seed);
  auto byte = [&] { return static_cast<char>(rng() & 0xff); };
  std::vector<std::string> inputs;
  for (int i = 0; i < count; ++i) {
    std::string input(1 + rng() % 300, '\0');
    for (auto& c : input) c = byte();
    input[0] = static_cast<char>(i % modes);
    inputs.push_back(std::move(input));
  }
  for (int i = 0; !valid.empty() && i < count; ++i) {
    std::string input = valid[static_cast<size_t>(i) % valid.size()];
    if (input.size() < 2) continue;
    switch (rng() % 3) {
      case 0:
        for (int f = 0, flips = 1 + static_cast<int>(rng() % 4); f < flips; ++f) {
          input[1 + rng() % (input.size() - 1)] = byte();
        }
        break;
      case 1:
        input.resize(1 + rng() % (input.size() - 1));
        break;
      default: {
        size_t from = 1 + rng() % (input.size() - 1);
        input.insert(from, input.substr(from, 1 + rng() % 16));
      }
    }
    inputs.push_back(std::move(input));
  }
  return inputs;
}

inline const uint8_t* bytesOf(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

}  // namespace fuzzing
