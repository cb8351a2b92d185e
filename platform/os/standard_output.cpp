#include "platform/os/standard_output.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <utility>

namespace os {

namespace {
std::mutex gMutex;
std::shared_ptr<StandardOutput>& slot() {
  static std::shared_ptr<StandardOutput> output = std::make_shared<SystemStandardOutput>();
  return output;
}
std::mutex gWriteMutex;
}  // namespace

bool SystemStandardOutput::hasTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

std::optional<int> SystemStandardOutput::terminalColumns() {
  if (!hasTerminal()) return std::nullopt;
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return std::nullopt;
  return static_cast<int>(size.ws_col);
}

bool SystemStandardOutput::supportsAnsiEscapes() {
  if (!hasTerminal()) return false;
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

void SystemStandardOutput::write(std::span<const std::uint8_t> bytes) {
  // Through stdio, like the line printer, so the two never overtake each other in its buffer.
  std::lock_guard lock(gWriteMutex);
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

void SystemStandardOutput::flush() {
  std::lock_guard lock(gWriteMutex);
  std::fflush(stdout);
}

std::shared_ptr<StandardOutput> standardOutput() {
  std::lock_guard lock(gMutex);
  return slot();
}

std::shared_ptr<StandardOutput> setStandardOutput(std::shared_ptr<StandardOutput> output) {
  if (!output) output = std::make_shared<SystemStandardOutput>();
  std::lock_guard lock(gMutex);
  std::swap(slot(), output);
  return output;
}

}  // namespace os
