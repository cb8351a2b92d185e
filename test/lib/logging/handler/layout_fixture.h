// Small builders of documents and nodes for the layout, encoder and decorator tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lib/logging/handler/document/log_document.h"
#include "lib/logging/handler/engine/pipeline_factory.h"
#include "lib/logging/handler/layout/terminal_layout.h"

namespace direra::vexa::layout_fixture {

inline StyledText run(std::string text, int tags = 0, std::optional<LogStyle> style = std::nullopt) {
  return StyledText{std::move(text), tags, style};
}

template <typename Node = MessageNode>
std::unique_ptr<Node> content(std::vector<StyledText> segments) {
  auto node = std::make_unique<Node>();
  node->segments = std::move(segments);
  return node;
}

inline std::unique_ptr<MessageNode> message(std::string text) { return content({run(std::move(text))}); }

template <typename Node>
std::unique_ptr<Node> holding(NodePtr child) {
  auto node = std::make_unique<Node>();
  node->children.push_back(std::move(child));
  return node;
}

inline std::unique_ptr<StandardDocument> documentOf(NodePtr node) {
  auto document = std::make_unique<StandardDocument>();
  document->nodes.push_back(std::move(node));
  return document;
}

// The text of each laid-out line.
inline std::vector<std::string> lines(const LogDocument& document, int width, bool allowSgr = false) {
  auto& factory = StandardPipelineFactory::instance();
  auto physical = TerminalLayout(width, factory, allowSgr).layout(document, LogLevel::info);
  std::vector<std::string> out;
  for (const auto& line : physical->lines) out.push_back(line->toString());
  return out;
}

inline std::vector<std::string> lines(NodePtr node, int width, bool allowSgr = false) {
  return lines(*documentOf(std::move(node)), width, allowSgr);
}

}  // namespace direra::vexa::layout_fixture
