// How the desktop host starts the app library: the machine's environment file and data folder (or the ones the
// launch arguments name), the toolkit's asset issues sent to the app's log, then the library's entry point.
#pragma once

#include <exception>
#include <filesystem>
#include <string_view>

#include "platform/runtime/future.h"

namespace desktop {

// The launch argument naming the data folder (tests); the environment file's is the library's direraEnvFile.
inline constexpr std::string_view kDataDirectoryArgument = "direraDataDir";

// ~/.config/direra/direra.env, as ./dev writes it.
std::filesystem::path defaultEnvironmentFile();
// ~/.local/share/direra.
std::filesystem::path defaultDataDirectory();

// Calls the library's entry point on the current loop and binding; see direra::direraMain for the future.
rt::Future<std::exception_ptr> startApp();

}  // namespace desktop
