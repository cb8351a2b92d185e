// Feeds arbitrary text to the environment-file reader. The first byte picks the use of the rest:
//   even: the rest is the file, read from text and from disk, which must agree;
//   odd:  the rest, split at NUL bytes, is a list of values written as double-quoted lines, which must read
//         back as written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "lib/config/app_config.h"
#include "test/fuzz/fuzz_check.h"

namespace direra::fuzz {

inline std::string quotedForEnvironmentFile(const std::string& value) {
  std::string out = "\"";
  for (char c : value) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out + "\"";
}

inline int runEnvironmentFileInput(const std::filesystem::path& dir, const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) {
    auto fromText = EnvironmentConfig::parse(rest);
    size_t lines = 1;
    for (char c : rest) lines += c == '\n';
    for (const auto& p : fromText.problems()) {
      fuzzing::check(p.line >= 1 && static_cast<size_t>(p.line) <= lines, "a problem on a line the file lacks");
    }
    const auto file = dir / "fuzz.env";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << rest;
    auto fromDisk = EnvironmentConfig::fromFile(file);
    fuzzing::check(fromDisk.size() == fromText.size() && fromDisk.problems().size() == fromText.problems().size(),
                   "the file on disk reads unlike its text");
    return 0;
  }
  const auto values = fuzzing::splitAtNul(rest);
  std::string text;
  for (size_t i = 0; i < values.size(); ++i) {
    text += "KEY_" + std::to_string(i) + "=" + quotedForEnvironmentFile(values[i]) + "\n";
  }
  auto config = EnvironmentConfig::parse(text);
  fuzzing::check(config.problems().empty(), "a well-quoted value gave a problem");
  for (size_t i = 0; i < values.size(); ++i) {
    auto read = config.get("KEY_" + std::to_string(i));
    fuzzing::check(values[i].empty() ? !read : read == values[i], "value " + std::to_string(i) + " reads back changed");
  }
  return 0;
}

}  // namespace direra::fuzz
