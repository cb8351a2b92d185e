// The nodes of a log document: content nodes carry styled text, layout nodes hold children, map and filler nodes
// carry data and fills. Nodes are mutable so that the arena can reuse them; a document owns its nodes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/logging/core/log_style.h"
#include "lib/logging/handler/document/log_tag.h"
#include "lib/logging/handler/document/styled_text.h"

namespace direra::vexa {

enum class LogNodeKind { header, message, error, footer, row, paragraph, decorated, indentation, box, map, filler };

class LogNode {
 public:
  virtual ~LogNode() = default;
  LogNode(const LogNode&) = delete;
  LogNode& operator=(const LogNode&) = delete;

  LogNodeKind nodeKind() const { return _kind; }
  bool isContent() const { return _kind <= LogNodeKind::footer; }
  bool isLayout() const { return _kind >= LogNodeKind::row && _kind <= LogNodeKind::box; }

  // By value: same kind and equal fields, children compared in order.
  virtual bool equals(const LogNode& other) const = 0;
  virtual size_t hash() const = 0;
  // Back to the state in which a factory hands the node out.
  virtual void reset() = 0;

  int tags = 0;

 protected:
  LogNode(LogNodeKind kind, int tags) : tags(tags), _kind(kind) {}

 private:
  LogNodeKind _kind;
};

using NodePtr = std::unique_ptr<LogNode>;
using NodeList = std::vector<NodePtr>;

bool operator==(const LogNode& a, const LogNode& b);
bool nodeListsEqual(const NodeList& a, const NodeList& b);

// The node as T when it is of T's kind (T::kKind), else null.
template <typename T>
T* nodeAs(LogNode* node) {
  return node && node->nodeKind() == T::kKind ? static_cast<T*>(node) : nullptr;
}
template <typename T>
const T* nodeAs(const LogNode* node) {
  return node && node->nodeKind() == T::kKind ? static_cast<const T*>(node) : nullptr;
}

class ContentNode : public LogNode {
 public:
  StyledTextList segments;

  // The segment texts joined.
  std::string toString() const;
  bool equals(const LogNode& other) const override;
  size_t hash() const override;
  void reset() override;

 protected:
  ContentNode(LogNodeKind kind, int tags) : LogNode(kind, tags), _defaultTags(tags) {}

 private:
  int _defaultTags;
};

#define DIRERA_VEXA_CONTENT_NODE(Name, Kind, Tags)                  \
  class Name final : public ContentNode {                           \
   public:                                                          \
    static constexpr LogNodeKind kKind = LogNodeKind::Kind;         \
    static constexpr int kDefaultTags = Tags;                       \
    Name() : ContentNode(kKind, kDefaultTags) {}                    \
  };
DIRERA_VEXA_CONTENT_NODE(HeaderNode, header, LogTag::header)
DIRERA_VEXA_CONTENT_NODE(MessageNode, message, LogTag::message)
DIRERA_VEXA_CONTENT_NODE(ErrorNode, error, LogTag::error)
// One stack frame line.
DIRERA_VEXA_CONTENT_NODE(FooterNode, footer, 0)
#undef DIRERA_VEXA_CONTENT_NODE

class LayoutNode : public LogNode {
 public:
  NodeList children;

  bool equals(const LogNode& other) const override;
  size_t hash() const override;
  void reset() override;

 protected:
  LayoutNode(LogNodeKind kind) : LogNode(kind, 0) {}
};

// Content children joined on one logical line; a FillerNode child fills the rest of each line.
class RowNode final : public LayoutNode {
 public:
  static constexpr LogNodeKind kKind = LogNodeKind::row;
  RowNode() : LayoutNode(kKind) {}
};

// Content children flowed as one paragraph.
class ParagraphNode final : public LayoutNode {
 public:
  static constexpr LogNodeKind kKind = LogNodeKind::paragraph;
  ParagraphNode() : LayoutNode(kKind) {}
};

// Children framed by a leading and a trailing gutter.
class DecoratedNode final : public LayoutNode {
 public:
  static constexpr LogNodeKind kKind = LogNodeKind::decorated;
  DecoratedNode() : LayoutNode(kKind) {}

  int leadingWidth = 0;
  int trailingWidth = 0;
  // "structured_header", "structured_separator", "structured_message", "hierarchy_trace", or another text.
  std::optional<std::string> kind;
  std::optional<StyledTextList> leading;
  std::optional<StyledTextList> trailing;
  bool repeatLeading = false;
  bool repeatTrailing = false;
  bool alignTrailing = true;
  std::optional<LogStyle> style;

  bool equals(const LogNode& other) const override;
  size_t hash() const override;
  void reset() override;
};

class IndentationNode final : public LayoutNode {
 public:
  static constexpr LogNodeKind kKind = LogNodeKind::indentation;
  IndentationNode() : LayoutNode(kKind) {}

  std::string indent = "│ ";
  std::optional<LogStyle> style;

  bool equals(const LogNode& other) const override;
  size_t hash() const override;
  void reset() override;
};

class BoxNode final : public LayoutNode {
 public:
  static constexpr LogNodeKind kKind = LogNodeKind::box;
  BoxNode() : LayoutNode(kKind) {}

  BoxBorderStyle border = BoxBorderStyle::rounded;
  std::optional<LogStyle> style;

  bool equals(const LogNode& other) const override;
  size_t hash() const override;
  void reset() override;
};

// Structured key/value content, for JSON and tabular output.
class MapNode final : public LogNode {
 public:
  static constexpr LogNodeKind kKind = LogNodeKind::map;
  MapNode() : LogNode(kKind, 0) {}

  nlohmann::ordered_json data = nlohmann::ordered_json::object();

  // The map as JSON text.
  std::string toString() const;
  bool equals(const LogNode& other) const override;
  size_t hash() const override;
  void reset() override;
};

class FillerNode final : public LogNode {
 public:
  static constexpr LogNodeKind kKind = LogNodeKind::filler;
  FillerNode() : LogNode(kKind, 0) {}

  std::string fillChar;  // repeated to fill the rest of the row
  int count = 0;         // always 0 here; the JSON encoder writes it
  std::optional<LogStyle> style;

  bool equals(const LogNode& other) const override;
  size_t hash() const override;
  void reset() override;
};

}  // namespace direra::vexa
