// The box store's reports to the server event log and analytics: box trouble, files that lost bytes while
// opening, failed launches and boxes that would not open. Launch reports wait for the local stores to settle or
// for a delay after the open pass, so they do not compete with the launch.
#pragma once

#include <cstdint>
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "lib/server/event_log/server_event_log.h"
#include "platform/runtime/duration.h"
#include "platform/runtime/future.h"

namespace direra {

struct HiveBoxTruncation {
  std::string boxName;
  int64_t bytesAfter = 0;
  int64_t bytesBefore = 0;
  bool isLazy = false;
  bool isSecure = false;
  bool operator==(const HiveBoxTruncation&) const = default;
};

// A report waiting for the next open pass to end.
struct PendingHiveReport {
  nlohmann::ordered_json data;
  std::string event;
  RizizerodadoLogLevel level = RizizerodadoLogLevel::INFO;
};

// 10 seconds: box reports wait this long after an open pass.
rt::Duration hiveReportDelay();

// The common report of box trouble: "hive_corruption" with the account, device and launch, plus `extra`.
rt::Future<void> logHiveCorruptionToRizizerodado(std::string eventType,
                                                 nlohmann::ordered_json extra = nlohmann::ordered_json::object(),
                                                 std::optional<std::string> screenName = std::nullopt);
rt::Future<void> logHiveBoxTruncations(std::vector<HiveBoxTruncation> truncations);

// Sends an event once the local stores have settled.
rt::Future<void> sendHiveReportWhenSettled(std::string event, nlohmann::ordered_json data, RizizerodadoLogLevel level);
// After the report delay: the truncations, then each pending report in order. Each failure is logged.
rt::Future<void> sendDelayedHiveReports(std::vector<HiveBoxTruncation> truncations,
                                        std::vector<PendingHiveReport> reports);

// "hive_error": a prepare or open step failed (`details` names it), with the initializer's state, sent once the
// stores settle.
void reportHiveFailure(const std::string& details, std::exception_ptr failure);

// A box that would not open: "hive_open_box_error" once the stores settle, "hive_initialization_error" to
// analytics after the report delay, and an error log.
struct HiveOpenBoxFailure {
  std::string boxName;
  std::exception_ptr error;
  std::vector<std::string> openBoxes;
  std::optional<std::string> rebuildOutcome;        // this process's rebuild of the box, if any
  std::vector<std::string> movedAside;              // the files set aside, when the box was recreated
  std::optional<nlohmann::ordered_json> openFiles;  // the process's open files, when it ran out of them
};
void reportHiveOpenBoxFailure(const HiveOpenBoxFailure& failure);

nlohmann::ordered_json hiveNamesJson(const std::vector<std::string>& names);

}  // namespace direra
