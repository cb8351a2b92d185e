// The API server's event log and event tables. Logging is fire-and-forget: callers never wait, and a failure
// never reaches them (it is logged). Nothing is sent while server access is blocked.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/server/event_log/server_event_log.h"
#include "lib/server/http/http_types.h"
#include "lib/util/result.h"
#include "platform/runtime/future.h"

namespace direra {

// One event of the server event log.
struct RizizerodadoEvent {
  std::string eventName;
  nlohmann::ordered_json eventProperties = nlohmann::ordered_json::object();
};

// 100, 200, 300, 400.
int severityOf(RizizerodadoLogLevel level);

// A new map, in this order: "timestamp_ms" (now), the given properties, "sample_rate" when below 1, and
// "account_id" (empty when unknown).
nlohmann::ordered_json buildRizizerodadoEventProperties(const nlohmann::ordered_json& properties, double sampleRate);

// Nothing for an empty list or while blocked; else posts {"events": [{"event_name", "event_properties"}...],
// "severity"} to "/util/logEventMulti". A failed post is logged and not retried; the future never fails.
rt::Future<void> logEventToRizizerodadoMulti(std::vector<RizizerodadoEvent> events, RizizerodadoLogLevel level);

// The event log behind logEventToRizizerodado (declared with the interface): samples (below 1: sent only when
// a uniform draw in [0, 1) falls below the rate), builds the properties and posts a batch of one.
class RizizerodadoServerEventLog final : public ServerEventLog {
 public:
  rt::Future<void> logEventToRizizerodado(std::string eventName, nlohmann::ordered_json properties,
                                          RizizerodadoLogLevel level, double sampleRate) override;
};

// Start-up installs the event log in place of the null one.
void installRizizerodadoServerEventLog();

// Adds one row to a server-side table. Never fails: while blocked a Failure without posting; while the
// table is switched off (setting disableBigQueryLogging lists "_all" or the table) a substitute success
// (status 200, body "Disabled"); else POSTs {"table", "events": [row]} to "/util/logEventsToTable" through
// the request queue and answers the server's response or the failure.
rt::Future<Result<HttpResponse>> logDireraEventToTable(std::string table, nlohmann::ordered_json row);
// The same with several rows in one request.
rt::Future<Result<HttpResponse>> logDireraEventToTableMulti(std::string table, std::vector<nlohmann::ordered_json> rows);
bool isEventTableDisabled(const std::string& table);

// The typed value wrappers of event-table columns.
enum class NullableFieldType { boolean, integer, string, other };
// {"boolean": v}, {"int": v} or {"string": v}; none for other types.
std::optional<nlohmann::ordered_json> getNullableField(NullableFieldType type, nlohmann::ordered_json value);

}  // namespace direra
