// The settings side of the SQL mirror for a test: serves chosen boxes from a map, records every hook call, and
// can take failed box writes over (as a write-primary box would).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/model/settings/settings_drift_write_coordination.h"

namespace direra::testing {

class FakeSettingsDriftWriteCoordination final : public SettingsDriftWriteCoordination {
 public:
  std::optional<rt::Future<void>> driftStaleMarkBeforeEarlyWrite(std::string_view, std::string_view) override {
    return pendingMark;
  }
  SettingWriteStart beginAndStartSettingWrite(std::string_view box, std::string_view key,
                                              std::function<rt::Future<void>()> start, bool isDelete,
                                              const boxstore::Value& value) override {
    calls.push_back("begin " + std::string(key));
    auto it = served.find(std::string(box));
    if (it != served.end() && !isSettingKeptOffDrift(key)) {
      if (isDelete) {
        it->second.erase(std::string(key));
      } else {
        it->second[std::string(key)] = value;
      }
    }
    return SettingWriteStart{[] {}, nextToken++, start()};
  }
  rt::Future<bool> awaitSettingHiveWrite(std::string, std::string key, rt::Future<void> write, bool, boxstore::Value,
                                         std::function<void()>, std::optional<int64_t>) override {
    calls.push_back("await " + key);
    bool takeOver = takeFailedWritesOver;
    try {
      co_await write;
      co_return true;
    } catch (...) {
      if (!takeOver) throw;
    }
    co_return false;
  }
  void afterHiveSettingWrite(std::string_view, std::string_view key) override {
    calls.push_back("after " + std::string(key));
  }
  rt::Future<bool> mirrorSettingWrite(std::string, std::string key, boxstore::Value, bool,
                                      std::optional<int64_t>) override {
    calls.push_back("mirror " + key);
    return rt::Future<bool>::value(true);
  }
  std::optional<std::optional<boxstore::Value>> servedValue(std::string_view box, std::string_view key) override {
    auto it = served.find(std::string(box));
    if (it == served.end() || isSettingKeptOffDrift(key)) return std::nullopt;
    auto v = it->second.find(std::string(key));
    if (v == it->second.end()) return std::optional<boxstore::Value>();
    return std::optional<boxstore::Value>(v->second);
  }

  std::map<std::string, std::map<std::string, boxstore::Value>> served;  // box → storage name → stored value
  std::optional<rt::Future<void>> pendingMark;
  bool takeFailedWritesOver = false;
  std::vector<std::string> calls;
  int64_t nextToken = 1;
};

class ScopedFakeSettingsDriftWriteCoordination {
 public:
  ScopedFakeSettingsDriftWriteCoordination() : _previous(InstalledSettingsDriftWriteCoordination::set(fake)) {}
  ~ScopedFakeSettingsDriftWriteCoordination() { InstalledSettingsDriftWriteCoordination::set(_previous); }
  ScopedFakeSettingsDriftWriteCoordination(const ScopedFakeSettingsDriftWriteCoordination&) = delete;
  ScopedFakeSettingsDriftWriteCoordination& operator=(const ScopedFakeSettingsDriftWriteCoordination&) = delete;
  FakeSettingsDriftWriteCoordination* operator->() { return fake.get(); }

  std::shared_ptr<FakeSettingsDriftWriteCoordination> fake = std::make_shared<FakeSettingsDriftWriteCoordination>();

 private:
  std::shared_ptr<SettingsDriftWriteCoordination> _previous;
};

}  // namespace direra::testing
