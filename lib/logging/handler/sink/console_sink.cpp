#include "lib/logging/handler/sink/console_sink.h"

#include <functional>
#include <typeinfo>

#include "lib/logging/handler/encoder/auto_encoder.h"
#include "lib/logging/handler/sink/print_sink.h"
#include "platform/os/standard_output.h"

namespace direra::vexa {

ConsoleSink::ConsoleSink() : ConsoleSink(Args{}) {}

ConsoleSink::ConsoleSink(Args args)
    : EncodingSink(std::make_shared<AutoConsoleEncoder>(args.allowSgr), &ConsoleSink::staticWrite, args.lineLength),
      _allowSgr(args.allowSgr) {}

void ConsoleSink::staticWrite(Bytes bytes) {
  const auto output = os::standardOutput();
  if (!output->hasTerminal()) {
    PrintSink::staticWrite(bytes);
    return;
  }
  output->write(bytes);
}

std::optional<int> ConsoleSink::encodingWidth() const {
  if (lineLength()) return lineLength();
  if (const auto columns = os::standardOutput()->terminalColumns()) return columns;
  return 80;
}

void ConsoleSink::flush() const {
  try {
    os::standardOutput()->flush();
  } catch (...) {
    // A console that cannot flush loses nothing the next write would not also lose.
  }
}

bool ConsoleSink::equals(const LogConfigValue& other) const {
  const auto* console = dynamic_cast<const ConsoleSink*>(&other);
  return console && console->lineLength() == lineLength() && console->_allowSgr == _allowSgr;
}

size_t ConsoleSink::hash() const {
  size_t h = typeid(ConsoleSink).hash_code();
  hashCombine(h, std::hash<int>{}(lineLength().value_or(-1)));
  hashCombine(h, std::hash<bool>{}(_allowSgr));
  return h;
}

}  // namespace direra::vexa
