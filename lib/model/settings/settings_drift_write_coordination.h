// The settings side of the SQL mirror: the hooks every settings save and delete calls at fixed points (journal
// entry, served values, takeover of a failed box write, in-flight bookkeeping, the mirror write). Until the SQL
// mirror of the settings boxes is built, the null coordination below changes nothing for the caller.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "lib/util/installed.h"
#include "platform/boxstore/value.h"
#include "platform/runtime/future.h"

namespace direra {

// The storage names never mirrored to SQL: the key-value half of the backfill nonce pairs.
inline constexpr std::string_view kDriftBoxBackfillNoncesStorageName = "driftBoxBackfillNonces";
inline bool isSettingKeptOffDrift(std::string_view storageName) {
  return storageName == kDriftBoxBackfillNoncesStorageName;
}

struct SettingWriteStart {
  std::function<void()> revert;          // puts a served value back; a no-op when nothing is served
  std::optional<int64_t> journalToken;   // absent when no journal entry was opened
  rt::Future<void> write;                // the box write, started
};

class SettingsDriftWriteCoordination {
 public:
  virtual ~SettingsDriftWriteCoordination() = default;
  // A pending early stale mark to wait for before writing, or none.
  virtual std::optional<rt::Future<void>> driftStaleMarkBeforeEarlyWrite(std::string_view box, std::string_view key) = 0;
  // Calls `start` exactly once to start the box write.
  virtual SettingWriteStart beginAndStartSettingWrite(std::string_view box, std::string_view key,
                                                      std::function<rt::Future<void>()> start, bool isDelete,
                                                      const boxstore::Value& value) = 0;
  // True when the box write finished, false when SQL took the failed write over; else the write's error.
  virtual rt::Future<bool> awaitSettingHiveWrite(std::string box, std::string key, rt::Future<void> write, bool isDelete,
                                                 boxstore::Value value, std::function<void()> revert,
                                                 std::optional<int64_t> token) = 0;
  virtual void afterHiveSettingWrite(std::string_view box, std::string_view key) = 0;
  // Whether the write reached SQL.
  virtual rt::Future<bool> mirrorSettingWrite(std::string box, std::string key, boxstore::Value value, bool isDelete,
                                              std::optional<int64_t> token) = 0;
  // While a box is served from SQL: the served raw value of a key (an inner none when the served map lacks it);
  // none when the box is not served or the key is kept off SQL.
  virtual std::optional<std::optional<boxstore::Value>> servedValue(std::string_view box, std::string_view key) = 0;
};

class NullSettingsDriftWriteCoordination final : public SettingsDriftWriteCoordination {
 public:
  std::optional<rt::Future<void>> driftStaleMarkBeforeEarlyWrite(std::string_view, std::string_view) override {
    return std::nullopt;
  }
  SettingWriteStart beginAndStartSettingWrite(std::string_view, std::string_view, std::function<rt::Future<void>()> start,
                                              bool, const boxstore::Value&) override {
    return SettingWriteStart{[] {}, std::nullopt, start()};
  }
  rt::Future<bool> awaitSettingHiveWrite(std::string, std::string, rt::Future<void> write, bool, boxstore::Value,
                                         std::function<void()>, std::optional<int64_t>) override {
    return write.then([] { return true; });
  }
  void afterHiveSettingWrite(std::string_view, std::string_view) override {}
  rt::Future<bool> mirrorSettingWrite(std::string, std::string, boxstore::Value, bool, std::optional<int64_t>) override {
    return rt::Future<bool>::value(false);
  }
  std::optional<std::optional<boxstore::Value>> servedValue(std::string_view, std::string_view) override {
    return std::nullopt;
  }
};

using InstalledSettingsDriftWriteCoordination =
    Installed<SettingsDriftWriteCoordination, NullSettingsDriftWriteCoordination>;

}  // namespace direra
