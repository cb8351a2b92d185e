// The app library's entry point: what the host calls once its engine and binding are up. It prepares the
// process (environment file, the machine's stores, error reporting, the test mode, the cloud apps) inside a
// guarded zone, then runs the app: store bring-up, the initialisation under an overall time-out, and the root.
#pragma once

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "lib/app/performance_timer.h"
#include "platform/runtime/future.h"

namespace direra {

struct DireraMainOptions {
  // The machine's environment file (written by ./dev); the launch argument `direraEnvFile` names another.
  std::filesystem::path environmentFile;
  // The app's container on this machine: documents, temporary files, preferences and cloud stores under it.
  std::filesystem::path dataDirectory;
};

// The launch argument that names another environment file (tests).
inline constexpr std::string_view kEnvironmentFileArgument = "direraEnvFile";

// Runs the body inside a guarded zone on the current loop and binding; returns once the body has started (the
// rest runs on the loop). The future gives null once the root has been handed to the toolkit, or the error the
// zone's handler got when the body ended early (the app is not started then).
rt::Future<std::exception_ptr> direraMain(DireraMainOptions options);

// Runs the app with the "app_init" timer the entry point started.
rt::Future<void> runDireraApp(std::shared_ptr<PerformanceTimer> timer);

// The headless-boot wait: on this platform no wait is needed.
rt::Future<bool> waitForUiAttach();

// The body's step 6: loads `file` and installs it as the app's configuration. Throws when it is missing or empty;
// the message names the file and says ./dev creates it, and never a value.
void loadEnvironmentFile(const std::filesystem::path& file);

// The machine's stores under `dataDirectory`, once each: the path provider, the user-defaults suite, the
// settings' sources and hooks, the account id the logs carry, the server address order and both document stores.
void installMachineStores(const std::filesystem::path& dataDirectory);

// The account id the logs carry: a copy the loop refreshes, so log calls from any thread never touch the
// settings store. Refreshed now, when the boxes open and on every change of the setting.
void startAccountIdSnapshot();
void refreshAccountIdSnapshot();

// A fresh process as far as the entry point knows (tests).
void resetDireraMainForTesting();
// Everything a new process starts without: the entry point's state, the launch sequence, recorder and gate, the
// test mode, the cloud apps and stores, error reporting, the splash, the locator, the settings' caches, the box
// store and the installed configuration, preferences and paths (tests and benchmarks that start the app again).
void resetAppProcessForTesting();

}  // namespace direra
