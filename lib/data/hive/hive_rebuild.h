// The oversized-box rebuild: a goal-entry or tag box file that reached 256 MiB is copied row by row into a
// fresh box at launch, verified and swapped in, with its state on disk so a cut-short rebuild is retried at most
// twice per build and a rebuilt box waits until it regrows well past its rebuilt size.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/server/event_log/server_event_log.h"
#include "platform/foundation/change_notifier.h"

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

// What the blocking screens observe; empty while nothing is being rebuilt.
ui::ValueNotifier<std::optional<HiveBoxRebuildProgress>>& hiveBoxRebuildInProgress();
void clearRebuildInProgress();

// 268,435,456 bytes.
int64_t oversizedBoxBytes();
// The larger of ceil(floor × 1.2) and floor + 128 MiB.
int64_t rebuildRegrowthBytes(int64_t floor);

// Forgets the attempted boxes and deletes every floor and attempts file of the box directory.
void resetBoxRebuildState();
// The short outcome of this process's rebuild of the box, for open-failure reports.
std::optional<std::string> rebuildOutcomeOf(const std::string& boxName);

// What the blocking screen shows for a record (it waits for the UI toolkit stand-in to draw it).
struct HiveRebuildScreenContent {
  bool showsProgressBar = false;
  double progress = 0;        // 0..1, only with the bar
  std::string progressLabel;  // "Copying your data: 42%", "Checking your data", "Finishing up"
  std::string heading;
  std::string subheading;
  std::vector<std::string> body;
  std::string friendCodeLine;
  std::string fileLine;
  std::string sizeLine;
};
HiveRebuildScreenContent hiveRebuildScreenContent(const HiveBoxRebuildProgress& record, const std::string& accountId);
// What the app's root shows: the blocking screen while a rebuild runs, else the app.
inline bool hiveRebuildGateBlocks() { return hiveBoxRebuildInProgress().value().has_value(); }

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

// A report waiting for the next open pass to end.
struct PendingHiveReport {
  nlohmann::ordered_json data;
  std::string event;
  RizizerodadoLogLevel level = RizizerodadoLogLevel::INFO;
};

namespace detail {
// Shared with the box initializer.
void resetRebuildProcessState();
void rememberRebuildSwitchOverride();
std::vector<PendingHiveReport> takePendingRebuildReports();
}  // namespace detail

}  // namespace direra
