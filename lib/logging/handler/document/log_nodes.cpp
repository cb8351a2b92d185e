#include "lib/logging/handler/document/log_nodes.h"

#include <algorithm>

#include "lib/logging/core/config_value.h"
#include "lib/logging/core/map_equals.h"

namespace direra::vexa {
namespace {
size_t hashStyle(const std::optional<LogStyle>& s) { return s ? s->hash() + 1 : 0; }
size_t hashRuns(const StyledTextList& runs) {
  size_t seed = runs.size();
  for (const auto& run : runs) hashCombine(seed, run.hash());
  return seed;
}
}  // namespace

bool operator==(const LogNode& a, const LogNode& b) { return a.equals(b); }

bool nodeListsEqual(const NodeList& a, const NodeList& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const NodePtr& x, const NodePtr& y) { return x == y || (x && y && x->equals(*y)); });
}

std::string ContentNode::toString() const {
  std::string out;
  for (const auto& s : segments) out += s.text;
  return out;
}
bool ContentNode::equals(const LogNode& other) const {
  if (other.nodeKind() != nodeKind()) return false;
  const auto& o = static_cast<const ContentNode&>(other);
  return segments == o.segments && tags == o.tags;
}
size_t ContentNode::hash() const {
  size_t seed = static_cast<size_t>(nodeKind());
  hashCombine(seed, hashRuns(segments));
  hashCombine(seed, static_cast<size_t>(tags));
  return seed;
}
void ContentNode::reset() {
  segments.clear();
  tags = _defaultTags;
}

bool LayoutNode::equals(const LogNode& other) const {
  if (other.nodeKind() != nodeKind()) return false;
  const auto& o = static_cast<const LayoutNode&>(other);
  return tags == o.tags && nodeListsEqual(children, o.children);
}
size_t LayoutNode::hash() const {
  size_t seed = static_cast<size_t>(nodeKind());
  for (const auto& child : children) hashCombine(seed, child ? child->hash() : 0);
  hashCombine(seed, static_cast<size_t>(tags));
  return seed;
}
void LayoutNode::reset() {
  children.clear();
  tags = 0;
}

bool DecoratedNode::equals(const LogNode& other) const {
  if (!LayoutNode::equals(other)) return false;
  const auto& o = static_cast<const DecoratedNode&>(other);
  return leadingWidth == o.leadingWidth && trailingWidth == o.trailingWidth && kind == o.kind &&
         leading == o.leading && trailing == o.trailing && repeatLeading == o.repeatLeading &&
         repeatTrailing == o.repeatTrailing && alignTrailing == o.alignTrailing && style == o.style;
}
size_t DecoratedNode::hash() const {
  size_t seed = LayoutNode::hash();
  hashCombine(seed, static_cast<size_t>(leadingWidth));
  hashCombine(seed, static_cast<size_t>(trailingWidth));
  hashCombine(seed, kind ? std::hash<std::string>()(*kind) : 0);
  hashCombine(seed, leading ? hashRuns(*leading) : 0);
  hashCombine(seed, trailing ? hashRuns(*trailing) : 0);
  hashCombine(seed, (repeatLeading ? 1 : 0) | (repeatTrailing ? 2 : 0) | (alignTrailing ? 4 : 0));
  hashCombine(seed, hashStyle(style));
  return seed;
}
void DecoratedNode::reset() {
  LayoutNode::reset();
  leadingWidth = trailingWidth = 0;
  kind.reset();
  leading.reset();
  trailing.reset();
  repeatLeading = repeatTrailing = false;
  alignTrailing = true;
  style.reset();
}

bool IndentationNode::equals(const LogNode& other) const {
  if (!LayoutNode::equals(other)) return false;
  const auto& o = static_cast<const IndentationNode&>(other);
  return indent == o.indent && style == o.style;
}
size_t IndentationNode::hash() const {
  size_t seed = LayoutNode::hash();
  hashCombine(seed, std::hash<std::string>()(indent));
  hashCombine(seed, hashStyle(style));
  return seed;
}
void IndentationNode::reset() {
  LayoutNode::reset();
  indent = "│ ";
  style.reset();
}

bool BoxNode::equals(const LogNode& other) const {
  if (!LayoutNode::equals(other)) return false;
  const auto& o = static_cast<const BoxNode&>(other);
  return border == o.border && style == o.style;
}
size_t BoxNode::hash() const { return LayoutNode::hash(); }
void BoxNode::reset() {
  LayoutNode::reset();
  border = BoxBorderStyle::rounded;
  style.reset();
}

std::string MapNode::toString() const {
  return data.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
bool MapNode::equals(const LogNode& other) const {
  if (other.nodeKind() != kKind) return false;
  const auto& o = static_cast<const MapNode&>(other);
  return tags == o.tags && mapEquals(data, o.data);
}
size_t MapNode::hash() const {
  size_t seed = static_cast<size_t>(kKind);
  hashCombine(seed, mapHash(data));
  hashCombine(seed, static_cast<size_t>(tags));
  return seed;
}
void MapNode::reset() {
  data = nlohmann::ordered_json::object();
  tags = 0;
}

bool FillerNode::equals(const LogNode& other) const {
  if (other.nodeKind() != kKind) return false;
  const auto& o = static_cast<const FillerNode&>(other);
  return fillChar == o.fillChar && count == o.count && tags == o.tags && style == o.style;
}
size_t FillerNode::hash() const {
  size_t seed = static_cast<size_t>(kKind);
  hashCombine(seed, std::hash<std::string>()(fillChar));
  hashCombine(seed, static_cast<size_t>(tags));
  hashCombine(seed, hashStyle(style));
  return seed;
}
void FillerNode::reset() {
  fillChar.clear();
  count = 0;
  style.reset();
  tags = 0;
}

}  // namespace direra::vexa
