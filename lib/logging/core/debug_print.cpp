#include "lib/logging/core/debug_print.h"

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace direra::vexa {
namespace {
std::mutex gPrinterMutex;
std::shared_ptr<const DebugPrinter> gPrinter;  // null: standard output
}  // namespace

void debugPrint(std::string_view text) {
  std::shared_ptr<const DebugPrinter> printer;
  {
    std::lock_guard lock(gPrinterMutex);
    printer = gPrinter;
  }
  if (printer) {
    (*printer)(text);
    return;
  }
  std::string line;
  line.reserve(text.size() + 1);
  line.append(text).push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
}

DebugPrinter setDebugPrinter(DebugPrinter printer) {
  auto next = printer ? std::make_shared<const DebugPrinter>(std::move(printer)) : nullptr;
  std::lock_guard lock(gPrinterMutex);
  auto previous = std::exchange(gPrinter, std::move(next));
  return previous ? *previous : DebugPrinter{};
}

}  // namespace direra::vexa
