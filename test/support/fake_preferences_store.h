// A preferences store for a test: a real user-defaults suite in a scratch folder, installed as the app's
// preferences store while the object lives. Obtaining it can be made to fail.
#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "lib/data/sql/neighbours/preferences_store.h"
#include "platform/os/user_defaults.h"

namespace direra::testing {

class FakePreferencesStore final : public PreferencesStore {
 public:
  explicit FakePreferencesStore(std::shared_ptr<os::UserDefaults> defaults) : _defaults(std::move(defaults)) {}
  rt::Future<std::shared_ptr<os::UserDefaults>> getInstance() override {
    ++obtained;
    if (_failure) return rt::Future<std::shared_ptr<os::UserDefaults>>::error(_failure);
    return rt::Future<std::shared_ptr<os::UserDefaults>>::value(_defaults);
  }
  void failWith(std::exception_ptr failure) { _failure = std::move(failure); }
  std::atomic<int> obtained{0};

 private:
  std::shared_ptr<os::UserDefaults> _defaults;
  std::exception_ptr _failure;
};

class ScopedFakePreferences {
 public:
  ScopedFakePreferences() {
    _dir = std::filesystem::temp_directory_path() /
           ("direra-prefs-" + std::to_string(std::random_device{}()) + "-" + std::to_string(++counter()));
    std::filesystem::create_directories(_dir);
    defaults = os::UserDefaults::suite(_dir, os::UserDefaults::standardSuiteName);
    store = std::make_shared<FakePreferencesStore>(defaults);
    _previous = InstalledPreferencesStore::set(store);
  }
  ~ScopedFakePreferences() {
    InstalledPreferencesStore::set(_previous);
    store.reset();
    defaults.reset();
    std::error_code ec;
    std::filesystem::remove_all(_dir, ec);
  }
  ScopedFakePreferences(const ScopedFakePreferences&) = delete;
  ScopedFakePreferences& operator=(const ScopedFakePreferences&) = delete;

  std::shared_ptr<os::UserDefaults> defaults;
  std::shared_ptr<FakePreferencesStore> store;

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  std::filesystem::path _dir;
  std::shared_ptr<PreferencesStore> _previous;
};

}  // namespace direra::testing
