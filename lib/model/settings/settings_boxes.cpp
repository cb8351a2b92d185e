#include "lib/model/settings/settings_boxes.h"

#include "platform/boxstore/box_store.h"
#include "platform/boxstore/cipher.h"

namespace direra {

std::shared_ptr<boxstore::Box> BoxStoreSettingsBoxes::openBox(std::string_view name) const {
  if (!_store.isInitialized() || !_store.isBoxOpen(name)) return nullptr;
  auto box = _store.box(name);
  return box && box->isOpen() ? box : nullptr;
}

bool BoxStoreSettingsBoxes::storeInitialized() const { return _store.isInitialized(); }

void openSettingsBoxes(boxstore::BoxStore& store, const std::array<uint8_t, 32>& secureKey) {
  if (!store.isBoxOpen(kSettingsBoxName)) store.openBox(kSettingsBoxName);
  if (!store.isBoxOpen(kSecureSettingsBoxName)) {
    store.openBox(kSecureSettingsBoxName, {.cipher = std::make_shared<boxstore::AesCipher>(secureKey)});
  }
}

}  // namespace direra
