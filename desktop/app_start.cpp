#include "desktop/app_start.h"

#include <pwd.h>
#include <unistd.h>

#include "desktop/desktop_host.h"
#include "lib/app/direra_main.h"
#include "platform/host/launch_arguments.h"

namespace desktop {

namespace {

// The user's home from the account database: the host never reads the process environment.
std::filesystem::path homeDirectory() {
  if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
  return std::filesystem::current_path();
}

}  // namespace

std::filesystem::path defaultEnvironmentFile() { return homeDirectory() / ".config" / "direra" / "direra.env"; }

std::filesystem::path defaultDataDirectory() { return homeDirectory() / ".local" / "share" / "direra"; }

rt::Future<std::exception_ptr> startApp() {
  host::installAssetIssueLogging();
  host::installSvgWarningLogging();
  direra::DireraMainOptions options{.environmentFile = defaultEnvironmentFile(), .dataDirectory = defaultDataDirectory()};
  if (auto arguments = host::launchArguments()) {
    if (auto dir = arguments->value(kDataDirectoryArgument); dir && !dir->empty()) options.dataDirectory = *dir;
  }
  return direra::direraMain(std::move(options));
}

}  // namespace desktop
