// Where the settings store finds its two boxes, "settings" and "secureSettings". The data layer opens and closes
// them; the settings store only asks whether one is open and uses it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "lib/util/installed.h"
#include "platform/boxstore/box.h"

namespace boxstore {
class BoxStore;
}

namespace direra {

inline constexpr std::string_view kSettingsBoxName = "settings";
inline constexpr std::string_view kSecureSettingsBoxName = "secureSettings";

class SettingsBoxSource {
 public:
  virtual ~SettingsBoxSource() = default;
  // The open box of that name; null when it is not open.
  virtual std::shared_ptr<boxstore::Box> openBox(std::string_view name) const = 0;
  // Whether the key-value store has been initialised (nothing is reported about unreadable settings before).
  virtual bool storeInitialized() const = 0;
};

class NoSettingsBoxes final : public SettingsBoxSource {
 public:
  std::shared_ptr<boxstore::Box> openBox(std::string_view) const override { return nullptr; }
  bool storeInitialized() const override { return false; }
};

using InstalledSettingsBoxSource = Installed<SettingsBoxSource, NoSettingsBoxes>;

// The boxes of one box store. The store must outlive this source.
class BoxStoreSettingsBoxes final : public SettingsBoxSource {
 public:
  explicit BoxStoreSettingsBoxes(boxstore::BoxStore& store) : _store(store) {}
  std::shared_ptr<boxstore::Box> openBox(std::string_view name) const override;
  bool storeInitialized() const override;

 private:
  boxstore::BoxStore& _store;
};

// Opens both settings boxes in `store`; "secureSettings" is encrypted with `secureKey`, which is a secret of the
// machine (created at set-up, read from the configuration), never a constant of the code.
void openSettingsBoxes(boxstore::BoxStore& store, const std::array<uint8_t, 32>& secureKey);

}  // namespace direra
