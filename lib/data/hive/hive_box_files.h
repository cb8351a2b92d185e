// Where the box files live: the process's box store, its directory once prepared, a box's files and their sizes,
// and the launch id that names set-aside files and tags every box report.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/boxstore/box.h"
#include "platform/boxstore/box_store.h"

namespace direra {

using BoxHandle = std::shared_ptr<boxstore::BoxBase>;

// The store itself (one per process; tests swap it).
std::shared_ptr<boxstore::BoxStore> hiveBoxStore();
// Puts `store` in place (a fresh store for null), forgets the directory and returns the previous store.
std::shared_ptr<boxstore::BoxStore> replaceHiveBoxStore(std::shared_ptr<boxstore::BoxStore> store);

// The box directory; none before preparation.
std::optional<std::filesystem::path> hiveBoxDirectory();
void setHiveBoxDirectory(std::optional<std::filesystem::path> directory);
// The ".hive" file of a box; none before preparation.
std::optional<std::filesystem::path> hiveBoxFilePath(const std::string& name);
// Its size in bytes, -1 when missing; none before preparation.
std::optional<int64_t> hiveBoxFileBytes(const std::string& name);
// A file beside the box's own, named after the box (lowercased) with `ending`. Only after preparation.
std::filesystem::path hiveBoxSiblingPath(const std::string& name, const std::string& ending);

// A version-4 uuid, the same for the whole process: every box report carries it as "launch_id".
const std::string& launchId();

}  // namespace direra
