// What the app knows of the network: a check on demand, and a listener that keeps the last known state
// (read by analytics as is_online) and starts a remote-command pass when the connection comes back. The OS
// check runs off the loop; on the desktop changes are found by polling.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/util/installed.h"
#include "platform/os/connectivity.h"
#include "platform/runtime/future.h"
#include "platform/runtime/stream.h"
#include "platform/runtime/timer.h"

namespace direra {

// "wifi", "mobile", "other" or "none" for a set of connections.
std::string connectionKindName(const std::vector<os::ConnectivityResult>& results);
bool isOnline(const std::vector<os::ConnectivityResult>& results);

rt::Future<std::vector<os::ConnectivityResult>> checkConnectivity();
// True when any usable connection is reported. A failed check counts as offline.
rt::Future<bool> hasInternetConnection();

class ConnectivityListener : public std::enable_shared_from_this<ConnectivityListener> {
 public:
  static constexpr rt::Duration pollInterval = rt::Duration::seconds(10);

  // Checks once and keeps checking every pollInterval. Calling it again does nothing.
  void start();
  void stop();
  // Checks now (also what each poll does).
  rt::Future<void> refresh();

  std::optional<std::vector<os::ConnectivityResult>> lastKnownConnectivity() const { return _last; }
  rt::Stream<std::vector<os::ConnectivityResult>> onConnectivityChanged() const { return _changes.stream(); }

 private:
  std::optional<std::vector<os::ConnectivityResult>> _last;
  rt::StreamController<std::vector<os::ConnectivityResult>> _changes =
      rt::StreamController<std::vector<os::ConnectivityResult>>::broadcast();
  rt::Timer _poll;
  bool _started = false;
  bool _checking = false;
};

using InstalledConnectivityListener = Installed<ConnectivityListener, ConnectivityListener>;

void initConnectivityListener();
// True/false once known (analytics' is_online); none before the first check.
std::optional<bool> lastKnownIsOnline();

// When the feature flag should_log_connectivity is on, sends the connection kind with `source` to the server
// event log ("connectivity_check"). Never fails.
rt::Future<void> maybeCheckAndLogConnectivity(std::string source);

}  // namespace direra
