#include "lib/logging/handler/sink/print_sink.h"

#include <string>
#include <string_view>
#include <typeinfo>

#include "lib/logging/core/debug_print.h"
#include "lib/logging/handler/encoder/auto_encoder.h"
#include "platform/foundation/utf16.h"
#include "platform/runtime/date_time.h"

namespace direra::vexa {

PrintSink::PrintSink() : EncodingSink(std::make_shared<AutoConsoleEncoder>(false), &PrintSink::staticWrite) {}

const std::shared_ptr<const PrintSink>& PrintSink::instance() {
  static const auto* sink = new std::shared_ptr<const PrintSink>(std::make_shared<PrintSink>());
  return *sink;
}

void PrintSink::staticWrite(Bytes bytes) {
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (!foundation::isValidUtf8(text)) throw rt::FormatException("PrintSink: the bytes are not valid UTF-8");
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  debugPrint(text);
}

bool PrintSink::equals(const LogConfigValue& other) const { return typeid(other) == typeid(PrintSink); }

size_t PrintSink::hash() const { return typeid(PrintSink).hash_code(); }

}  // namespace direra::vexa
