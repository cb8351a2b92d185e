#include "platform/boxstore/errors.h"

#include <cstring>

#include "platform/boxstore/box_types.h"

namespace boxstore {

BoxNotFoundError::BoxNotFoundError(const std::string& boxName)
    : BoxStoreError("Box not found: \"" + boxName + "\" is not open"),
      _boxName(boxName) {}

FileSystemError::FileSystemError(const std::string& operation, const std::filesystem::path& path, int osError)
    : BoxStoreError("FileSystemError: " + operation + " failed, path = '" + path.string() +
                    "' (OS Error: " + std::strerror(osError) + ", errno = " + std::to_string(osError) + ")"),
      _path(path),
      _osError(osError) {}

bool defaultCompactionRule(size_t liveEntries, size_t deadEntries) {
  return deadEntries >= 64 && deadEntries * 2 >= liveEntries;
}

}  // namespace boxstore
