// The oversized-box rebuild: a goal-entry or tag box file that reached 256 MiB is copied row by row into a
// fresh box at launch, verified and swapped in, with its state on disk so a cut-short rebuild is retried at most
// twice per build and a rebuilt box waits until it regrows well past its rebuilt size.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "lib/data/hive/hive_box_files.h"
#include "lib/data/hive/hive_reports.h"
#include "lib/server/event_log/server_event_log.h"
#include "platform/foundation/change_notifier.h"
#include "platform/runtime/future.h"

namespace direra {

enum class HiveBoxRebuildPhase { scanning, copying, finishing };
// "HiveBoxRebuildPhase.scanning" and so on.
std::string toString(HiveBoxRebuildPhase phase);

struct HiveBoxRebuildProgress {
  std::string boxName;
  int64_t bytesBefore = 0;
  HiveBoxRebuildPhase phase = HiveBoxRebuildPhase::scanning;
  int64_t rowsCopied = 0;
  int64_t rowsTotal = 0;
  bool operator==(const HiveBoxRebuildProgress&) const = default;
};

// What the blocking screen observes; empty while nothing is being rebuilt.
foundation::ValueNotifier<std::optional<HiveBoxRebuildProgress>>& hiveBoxRebuildInProgress();
void clearRebuildInProgress();

// 268,435,456 bytes.
int64_t oversizedBoxBytes();
// The larger of ceil(floor × 1.2) and floor + 128 MiB.
int64_t rebuildRegrowthBytes(int64_t floor);

// What outlives one initializer: the outcome of each box's rebuild in this process (for open-failure reports),
// and the reports waiting for the next open pass to end.
std::optional<std::string> rebuildOutcomeOf(const std::string& boxName);
std::vector<PendingHiveReport> takePendingRebuildReports();

// What the rebuild needs from the box initializer.
class HiveRebuildHost {
 public:
  virtual ~HiveRebuildHost() = default;
  // The registered boxes a rebuild may replace, in registration order.
  virtual std::vector<std::string> rebuildableBoxNames() const = 0;
  // Opens the settings boxes, so that settings read while the app waits for the rebuild find them.
  virtual void openSettingsBoxesBeforeRebuild() = 0;
  // Runs `open`, noting a file that shrank while opening as a truncation of the rebuild. Rethrows every error.
  virtual BoxHandle openRebuildSource(const std::string& name, const std::function<BoxHandle()>& open) = 0;
};

// One initializer's rebuilds: each box is attempted at most once in its life.
class HiveBoxRebuilder {
 public:
  explicit HiveBoxRebuilder(HiveRebuildHost& host) : _host(host) {}
  HiveBoxRebuilder(const HiveBoxRebuilder&) = delete;
  HiveBoxRebuilder& operator=(const HiveBoxRebuilder&) = delete;

  // The boxes a rebuild would replace now; notes why each other oversized box is held back.
  std::vector<HiveBoxRebuildProgress> boxesNeedingRebuild();
  // Rebuilds every oversized box in turn; completes normally when a rebuild fails (the failure is reported).
  // The rebuilder and its host must outlive the returned future.
  rt::Future<void> rebuildOversizedBoxes();
  // Keeps the rebuild switch as it is now for the rest of this rebuilder's life: the switch is read from
  // settings that are about to be deleted with every box.
  void rememberSwitch();
  // Forgets the attempted boxes and deletes every floor and attempts file of the box directory.
  void resetState();

 private:
  struct Oversized {
    int64_t size;
    std::optional<int64_t> floor;
  };

  static std::optional<Oversized> oversizedOnDisk(const std::string& name);
  const std::optional<std::string>& buildNumber();
  bool switchOn();
  int unfinishedAttempts(const std::string& name);
  std::optional<Oversized> needingRebuild(const std::string& name);
  void noteHeldBack(const std::string& name);
  rt::Future<void> rebuildOversizedBox(std::string name);

  HiveRebuildHost& _host;
  std::set<std::string> _attempted;
  bool _buildResolved = false;
  std::optional<std::string> _build;
  std::optional<bool> _switchOverride;
};

namespace testing {
// Seams for tests: a smaller size threshold, the write batches, and a hook run as each phase begins (throwing
// from it fails the attempt in that phase, as a crash would).
struct HiveRebuildHooks {
  std::optional<int64_t> oversizedBoxBytes;
  std::function<void(size_t rows)> onBatchWritten;
  std::function<void(std::string_view phase)> onPhase;
};
void setHiveRebuildHooks(HiveRebuildHooks hooks);
}  // namespace testing

}  // namespace direra
