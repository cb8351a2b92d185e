// Small enumerations of the document model, with text forms "LogMetadata.timestamp", and the tabular column type.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace direra::vexa {

enum class LogMetadata { timestamp, logger, origin };
enum class WrappingStrategy { none, document };
enum class ToonDialect { compact, strict };

std::string toString(LogMetadata value);
std::string toString(WrappingStrategy value);
std::string toString(ToonDialect value);

// A column type of the tabular log format: "enum(trace,debug)" or just "string".
struct ToonType {
  std::string name;
  std::optional<std::string> params;

  bool operator==(const ToonType&) const = default;
  std::string toString() const { return params ? name + "(" + *params + ")" : name; }
};

// Keys of document metadata read by encoders.
inline constexpr std::string_view kEncoderMetadataKey = "vexa.encoder";
inline constexpr std::string_view kThemeMetadataKey = "vexa.theme";

}  // namespace direra::vexa
