// Registered emoji assets a test sets at will, installed while the scope lives.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "lib/util/emoji/emoji_catalogue.h"

namespace direra::testing {

class FakeRegisteredEmojiAssets final : public RegisteredEmojiAssets {
 public:
  std::optional<std::string> assetPathFor(std::string_view key) override {
    auto it = paths.find(std::string(key));
    if (it == paths.end()) return std::nullopt;
    return it->second;
  }
  std::map<std::string, std::string> paths;  // asset id or emoji text → asset path
};

class ScopedRegisteredEmojiAssets {
 public:
  ScopedRegisteredEmojiAssets() : _previous(InstalledRegisteredEmojiAssets::set(assets)) {}
  ~ScopedRegisteredEmojiAssets() { InstalledRegisteredEmojiAssets::set(_previous); }
  ScopedRegisteredEmojiAssets(const ScopedRegisteredEmojiAssets&) = delete;
  ScopedRegisteredEmojiAssets& operator=(const ScopedRegisteredEmojiAssets&) = delete;

  const std::shared_ptr<FakeRegisteredEmojiAssets> assets = std::make_shared<FakeRegisteredEmojiAssets>();

 private:
  std::shared_ptr<RegisteredEmojiAssets> _previous;
};

}  // namespace direra::testing
