// Where formatters, decorators, the layout, encoders and sinks obtain every document, node, list and byte
// buffer, and give them back. The standard factory makes fresh objects and lets released ones go; the arena
// (arena.h) pools them.
#pragma once

#include <memory>
#include <type_traits>
#include <vector>

#include "lib/logging/handler/document/log_document.h"
#include "lib/logging/handler/document/log_nodes.h"
#include "lib/logging/handler/document/physical_document.h"
#include "lib/logging/handler/engine/handler_context.h"

namespace direra::vexa {

class LogPipelineFactory {
 public:
  virtual ~LogPipelineFactory() = default;

  virtual std::unique_ptr<LogDocument> checkoutDocument() = 0;
  virtual std::unique_ptr<HeaderNode> checkoutHeader() = 0;
  virtual std::unique_ptr<MessageNode> checkoutMessage() = 0;
  virtual std::unique_ptr<ErrorNode> checkoutError() = 0;
  virtual std::unique_ptr<FooterNode> checkoutFooter() = 0;
  virtual std::unique_ptr<ParagraphNode> checkoutParagraph() = 0;
  virtual std::unique_ptr<RowNode> checkoutRow() = 0;
  virtual std::unique_ptr<DecoratedNode> checkoutDecorated() = 0;
  virtual std::unique_ptr<IndentationNode> checkoutIndentation() = 0;
  virtual std::unique_ptr<BoxNode> checkoutBox() = 0;
  virtual std::unique_ptr<FillerNode> checkoutFiller() = 0;
  virtual std::unique_ptr<MapNode> checkoutMap() = 0;
  virtual StyledTextList checkoutTextList() = 0;
  virtual NodeList checkoutNodeList() = 0;
  // An empty list; lists of text runs and of nodes may come from a pool.
  template <typename T>
  std::vector<T> checkoutDataList() {
    if constexpr (std::is_same_v<T, StyledText>) {
      return checkoutTextList();
    } else if constexpr (std::is_same_v<T, NodePtr>) {
      return checkoutNodeList();
    } else {
      return {};
    }
  }
  virtual std::unique_ptr<HandlerContext> checkoutContext() = 0;
  virtual std::unique_ptr<PhysicalLine> checkoutPhysicalLine() = 0;
  virtual std::unique_ptr<PhysicalDocument> checkoutPhysicalDocument() = 0;

  // Takes an object back. The object alone: releaseRecursive gives back what it holds as well.
  virtual void release(NodePtr) {}
  virtual void release(std::unique_ptr<LogDocument>) {}
  virtual void release(StyledTextList&&) {}
  virtual void release(NodeList&&) {}
  virtual void release(std::unique_ptr<HandlerContext>) {}
  virtual void release(std::unique_ptr<PhysicalLine>) {}
  virtual void release(std::unique_ptr<PhysicalDocument>) {}
};

// Fresh objects for every checkout; releasing simply drops them. Stateless: one shared instance.
class StandardPipelineFactory final : public LogPipelineFactory {
 public:
  static StandardPipelineFactory& instance();

  std::unique_ptr<LogDocument> checkoutDocument() override { return std::make_unique<StandardDocument>(); }
  std::unique_ptr<HeaderNode> checkoutHeader() override { return std::make_unique<HeaderNode>(); }
  std::unique_ptr<MessageNode> checkoutMessage() override { return std::make_unique<MessageNode>(); }
  std::unique_ptr<ErrorNode> checkoutError() override { return std::make_unique<ErrorNode>(); }
  std::unique_ptr<FooterNode> checkoutFooter() override { return std::make_unique<FooterNode>(); }
  std::unique_ptr<ParagraphNode> checkoutParagraph() override { return std::make_unique<ParagraphNode>(); }
  std::unique_ptr<RowNode> checkoutRow() override { return std::make_unique<RowNode>(); }
  std::unique_ptr<DecoratedNode> checkoutDecorated() override { return std::make_unique<DecoratedNode>(); }
  std::unique_ptr<IndentationNode> checkoutIndentation() override { return std::make_unique<IndentationNode>(); }
  std::unique_ptr<BoxNode> checkoutBox() override { return std::make_unique<BoxNode>(); }
  std::unique_ptr<FillerNode> checkoutFiller() override { return std::make_unique<FillerNode>(); }
  std::unique_ptr<MapNode> checkoutMap() override { return std::make_unique<MapNode>(); }
  StyledTextList checkoutTextList() override { return {}; }
  NodeList checkoutNodeList() override { return {}; }
  std::unique_ptr<HandlerContext> checkoutContext() override { return std::make_unique<HandlerContext>(); }
  std::unique_ptr<PhysicalLine> checkoutPhysicalLine() override { return std::make_unique<PhysicalLine>(); }
  std::unique_ptr<PhysicalDocument> checkoutPhysicalDocument() override {
    return std::make_unique<PhysicalDocument>();
  }
};

}  // namespace direra::vexa
