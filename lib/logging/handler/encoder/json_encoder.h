// One compact JSON value per entry: a document of one map node is that bare map, other documents their nodes
// as JSON objects (one object, or an array of several). A shared constant.
#pragma once

#include <nlohmann/json.hpp>

#include "lib/logging/handler/encoder/encoder.h"

namespace direra::vexa {

class JsonEncoder final : public LogEncoder {
 public:
  static const std::shared_ptr<const JsonEncoder>& instance();

  void encode(const LogDocument& document, LogLevel level, HandlerContext& context, LogPipelineFactory& factory,
              std::optional<int> width) const override;
  std::string_view typeName() const override { return "JsonEncoder"; }

  // A node as JSON: {"type": ..., ...} for content and layout nodes, a map node's data as it stands.
  static nlohmann::ordered_json serializeNode(const LogNode& node);
};

}  // namespace direra::vexa
