#include "platform/host/launch_arguments.h"

#include <mutex>

namespace host {

namespace {

std::mutex& argumentsMutex() {
  static std::mutex m;
  return m;
}

std::optional<LaunchArguments>& stored() {
  static std::optional<LaunchArguments> arguments;
  return arguments;
}

}  // namespace

std::optional<std::string> LaunchArguments::value(std::string_view key) const {
  auto it = values.find(key);
  if (it == values.end()) return std::nullopt;
  return it->second;
}

LaunchArguments parseLaunchArguments(const std::vector<std::string>& args) {
  LaunchArguments parsed;
  for (const auto& arg : args) {
    if (arg == "--test-mode") {
      parsed.testMode = true;
      continue;
    }
    auto eq = arg.find('=');
    if (eq == std::string::npos || eq == 0 || arg.starts_with("-")) continue;
    parsed.values.insert_or_assign(arg.substr(0, eq), arg.substr(eq + 1));
  }
  return parsed;
}

void setLaunchArguments(LaunchArguments arguments) {
  std::lock_guard lock(argumentsMutex());
  stored() = std::move(arguments);
}

std::optional<LaunchArguments> launchArguments() {
  std::lock_guard lock(argumentsMutex());
  return stored();
}

}  // namespace host
