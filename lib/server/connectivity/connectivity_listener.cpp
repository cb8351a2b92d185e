#include "lib/server/connectivity/connectivity_listener.h"

#include <algorithm>

#include "lib/logging/core/error_text.h"
#include "lib/logging/log.h"
#include "lib/server/event_log/server_event_log.h"
#include "lib/server/neighbours/feature_flags.h"
#include "lib/server/remote_command/remote_command_queue.h"
#include "platform/runtime/isolate.h"

namespace direra {

namespace {
bool has(const std::vector<os::ConnectivityResult>& results, os::ConnectivityResult r) {
  return std::find(results.begin(), results.end(), r) != results.end();
}
}  // namespace

std::string connectionKindName(const std::vector<os::ConnectivityResult>& results) {
  if (has(results, os::ConnectivityResult::wifi)) return "wifi";
  if (has(results, os::ConnectivityResult::mobile)) return "mobile";
  return isOnline(results) ? "other" : "none";
}

bool isOnline(const std::vector<os::ConnectivityResult>& results) {
  return std::any_of(results.begin(), results.end(), [](auto r) { return r != os::ConnectivityResult::none; });
}

rt::Future<std::vector<os::ConnectivityResult>> checkConnectivity() {
  auto source = os::connectivity();
  return rt::Isolate::run([source] { return source->checkConnectivity(); });
}

rt::Future<bool> hasInternetConnection() {
  try {
    co_return isOnline(co_await checkConnectivity());
  } catch (...) {
    Logger::w("Connectivity check failed: " + vexa::errorText(std::current_exception()), "Connectivity");
  }
  co_return false;
}

void ConnectivityListener::start() {
  if (_started) return;
  _started = true;
  std::weak_ptr<ConnectivityListener> weak = weak_from_this();
  rt::unawaited(refresh());
  _poll = rt::Timer::periodic(pollInterval, [weak](rt::Timer&) {
    if (auto self = weak.lock()) rt::unawaited(self->refresh());
  });
}

void ConnectivityListener::stop() {
  _poll.cancel();
  _started = false;
}

rt::Future<void> ConnectivityListener::refresh() {
  if (_checking) co_return;  // a slow check is not stacked
  auto self = shared_from_this();
  _checking = true;
  std::vector<os::ConnectivityResult> now;
  try {
    now = co_await checkConnectivity();
  } catch (...) {
    Logger::w("Connectivity check failed: " + vexa::errorText(std::current_exception()), "Connectivity");
    _checking = false;
    co_return;
  }
  _checking = false;
  bool wasOffline = _last && !isOnline(*_last);
  bool changed = !_last || *_last != now;
  _last = now;
  if (!changed) co_return;
  _changes.add(now);
  if (wasOffline && isOnline(now)) rt::unawaited(processRemoteCommandQueue());
}

void initConnectivityListener() { InstalledConnectivityListener::get()->start(); }

std::optional<bool> lastKnownIsOnline() {
  auto last = InstalledConnectivityListener::get()->lastKnownConnectivity();
  if (!last) return std::nullopt;
  return isOnline(*last);
}

rt::Future<void> maybeCheckAndLogConnectivity(std::string source) {
  try {
    if (!isFeatureFlagOn("should_log_connectivity")) co_return;
    auto results = co_await checkConnectivity();
    nlohmann::ordered_json properties = nlohmann::ordered_json::object();
    properties["connection"] = connectionKindName(results);
    properties["source"] = std::move(source);
    rt::unawaited(logEventToRizizerodado("connectivity_check", std::move(properties), RizizerodadoLogLevel::INFO));
  } catch (...) {
    Logger::w("Connectivity logging failed: " + vexa::errorText(std::current_exception()), "Connectivity");
  }
}

}  // namespace direra
