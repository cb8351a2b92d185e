#include "lib/server/event_log/rizizerodado_event_log.h"

#include <algorithm>

#include "lib/logging/core/error_text.h"
#include "lib/logging/log.h"
#include "lib/server/access/server_access.h"
#include "lib/server/api/rizizerodado_client.h"
#include "lib/server/config/server_hosts.h"
#include "lib/server/neighbours/account_id.h"
#include "lib/server/neighbours/server_settings.h"
#include "lib/util/random.h"
#include "platform/runtime/clock.h"

namespace direra {

namespace {

// A missing server was already logged once by the host lookup; repeating it per event would flood the log.
bool isNotConfigured(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const ServerNotConfiguredException&) {
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

int severityOf(RizizerodadoLogLevel level) {
  switch (level) {
    case RizizerodadoLogLevel::DEBUG: return 100;
    case RizizerodadoLogLevel::INFO: return 200;
    case RizizerodadoLogLevel::WARNING: return 300;
    case RizizerodadoLogLevel::ERROR: return 400;
  }
  return 200;
}

nlohmann::ordered_json buildRizizerodadoEventProperties(const nlohmann::ordered_json& properties, double sampleRate) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  out["timestamp_ms"] = rt::clock().nowMicros() / 1000;
  if (properties.is_object()) {
    for (auto it = properties.begin(); it != properties.end(); ++it) out[it.key()] = it.value();
  }
  if (sampleRate < 1) out["sample_rate"] = sampleRate;
  out["account_id"] = getAccountIdSafely();
  return out;
}

rt::Future<void> logEventToRizizerodadoMulti(std::vector<RizizerodadoEvent> events, RizizerodadoLogLevel level) {
  if (events.empty() || isServerAccessBlockedSync()) co_return;
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (auto& e : events) {
    list.push_back(nlohmann::ordered_json{{"event_name", std::move(e.eventName)},
                                          {"event_properties", std::move(e.eventProperties)}});
  }
  nlohmann::ordered_json body{{"events", std::move(list)}, {"severity", severityOf(level)}};
  try {
    HttpResponse response = co_await postRizizerodado("/util/logEventMulti", std::move(body), true);
    if (response.statusCode < 200 || response.statusCode >= 300) {
      Logger::w("Server event log answered " + std::to_string(response.statusCode), "logEventToRizizerodado");
    }
  } catch (...) {
    auto error = std::current_exception();
    if (!isNotConfigured(error)) Logger::w("Failed to send server events: " + vexa::errorText(error), "logEventToRizizerodado");
  }
}

rt::Future<void> RizizerodadoServerEventLog::logEventToRizizerodado(std::string eventName,
                                                                    nlohmann::ordered_json properties,
                                                                    RizizerodadoLogLevel level, double sampleRate) {
  try {
    if (isServerAccessBlockedSync()) return rt::Future<void>::value();
    if (sampleRate < 1 && !(randomSource()->nextDouble() < sampleRate)) return rt::Future<void>::value();
    std::vector<RizizerodadoEvent> batch{{std::move(eventName), buildRizizerodadoEventProperties(properties, sampleRate)}};
    return logEventToRizizerodadoMulti(std::move(batch), level);
  } catch (...) {
    Logger::w("Failed to log a server event: " + vexa::errorText(std::current_exception()), "logEventToRizizerodado");
    return rt::Future<void>::value();
  }
}

void installRizizerodadoServerEventLog() {
  InstalledServerEventLog::set(std::make_shared<RizizerodadoServerEventLog>());
}

bool isEventTableDisabled(const std::string& table) {
  try {
    auto disabled = InstalledServerSettings::get()->disableBigQueryLogging();
    return std::any_of(disabled.begin(), disabled.end(), [&](const std::string& t) { return t == "_all" || t == table; });
  } catch (...) {
    return false;
  }
}

rt::Future<Result<HttpResponse>> logDireraEventToTableMulti(std::string table, std::vector<nlohmann::ordered_json> rows) {
  if (isServerAccessBlockedSync()) {
    co_return Failure{std::make_exception_ptr(AnonymizedBackupException()), vexa::StackTrace::current()};
  }
  if (isEventTableDisabled(table)) {
    co_return Success<HttpResponse>{HttpResponse{.statusCode = 200, .body = "Disabled", .reasonPhrase = "OK"}};
  }
  nlohmann::ordered_json events = nlohmann::ordered_json::array();
  for (auto& row : rows) events.push_back(std::move(row));
  nlohmann::ordered_json body{{"table", std::move(table)}, {"events", std::move(events)}};
  co_return co_await postRizizerodadoResult("/util/logEventsToTable", std::move(body), true);
}

rt::Future<Result<HttpResponse>> logDireraEventToTable(std::string table, nlohmann::ordered_json row) {
  std::vector<nlohmann::ordered_json> rows;
  rows.push_back(std::move(row));
  return logDireraEventToTableMulti(std::move(table), std::move(rows));
}

std::optional<nlohmann::ordered_json> getNullableField(NullableFieldType type, nlohmann::ordered_json value) {
  switch (type) {
    case NullableFieldType::boolean: return nlohmann::ordered_json{{"boolean", std::move(value)}};
    case NullableFieldType::integer: return nlohmann::ordered_json{{"int", std::move(value)}};
    case NullableFieldType::string: return nlohmann::ordered_json{{"string", std::move(value)}};
    case NullableFieldType::other: return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace direra
