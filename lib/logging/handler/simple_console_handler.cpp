#include "lib/logging/handler/simple_console_handler.h"

#include <cstdio>

#include "lib/logging/core/error_text.h"

namespace direra::vexa {

std::string SimpleConsoleHandler::render(const LogEntry& entry) {
  std::string text;
  if (!entry.timestamp.empty()) text.append(entry.timestamp).push_back(' ');
  text.append("[").append(levelUpperName(entry.level)).append("]");
  if (!entry.loggerName.empty()) text.append(" [").append(entry.loggerName).append("]");
  text.append(": ").append(entry.message);
  if (!entry.origin.empty()) text.append(" (").append(entry.origin).append(")");
  if (entry.context && !entry.context->empty()) text.append(" ").append(entry.context->dump(-1, ' ', false, LogContextMap::error_handler_t::replace));
  text.push_back('\n');
  if (entry.error) text.append("  Error: ").append(errorText(entry.error)).push_back('\n');
  if (entry.stackFrames) {
    for (const CallbackInfo& frame : *entry.stackFrames) text.append("    at ").append(frame.toString()).push_back('\n');
  }
  return text;
}

void SimpleConsoleHandler::log(const LogEntry& entry) {
  const std::string text = render(entry);
  std::lock_guard lock(_mutex);
  if (_writer) {
    _writer(text);
    return;
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace direra::vexa
