#include "platform/os/path_provider.h"

#include <mutex>
#include <system_error>

namespace os {

namespace {
std::mutex gMutex;
std::shared_ptr<PathProvider>& slot() {
  static std::shared_ptr<PathProvider> provider = std::make_shared<NullPathProvider>();
  return provider;
}
}  // namespace

std::filesystem::path NullPathProvider::documentsDirectory() {
  throw NoAppDirectoryError("the platform gives no documents directory");
}

std::filesystem::path NullPathProvider::temporaryDirectory() {
  throw NoAppDirectoryError("the platform gives no temporary directory");
}

std::filesystem::path DirectoryPathProvider::ensure(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir)) {
    throw NoAppDirectoryError("cannot create the app folder " + dir.string() + ": " + ec.message());
  }
  return dir;
}

std::shared_ptr<PathProvider> pathProvider() {
  std::lock_guard lock(gMutex);
  return slot();
}

std::shared_ptr<PathProvider> setPathProvider(std::shared_ptr<PathProvider> provider) {
  if (!provider) provider = std::make_shared<NullPathProvider>();
  std::lock_guard lock(gMutex);
  std::swap(slot(), provider);
  return provider;
}

}  // namespace os
