// The desktop host's launch arguments, as the phone's test harness passed them to the app: "--test-mode" runs
// the app under the end-to-end test mode and every "key=value" argument is one named launch argument.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct LaunchArguments {
  bool testMode = false;
  std::map<std::string, std::string, std::less<>> values;  // the last of repeated keys wins

  std::optional<std::string> value(std::string_view key) const;
};

// Reads "--test-mode" and "key=value" arguments (the program name excluded); anything else is ignored.
LaunchArguments parseLaunchArguments(const std::vector<std::string>& args);

// The arguments the host was started with, kept for the app library to read; none until the host sets them.
void setLaunchArguments(LaunchArguments arguments);
std::optional<LaunchArguments> launchArguments();

}  // namespace host
