// A scratch app container for one test: a fresh folder under the system's temporary folder, installed as the
// platform's path provider while the scope lives and deleted afterwards.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/os/path_provider.h"

namespace direra::testing {

class ScopedTempPathProvider {
 public:
  ScopedTempPathProvider() {
    std::string pattern = (std::filesystem::temp_directory_path() / "direra-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root = pattern;
    provider = std::make_shared<os::DirectoryPathProvider>(root);
    _previous = os::setPathProvider(provider);
  }
  ~ScopedTempPathProvider() {
    os::setPathProvider(_previous);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  ScopedTempPathProvider(const ScopedTempPathProvider&) = delete;
  ScopedTempPathProvider& operator=(const ScopedTempPathProvider&) = delete;

  std::filesystem::path documents() { return provider->documentsDirectory(); }
  std::filesystem::path temporary() { return provider->temporaryDirectory(); }

  std::filesystem::path root;
  std::shared_ptr<os::DirectoryPathProvider> provider;

 private:
  std::shared_ptr<os::PathProvider> _previous;
};

}  // namespace direra::testing
