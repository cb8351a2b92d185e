#include "lib/logging/handler/encoder/json_encoder.h"

namespace direra::vexa {

namespace {

std::string_view contentType(LogNodeKind kind) {
  switch (kind) {
    case LogNodeKind::header: return "header";
    case LogNodeKind::message: return "message";
    case LogNodeKind::error: return "error";
    default: return "footer";
  }
}

std::string_view layoutType(LogNodeKind kind) {
  switch (kind) {
    case LogNodeKind::row: return "row";
    case LogNodeKind::paragraph: return "paragraph";
    default: return "decorated";
  }
}

nlohmann::ordered_json serializeChildren(const LayoutNode& node) {
  auto children = nlohmann::ordered_json::array();
  for (const auto& child : node.children) {
    if (child) children.push_back(JsonEncoder::serializeNode(*child));
  }
  return children;
}

}  // namespace

const std::shared_ptr<const JsonEncoder>& JsonEncoder::instance() {
  static const auto shared = std::make_shared<const JsonEncoder>();
  return shared;
}

nlohmann::ordered_json JsonEncoder::serializeNode(const LogNode& node) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  if (node.isContent()) {
    out["type"] = contentType(node.nodeKind());
    out["text"] = static_cast<const ContentNode&>(node).toString();
    if (node.tags != 0) out["tags"] = node.tags;
    return out;
  }
  switch (node.nodeKind()) {
    case LogNodeKind::indentation:
      out["type"] = "indent";
      out["value"] = static_cast<const IndentationNode&>(node).indent;
      out["children"] = serializeChildren(static_cast<const LayoutNode&>(node));
      return out;
    case LogNodeKind::box:
      out["type"] = "box";
      out["border"] = name(static_cast<const BoxNode&>(node).border);
      out["children"] = serializeChildren(static_cast<const LayoutNode&>(node));
      return out;
    case LogNodeKind::map:
      return static_cast<const MapNode&>(node).data;
    case LogNodeKind::filler: {
      const auto& filler = static_cast<const FillerNode&>(node);
      out["type"] = "filler";
      out["char"] = filler.fillChar;
      out["count"] = filler.count;
      return out;
    }
    default:
      out["type"] = layoutType(node.nodeKind());
      out["children"] = serializeChildren(static_cast<const LayoutNode&>(node));
      return out;
  }
}

void JsonEncoder::encode(const LogDocument& document, LogLevel, HandlerContext& context, LogPipelineFactory&,
                         std::optional<int>) const {
  if (document.nodes.empty()) return;
  const auto dump = [&](const nlohmann::ordered_json& value) {
    context.writeString(value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  };
  if (document.nodes.size() == 1) {
    const LogNode& only = *document.nodes.front();
    if (const auto* map = nodeAs<MapNode>(&only)) {
      dump(map->data);
    } else {
      dump(serializeNode(only));
    }
    return;
  }
  auto list = nlohmann::ordered_json::array();
  for (const auto& node : document.nodes) {
    if (node) list.push_back(serializeNode(*node));
  }
  dump(list);
}

}  // namespace direra::vexa
