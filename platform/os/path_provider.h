// Where the OS lets the app keep files: its documents folder (kept, backed up) and its temporary folder
// (may be cleared by the system). The desktop host decides the root; tests point it at a scratch folder.
#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>

namespace os {

class NoAppDirectoryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PathProvider {
 public:
  virtual ~PathProvider() = default;
  // Existing folders (created on first use). Throw NoAppDirectoryError when the platform gives none.
  virtual std::filesystem::path documentsDirectory() = 0;
  virtual std::filesystem::path temporaryDirectory() = 0;
};

// No folders were given: every request fails.
class NullPathProvider final : public PathProvider {
 public:
  std::filesystem::path documentsDirectory() override;
  std::filesystem::path temporaryDirectory() override;
};

// "<root>/Documents" and "<root>/tmp", the layout of the phone's app container.
class DirectoryPathProvider final : public PathProvider {
 public:
  explicit DirectoryPathProvider(std::filesystem::path root) : _root(std::move(root)) {}
  std::filesystem::path documentsDirectory() override { return ensure(_root / "Documents"); }
  std::filesystem::path temporaryDirectory() override { return ensure(_root / "tmp"); }
  const std::filesystem::path& root() const { return _root; }

 private:
  static std::filesystem::path ensure(const std::filesystem::path& dir);
  std::filesystem::path _root;
};

// The process-wide provider (NullPathProvider until the host sets one). Safe from any thread.
std::shared_ptr<PathProvider> pathProvider();
// Installs `provider` (null restores the null provider); returns the one it replaced.
std::shared_ptr<PathProvider> setPathProvider(std::shared_ptr<PathProvider> provider);

}  // namespace os
