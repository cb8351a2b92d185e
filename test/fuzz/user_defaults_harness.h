// Feeds arbitrary bytes to the user-defaults store as a suite's file. Whatever the file holds, the store opens
// (a bad file is kept aside with its bytes), every getter answers, and the next write works and keeps every
// value that was read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/os/user_defaults.h"
#include "test/fuzz/fuzz_check.h"

namespace os::fuzz {

inline int runUserDefaultsInput(const std::filesystem::path& dir, const uint8_t* data, size_t size) {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto file = dir / "suite.json";
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(file, std::ios::binary) << bytes;

  std::filesystem::path keptAside;
  auto store = UserDefaults::open(file, [&](const UserDefaultsProblem& p) {
    if (!p.keptAsidePath.empty()) keptAside = p.keptAsidePath;
  });
  const auto status = store->loadStatus();
  fuzzing::check(status == UserDefaults::LoadStatus::ok || status == UserDefaults::LoadStatus::corrupt,
                 "a file that exists is neither read nor corrupt");
  if (status == UserDefaults::LoadStatus::corrupt) {
    std::ifstream in(keptAside, std::ios::binary);
    fuzzing::check(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) == bytes,
                   "the kept-aside copy differs from the file");
  }
  const auto keys = store->keys();
  for (const auto& key : keys) {
    (void)store->getBool(key);
    (void)store->getInt(key);
    (void)store->getDouble(key);
    (void)store->getString(key);
    (void)store->getStringList(key);
  }
  fuzzing::check(store->setInt("fuzz.written", 1), "the write after loading failed");
  store.reset();

  auto reopened = UserDefaults::open(file);
  fuzzing::check(reopened->loadStatus() == UserDefaults::LoadStatus::ok, "the written file does not read back");
  fuzzing::check(reopened->getInt("fuzz.written") == 1, "the written value is lost");
  for (const auto& key : keys) fuzzing::check(reopened->contains(key), "a value read before the write is lost");
  return 0;
}

}  // namespace os::fuzz
