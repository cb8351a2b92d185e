// The box initializer: where the box files live, which boxes exist and in which order they open (some lazily),
// which are open now, the open barrier, recovery and reports of boxes that fail to open or lose bytes, reopens,
// writes in flight, flushes and the wipe of every box.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "lib/data/hive/hive_rebuild.h"
#include "lib/data/marlune/neighbours/hive_box_access.h"
#include "lib/server/event_log/server_event_log.h"
#include "platform/boxstore/box.h"
#include "platform/boxstore/box_store.h"
#include "platform/foundation/change_notifier.h"
#include "platform/runtime/duration.h"
#include "platform/runtime/future.h"

namespace direra {

class HiveInitializationException : public std::runtime_error {
 public:
  explicit HiveInitializationException(const std::string& message)
      : std::runtime_error("HiveInitializationException: " + message) {}
};

struct HiveBoxTruncation {
  std::string boxName;
  int64_t bytesAfter = 0;
  int64_t bytesBefore = 0;
  bool isLazy = false;
  bool isSecure = false;
  bool operator==(const HiveBoxTruncation&) const = default;
};

struct HiveBoxOpenProgress {
  int finished = 0;
  int total = 0;
  bool operator==(const HiveBoxOpenProgress&) const = default;
};

using BoxHandle = std::shared_ptr<boxstore::BoxBase>;

struct HiveBoxEntry {
  bool isRebuildable = true;
  std::string name;
  // Opens the box (lazily when asked and allowed); null when it could not be opened.
  std::function<rt::Future<BoxHandle>(bool lazy)> open;
};

class HiveOpenBoxLogger {
 public:
  void checkHiveBox(const std::string& name);
  std::vector<std::string> closedBoxes;
};

// Where the box store's directory sits, and the store itself (one per process; tests swap it).
std::shared_ptr<boxstore::BoxStore> hiveBoxStore();
std::shared_ptr<boxstore::BoxStore> setHiveBoxStoreForTesting(std::shared_ptr<boxstore::BoxStore> store);
// The box directory; none before preparation.
std::optional<std::filesystem::path> hiveBoxDirectory();
// The ".hive" file of a box; none before preparation.
std::optional<std::filesystem::path> hiveBoxFilePath(const std::string& name);
// Its size in bytes, -1 when missing; none before preparation.
std::optional<int64_t> hiveBoxFileBytes(const std::string& name);
std::filesystem::path hiveBoxSiblingPath(const std::string& name, const std::string& ending);

// A version-4 uuid, the same for the whole process: every box report carries it as "launch_id".
const std::string& launchId();
// Set when the damaged "tag" box was moved aside and recreated empty in this process.
bool hiveTagBoxWasDeleted();
void setHiveTagBoxWasDeletedForTesting(bool value);

// Run after each successful open pass.
std::vector<std::function<void()>>& hiveBoxesOpenedListeners();
ui::ValueNotifier<std::optional<HiveBoxOpenProgress>>& hiveBoxOpenProgress();
// 10 seconds: box reports wait this long after an open pass.
rt::Duration hiveReportDelay();

// Every launch-time box store error, prepare and open, goes through these two; both complete normally.
rt::Future<void> prepareDireraAppHive(std::optional<std::string> extraPath = std::nullopt);
rt::Future<void> openDireraAppHiveBoxes(std::set<std::string> lazyBoxNames);
bool direraAppHivePrepared();

class HiveInitializer : public std::enable_shared_from_this<HiveInitializer> {
 public:
  static std::shared_ptr<HiveInitializer> instance();
  // A fresh initializer with "settings" and "secureSettings" registered; rebuild state forgotten.
  static void reset();

  // Refuses a second preparation after a successful open pass.
  void prepareHive(std::optional<std::string> extraPath);
  void registerHiveBox(const std::string& name);
  void registerLazyHiveBox(const std::string& name);
  void registerSecureHiveBox();
  void deleteRetiredBoxFiles();

  rt::Future<void> openHiveBoxes(std::set<std::string> lazyBoxNames = {},
                                 std::function<rt::Future<void>()> beforeEachOpen = nullptr);
  void releaseOpenBarrier();
  rt::Future<void> openCompleted() const { return _barrier.future(); }
  bool initialized() const { return _initialized; }
  bool hasRunOutOfStorage() const { return _hasRunOutOfStorage; }

  // Queries on the opened boxes; none for a box that is not open. Names compare case-insensitively.
  BoxHandle openBoxNamed(const std::string& name) const;
  std::optional<std::vector<boxstore::BoxKey>> hiveKeysOf(const std::string& name) const;
  std::optional<size_t> hiveLengthOf(const std::string& name) const;
  const std::vector<BoxHandle>& getAllOpenHiveBoxes() const { return _openedBoxes; }
  std::vector<std::string> getRegisteredBoxNames() const;
  const std::vector<HiveBoxEntry>& registeredBoxes() const { return _entries; }
  std::set<std::string> lazyBoxNames() const { return _lazy; }
  bool isBoxLazy(const std::string& name) const { return _lazy.count(name) > 0; }
  // Rebuild truncations, then launch truncations.
  std::vector<HiveBoxTruncation> getBoxTruncations() const;

  void flushHiveBox(const std::string& name);
  rt::Future<void> flushAllOpenHiveBoxes();

  std::optional<rt::Future<void>> reopenInFlight(const std::string& name);
  rt::Future<void> reopenHiveBoxEagerly(std::string name);
  void recordStartedWrite(const std::string& name, rt::Future<void> write);
  rt::Future<void> startedWritesSettled(const std::string& name);

  void deleteAllBoxesFromDisk();
  rt::Future<void> reopenBoxesAfterFilesReplaced();

  std::vector<std::string> checkHiveBoxes();

  // The oversized-box rebuild (hive_rebuild.cpp).
  rt::Future<std::vector<HiveBoxRebuildProgress>> boxesNeedingRebuild();
  rt::Future<void> rebuildOversizedBoxes();
  void openSettingsBoxesBeforeRebuild();

  // Opens through the store, noting a file that shrank while opening and a full disk. Rethrows every error.
  BoxHandle openDetectingTruncation(const std::string& name, const std::function<BoxHandle()>& open, bool isLazy,
                                    bool isSecure, bool duringRebuild);
  void clearRebuildTruncations() { _rebuildTruncations.clear(); }

 private:
  HiveInitializer() = default;
  rt::Future<void> openBoxAndRecord(HiveBoxEntry entry, bool lazy, std::function<rt::Future<void>()> beforeEachOpen);
  BoxHandle openHiveBoxNow(const std::string& name, bool lazy);
  BoxHandle openSecureHiveBoxNow();
  BoxHandle recoverCorruptHiveBox(const std::string& name, std::exception_ptr error, bool lazy);
  rt::Future<void> reopenHiveBox(std::string name);
  rt::Future<void> reopenHiveBoxNow(std::string name);
  std::vector<std::string> openedBoxNames() const;
  void deleteBoxFiles(const std::string& name);
  std::vector<std::string> moveBoxFilesAside(const std::string& name);

  struct Reopen {
    uint64_t id;
    rt::Future<void> future;
  };

  std::vector<HiveBoxEntry> _entries;
  std::vector<std::function<void(HiveOpenBoxLogger&)>> _boxChecks;
  std::vector<BoxHandle> _openedBoxes;
  std::vector<HiveBoxTruncation> _launchTruncations;
  std::vector<HiveBoxTruncation> _rebuildTruncations;
  std::set<std::string> _lazy;
  rt::Completer<void> _barrier;
  std::map<std::string, Reopen> _reopens;
  StartedWrites _started;
  uint64_t _nextId = 1;
  bool _initialized = false;
  bool _hasRunOutOfStorage = false;
  bool _openFilesSnapshotRead = false;
};

// Installs the initializer as the record store's and the settings store's view of the boxes.
void installHiveInitializerAccess();

// The common report of box trouble: "hive_corruption" with the account, device and launch, plus `extra`.
rt::Future<void> logHiveCorruptionToRizizerodado(std::string eventType,
                                                 nlohmann::ordered_json extra = nlohmann::ordered_json::object(),
                                                 std::optional<std::string> screenName = std::nullopt);
rt::Future<void> logHiveBoxTruncations(std::vector<HiveBoxTruncation> truncations);

// Looks for settings whose stored values use a legacy record type and reports them; deletes nothing.
rt::Future<void> checkForSettingsUsingDeprecatedTypes();
// The legacy type the value is or contains ("Month", ...); none when it uses none.
std::optional<std::string> checkValueUsesDeprecatedType(const boxstore::Value& value);
rt::Future<void> setCanIgnoreDeprecatedBoxes(int percent);
// Reads the unread mails and unclaimed referrals; a failure is logged.
void checkHiveBoxContent();

}  // namespace direra
