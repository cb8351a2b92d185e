// A box store in a temporary directory with both settings boxes open, installed as the settings store's boxes
// for the length of a test, and a fake clock and loop.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "lib/model/settings/settings_boxes.h"
#include "lib/model/settings/settings_core.h"
#include "platform/boxstore/box_store.h"
#include "test/support/fake_async.h"

namespace direra::testing {

class SettingsBoxesFixture {
 public:
  SettingsBoxesFixture() {
    static int counter = 0;
    _dir = std::filesystem::temp_directory_path() /
           ("direra_settings_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(_dir);
    store.init(_dir);
    std::array<uint8_t, 32> key{};
    for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(i * 7 + 3);  // this test's own key
    openSettingsBoxes(store, key);
    _previous = InstalledSettingsBoxSource::set(std::make_shared<BoxStoreSettingsBoxes>(store));
    clearAllSettingsCaches();
  }
  ~SettingsBoxesFixture() {
    InstalledSettingsBoxSource::set(_previous);
    clearAllSettingsCaches();
    store.closeAll();
    std::filesystem::remove_all(_dir);
  }
  std::shared_ptr<boxstore::Box> plain() { return store.box(kSettingsBoxName); }
  std::shared_ptr<boxstore::Box> secure() { return store.box(kSecureSettingsBoxName); }

  rt::testing::FakeAsync fa;
  boxstore::BoxStore store;

 private:
  std::filesystem::path _dir;
  std::shared_ptr<SettingsBoxSource> _previous;
};

}  // namespace direra::testing
