// The box initializer: which boxes exist and in which order they open (some lazily), which are open now, the open
// barrier, recovery of boxes that fail to open or lose bytes, reopens, writes in flight, flushes and the wipe of
// every box. It owns the oversized-box rebuild and runs it before an open pass when files were replaced.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "lib/data/hive/hive_box_files.h"
#include "lib/data/hive/hive_rebuild.h"
#include "lib/data/hive/hive_reports.h"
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

struct HiveBoxOpenProgress {
  int finished = 0;
  int total = 0;
  bool operator==(const HiveBoxOpenProgress&) const = default;
};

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

// Puts a store in place (a fresh one for null) and forgets the preparation; returns the previous store.
std::shared_ptr<boxstore::BoxStore> setHiveBoxStoreForTesting(std::shared_ptr<boxstore::BoxStore> store);

// Set when the damaged "tag" box was moved aside and recreated empty in this process.
bool hiveTagBoxWasDeleted();
void setHiveTagBoxWasDeletedForTesting(bool value);

// Run after each successful open pass.
std::vector<std::function<void()>>& hiveBoxesOpenedListeners();
foundation::ValueNotifier<std::optional<HiveBoxOpenProgress>>& hiveBoxOpenProgress();

// Every launch-time box store error, prepare and open, goes through these two; both complete normally.
rt::Future<void> prepareDireraAppHive(std::optional<std::string> extraPath = std::nullopt);
rt::Future<void> openDireraAppHiveBoxes(std::set<std::string> lazyBoxNames);
bool direraAppHivePrepared();

class HiveInitializer : public std::enable_shared_from_this<HiveInitializer>, private HiveRebuildHost {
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

  // The oversized-box rebuild, run by this initializer's rebuilder.
  rt::Future<std::vector<HiveBoxRebuildProgress>> boxesNeedingRebuild();
  rt::Future<void> rebuildOversizedBoxes();

 private:
  HiveInitializer() = default;

  // What the rebuilder asks of the initializer.
  std::vector<std::string> rebuildableBoxNames() const override;
  void openSettingsBoxesBeforeRebuild() override;
  BoxHandle openRebuildSource(const std::string& name, const std::function<BoxHandle()>& open) override;

  // Opens through the store, noting a file that shrank while opening and a full disk. Rethrows every error.
  BoxHandle openDetectingTruncation(const std::string& name, const std::function<BoxHandle()>& open, bool isLazy,
                                    bool isSecure, bool duringRebuild);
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
  HiveBoxRebuilder _rebuilder{*this};
  uint64_t _nextId = 1;
  bool _initialized = false;
  bool _hasRunOutOfStorage = false;
  bool _openFilesSnapshotRead = false;
};

// Installs the initializer as the record store's and the settings store's view of the boxes.
void installHiveInitializerAccess();

}  // namespace direra
