// The platform's preferences store (texts, integers and booleans by key that survive restarts): the
// standard user-defaults suite of the app.
#pragma once

#include <memory>

#include "lib/util/installed.h"
#include "platform/os/user_defaults.h"
#include "platform/runtime/future.h"

namespace direra {

class PreferencesStore {
 public:
  virtual ~PreferencesStore() = default;
  // The store; the same instance on every call once obtained.
  virtual rt::Future<std::shared_ptr<os::UserDefaults>> getInstance() = 0;
};

// No store is configured: obtaining it fails, and the failure reaches the caller.
class NullPreferencesStore final : public PreferencesStore {
 public:
  rt::Future<std::shared_ptr<os::UserDefaults>> getInstance() override {
    return rt::Future<std::shared_ptr<os::UserDefaults>>::error(rt::StateError("no preferences store is configured"));
  }
};

using InstalledPreferencesStore = Installed<PreferencesStore, NullPreferencesStore>;

inline rt::Future<std::shared_ptr<os::UserDefaults>> sharedPreferences() {
  return InstalledPreferencesStore::get()->getInstance();
}

}  // namespace direra
