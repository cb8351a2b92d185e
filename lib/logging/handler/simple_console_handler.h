// A plain synchronous console handler: one line per record on standard output, with the error and kept frames
// under it. It serves the app and the names without configuration until the formatted console pipeline exists.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "lib/logging/handler/handler.h"

namespace direra::vexa {

class SimpleConsoleHandler final : public Handler {
 public:
  using Writer = std::function<void(std::string_view text)>;
  // `writer` receives each record's text (lines ending in a line break); standard output when absent.
  explicit SimpleConsoleHandler(Writer writer = {}) : _writer(std::move(writer)) {}

  void log(const LogEntry& entry) override;
  std::string_view typeName() const override { return "SimpleConsoleHandler"; }
  std::string_view sinkTypeName() const override { return "ConsoleSink"; }

  // "13:45:07.123 [INFO] [app.legacy.x]: message (Origin.method)" and the detail lines.
  static std::string render(const LogEntry& entry);

 private:
  Writer _writer;
  std::mutex _mutex;  // whole records, never interleaved lines
};

}  // namespace direra::vexa
