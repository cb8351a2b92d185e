#include "lib/data/hive/hive_reports.h"

#include "lib/data/hive/hive_box_files.h"
#include "lib/data/hive/hive_initializer.h"
#include "lib/data/hive/hive_neighbours.h"
#include "lib/server/neighbours/build_number.h"
#include "lib/logging/core/debug_print.h"
#include "lib/logging/core/error_text.h"
#include "lib/logging/log.h"
#include "lib/server/neighbours/account_id.h"
#include "lib/server/neighbours/analytics.h"
#include "platform/runtime/timer.h"

namespace direra {

using vexa::errorText;

nlohmann::ordered_json hiveNamesJson(const std::vector<std::string>& names) {
  auto out = nlohmann::ordered_json::array();
  for (const auto& n : names) out.push_back(n);
  return out;
}

rt::Duration hiveReportDelay() { return rt::Duration::seconds(10); }

rt::Future<void> sendHiveReportWhenSettled(std::string event, nlohmann::ordered_json data, RizizerodadoLogLevel level) {
  auto settled = InstalledHiveLaunchNeighbours::get()->localStoresSettled();
  try {
    co_await settled;
  } catch (...) {
    // A failed settle still lets the report go.
  }
  auto send = logEventToRizizerodado(std::move(event), std::move(data), level);
  co_await send;
}

rt::Future<void> sendDelayedHiveReports(std::vector<HiveBoxTruncation> truncations,
                                        std::vector<PendingHiveReport> reports) {
  auto wait = rt::delayed(hiveReportDelay());
  co_await wait;
  if (!truncations.empty()) {
    auto sent = logHiveBoxTruncations(std::move(truncations));
    try {
      co_await sent;
    } catch (...) {
      // Each truncation report handles its own failure.
    }
  }
  for (auto& report : reports) {
    try {
      auto send = logEventToRizizerodado(report.event, report.data, report.level);
      co_await send;
    } catch (...) {
      Logger::e(nullptr, "Failed to report " + report.event, "Hive", std::nullopt, {.sendToSentry = false});
    }
  }
}

namespace {

rt::Future<void> logInitializationErrorLater(nlohmann::ordered_json properties) {
  auto wait = rt::delayed(hiveReportDelay());
  co_await wait;
  InstalledAnalytics::get()->logEvent("hive_initialization_error", std::move(properties));
}

}  // namespace

void reportHiveFailure(const std::string& details, std::exception_ptr failure) {
  Logger::e(failure, "Failed to initialize hive: " + errorText(failure), "Hive");
  auto initializer = HiveInitializer::instance();
  std::vector<std::string> open;
  for (const auto& box : initializer->getAllOpenHiveBoxes()) open.push_back(box->name());
  nlohmann::ordered_json data = {{"details", details},
                                 {"error", errorText(failure)},
                                 {"stack_trace", ""},
                                 {"hive_is_initialized", initializer->initialized()},
                                 {"open_boxes", hiveNamesJson(open)},
                                 {"launch_id", launchId()}};
  rt::unawaited(sendHiveReportWhenSettled("hive_error", std::move(data), RizizerodadoLogLevel::ERROR));
}

void reportHiveOpenBoxFailure(const HiveOpenBoxFailure& failure) {
  const std::string& name = failure.boxName;
  const std::string text = errorText(failure.error);
  vexa::debugPrint("Failed to open box " + name + ": " + text);
  nlohmann::ordered_json report = {
      {"box_name", name}, {"error", text}, {"open_boxes", hiveNamesJson(failure.openBoxes)}};
  std::string account = getAccountIdSafely();
  report["account_id"] = account.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(account);
  report["rebuild"] = failure.rebuildOutcome ? nlohmann::ordered_json(*failure.rebuildOutcome) : nlohmann::ordered_json();
  report["launch_id"] = launchId();
  if (!failure.movedAside.empty()) report["moved_aside"] = hiveNamesJson(failure.movedAside);
  if (failure.openFiles) report["open_files"] = *failure.openFiles;
  rt::unawaited(sendHiveReportWhenSettled("hive_open_box_error", report, RizizerodadoLogLevel::ERROR));
  rt::unawaited(logInitializationErrorLater({{"box_name", name},
                                             {"error", text},
                                             {"open_boxes", hiveNamesJson(failure.openBoxes)},
                                             {"open_box_count", failure.openBoxes.size()}}));
  Logger::e(failure.error, "Failed to open box " + name + ": " + text, "Marlune Data");
}

rt::Future<void> logHiveCorruptionToRizizerodado(std::string eventType, nlohmann::ordered_json extra,
                                                 std::optional<std::string> screenName) {
  nlohmann::ordered_json data = {{"event_type", eventType}};
  if (screenName) data["screen_name"] = *screenName;
  std::string account;
  try {
    account = getAccountId();
    data["account_id"] = account;
  } catch (...) {
    data["account_id"] = nullptr;
  }
  try {
    data["device_id"] = InstalledHiveLaunchNeighbours::get()->attributionDeviceId();
  } catch (...) {
    data["device_id"] = nullptr;
  }
  data["hive_is_initialized"] = HiveInitializer::instance()->initialized();
  data["launch_id"] = launchId();
  if (extra.is_object()) {
    for (auto it = extra.begin(); it != extra.end(); ++it) data[it.key()] = it.value();
  }
  std::exception_ptr failure;
  try {
    auto send = logEventToRizizerodado("hive_corruption", std::move(data), RizizerodadoLogLevel::ERROR);
    co_await send;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    rt::unawaited(logEventToRizizerodado("hive_corruption_logging_failure",
                                         {{"error", errorText(failure)}, {"stack_trace", ""}},
                                         RizizerodadoLogLevel::ERROR)
                      .catchError([](std::exception_ptr) {}));
  }
}

rt::Future<void> logHiveBoxTruncations(std::vector<HiveBoxTruncation> truncations) {
  nlohmann::ordered_json build;
  try {
    auto number = getCachedCurrentBuildNumber();
    if (!number.empty()) build = number;
  } catch (...) {
    // Reported without a build number.
  }
  for (const auto& t : truncations) {
    auto sent = logHiveCorruptionToRizizerodado("box_truncated", {{"box_name", t.boxName},
                                                                  {"bytes_before", t.bytesBefore},
                                                                  {"bytes_after", t.bytesAfter},
                                                                  {"bytes_lost", t.bytesBefore - t.bytesAfter},
                                                                  {"is_lazy", t.isLazy},
                                                                  {"is_secure", t.isSecure},
                                                                  {"build_num", build}});
    co_await sent;
  }
}

}  // namespace direra
