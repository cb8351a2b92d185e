#include "lib/data/hive/hive_box_files.h"

#include <system_error>

#include "lib/util/random_id.h"
#include "lib/util/text_helpers.h"

namespace direra {

namespace {

struct Files {
  std::shared_ptr<boxstore::BoxStore> store = std::make_shared<boxstore::BoxStore>();
  std::optional<std::filesystem::path> directory;
};

Files& files() {
  static Files f;
  return f;
}

}  // namespace

std::shared_ptr<boxstore::BoxStore> hiveBoxStore() { return files().store; }

std::shared_ptr<boxstore::BoxStore> replaceHiveBoxStore(std::shared_ptr<boxstore::BoxStore> store) {
  auto previous = std::move(files().store);
  files().store = store ? std::move(store) : std::make_shared<boxstore::BoxStore>();
  files().directory.reset();
  return previous;
}

std::optional<std::filesystem::path> hiveBoxDirectory() { return files().directory; }

void setHiveBoxDirectory(std::optional<std::filesystem::path> directory) { files().directory = std::move(directory); }

std::filesystem::path hiveBoxSiblingPath(const std::string& name, const std::string& ending) {
  return *files().directory / (asciiLowerCase(name) + ending);
}

std::optional<std::filesystem::path> hiveBoxFilePath(const std::string& name) {
  if (!files().directory) return std::nullopt;
  return hiveBoxSiblingPath(name, ".hive");
}

std::optional<int64_t> hiveBoxFileBytes(const std::string& name) {
  auto path = hiveBoxFilePath(name);
  if (!path) return std::nullopt;
  std::error_code ec;
  auto size = std::filesystem::file_size(*path, ec);
  if (ec) return -1;
  return static_cast<int64_t>(size);
}

const std::string& launchId() {
  static const std::string id = generateUuidV4();
  return id;
}

}  // namespace direra
