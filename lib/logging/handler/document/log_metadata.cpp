#include "lib/logging/handler/document/log_metadata.h"

namespace direra::vexa {

std::string toString(LogMetadata value) {
  constexpr const char* kNames[] = {"timestamp", "logger", "origin"};
  return std::string("LogMetadata.") + kNames[static_cast<int>(value)];
}
std::string toString(WrappingStrategy value) {
  return value == WrappingStrategy::none ? "WrappingStrategy.none" : "WrappingStrategy.document";
}
std::string toString(ToonDialect value) {
  return value == ToonDialect::compact ? "ToonDialect.compact" : "ToonDialect.strict";
}

}  // namespace direra::vexa
