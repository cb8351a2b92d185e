// The box store: one directory of box files, the registered type adapters, and the boxes open in this process.
// Box names are case-insensitive: a box's files are its lower-case name with ".hive" (data) and ".lock" (locked
// while the box is open, so no second process opens it; the file itself stays after close, as removing it would
// let two processes lock two different files).
//
//   boxstore::BoxStore store;
//   store.init(documents / "boxes");
//   store.registerAdapter(std::make_shared<BulletAdapter>());
//   auto bullets = store.openBox("bullet");
//   bullets->put(bullet->uuid, bullet);
//   auto secure = store.openBox("secureSettings", {.cipher = std::make_shared<boxstore::AesCipher>(key)});
//
// Like the boxes, the store belongs to the loop thread and is synchronous.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/boxstore/binary_io.h"
#include "platform/boxstore/box.h"
#include "platform/boxstore/box_types.h"
#include "platform/boxstore/cipher.h"
#include "platform/boxstore/errors.h"
#include "platform/boxstore/type_adapter.h"
#include "platform/boxstore/value.h"

namespace boxstore {

namespace detail {
struct StoreState {
  std::filesystem::path directory;
  std::map<std::string, std::shared_ptr<BoxBase>> open;
  void forget(const BoxBase* box);
};
}  // namespace detail

class BoxStore {
 public:
  BoxStore();
  // Closes every box still open.
  ~BoxStore();
  BoxStore(const BoxStore&) = delete;
  BoxStore& operator=(const BoxStore&) = delete;

  // Sets the directory of the box files, creating it when missing. Boxes already open stay where they are.
  void init(const std::filesystem::path& directory);
  bool isInitialized() const { return !_state->directory.empty(); }
  const std::filesystem::path& directory() const { return _state->directory; }

  void registerAdapter(std::shared_ptr<const AnyTypeAdapter> adapter);
  bool isAdapterRegistered(int typeId) const { return _registry->isRegistered(typeId); }
  const TypeRegistry& registry() const { return *_registry; }

  // Opens the box, or returns it when it is open already. Throws BoxStoreError when the store is not initialised
  // or the box is open in the other kind (regular / lazy); BoxLockedError, EncryptionError, FileSystemError and
  // the errors of a value that does not decode, all without changing the file.
  std::shared_ptr<Box> openBox(std::string_view name, const OpenOptions& options = {});
  std::shared_ptr<LazyBox> openLazyBox(std::string_view name, const OpenOptions& options = {});

  bool isBoxOpen(std::string_view name) const;
  // The open box; BoxNotFoundError when it is not open (or open in the other kind).
  std::shared_ptr<Box> box(std::string_view name) const;
  std::shared_ptr<LazyBox> lazyBox(std::string_view name) const;
  std::vector<std::shared_ptr<BoxBase>> openBoxes() const;

  // The data file of a box, whether it exists or not.
  std::filesystem::path boxPath(std::string_view name) const;
  bool boxExists(std::string_view name) const;
  // Closes the box when open, then removes its files (data, lock, copies of damaged files). Throws
  // BoxLockedError when another process has it open.
  void deleteBoxFromDisk(std::string_view name);
  // The same for every box in the directory.
  void deleteFromDisk();
  void closeAll();

  // The lower-case form used for files. Throws BoxStoreError for an empty name or one that is not a plain file
  // name ("/", NUL, "." or "..").
  static std::string normalizeName(std::string_view name);

 private:
  template <class B>
  std::shared_ptr<B> open(std::string_view name, const OpenOptions& options);
  void requireInitialized() const;

  std::shared_ptr<detail::StoreState> _state;
  std::shared_ptr<TypeRegistry> _registry;
};

}  // namespace boxstore
