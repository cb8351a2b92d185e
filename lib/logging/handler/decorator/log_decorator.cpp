#include "lib/logging/handler/decorator/log_decorator.h"

#include <mutex>
#include <unordered_map>

#include "lib/logging/handler/engine/pipeline_factory.h"
#include "lib/logging/handler/layout/text_width.h"

namespace direra::vexa {

namespace {

constexpr size_t kMaxCachedWidths = 1000;

size_t styleHash(const std::optional<LogStyle>& style) { return style ? style->hash() + 1 : 0; }

size_t seeded(std::string_view type, std::initializer_list<size_t> values) {
  size_t seed = std::hash<std::string_view>()(type);
  for (size_t value : values) hashCombine(seed, value);
  return seed;
}

// Takes the document's top-level nodes out, leaving it an empty list from the factory.
NodeList takeNodes(LogDocument& document, LogPipelineFactory& factory) {
  NodeList taken = factory.checkoutNodeList();
  std::swap(taken, document.nodes);
  return taken;
}

// Wraps each top-level node in a decoration of its own, set up by `configure`.
template <typename Configure>
void wrapEach(LogDocument& document, LogPipelineFactory& factory, Configure configure) {
  NodeList taken = takeNodes(document, factory);
  for (NodePtr& node : taken) {
    auto decorated = factory.checkoutDecorated();
    configure(*decorated);
    decorated->children.push_back(std::move(node));
    document.nodes.push_back(std::move(decorated));
  }
  taken.clear();
  factory.release(std::move(taken));
}

}  // namespace

int decorationTextWidth(const std::string& text) {
  static std::mutex mutex;
  static std::unordered_map<std::string, int> widths;
  std::lock_guard lock(mutex);
  if (widths.size() > kMaxCachedWidths) widths.clear();
  auto found = widths.find(text);
  if (found != widths.end()) return found->second;
  const int width = visibleLength(text);
  widths.emplace(text, width);
  return width;
}

void PrefixDecorator::decorate(LogDocument& document, const LogEntry&, LogPipelineFactory& factory) const {
  if (_prefix.empty()) return;
  const int width = decorationTextWidth(_prefix);
  wrapEach(document, factory, [&](DecoratedNode& decorated) {
    decorated.leading = factory.checkoutTextList();
    decorated.leading->push_back(StyledText{_prefix, LogTag::prefix, _style});
    decorated.leadingWidth = width;
    decorated.repeatLeading = true;
    decorated.alignTrailing = false;
  });
}

bool PrefixDecorator::equals(const LogConfigValue& other) const {
  auto* same = dynamic_cast<const PrefixDecorator*>(&other);
  return same && same->_prefix == _prefix && same->_style == _style;
}

size_t PrefixDecorator::hash() const { return seeded(typeName(), {std::hash<std::string>()(_prefix), styleHash(_style)}); }

void SuffixDecorator::decorate(LogDocument& document, const LogEntry&, LogPipelineFactory& factory) const {
  if (_suffix.empty()) return;
  const int width = decorationTextWidth(_suffix);
  wrapEach(document, factory, [&](DecoratedNode& decorated) {
    decorated.trailing = factory.checkoutTextList();
    decorated.trailing->push_back(StyledText{_suffix, LogTag::suffix, _style});
    decorated.trailingWidth = width;
    decorated.repeatTrailing = true;
    decorated.alignTrailing = _aligned;
  });
}

bool SuffixDecorator::equals(const LogConfigValue& other) const {
  auto* same = dynamic_cast<const SuffixDecorator*>(&other);
  return same && same->_suffix == _suffix && same->_style == _style && same->_aligned == _aligned;
}

size_t SuffixDecorator::hash() const {
  return seeded(typeName(), {std::hash<std::string>()(_suffix), styleHash(_style), _aligned ? 1u : 0u});
}

void BoxDecorator::decorate(LogDocument& document, const LogEntry&, LogPipelineFactory& factory) const {
  auto box = factory.checkoutBox();
  box->border = _borderStyle;
  box->style.reset();
  NodeList taken = takeNodes(document, factory);
  std::swap(box->children, taken);
  factory.release(std::move(taken));
  document.nodes.push_back(std::move(box));
}

bool BoxDecorator::equals(const LogConfigValue& other) const {
  auto* same = dynamic_cast<const BoxDecorator*>(&other);
  return same && same->_borderStyle == _borderStyle;
}

size_t BoxDecorator::hash() const { return seeded(typeName(), {static_cast<size_t>(_borderStyle)}); }

void HierarchyDepthPrefixDecorator::decorate(LogDocument& document, const LogEntry& entry,
                                             LogPipelineFactory& factory) const {
  const int depth = entry.hierarchyDepth();
  if (depth < 1) return;
  NodeList taken = takeNodes(document, factory);
  for (NodePtr& node : taken) {
    NodePtr wrapped = std::move(node);
    for (int i = 0; i < depth; ++i) {
      auto indentation = factory.checkoutIndentation();
      indentation->indent = _indent;
      indentation->style = _style;
      indentation->children.push_back(std::move(wrapped));
      wrapped = std::move(indentation);
    }
    document.nodes.push_back(std::move(wrapped));
  }
  taken.clear();
  factory.release(std::move(taken));
}

bool HierarchyDepthPrefixDecorator::equals(const LogConfigValue& other) const {
  auto* same = dynamic_cast<const HierarchyDepthPrefixDecorator*>(&other);
  return same && same->_indent == _indent && same->_style == _style;
}

size_t HierarchyDepthPrefixDecorator::hash() const {
  return seeded(typeName(), {std::hash<std::string>()(_indent), styleHash(_style)});
}

void StyleDecorator::decorate(LogDocument& document, const LogEntry& entry, LogPipelineFactory&) const {
  document.metadata.set(kThemeMetadataKey, std::shared_ptr<const LogConfigValue>(_theme));
  for (NodePtr& node : document.nodes) {
    if (node) restyle(*node, entry.level);
  }
}

LogStyle StyleDecorator::themed(LogLevel level, int tags, const std::optional<LogStyle>& own) const {
  return mergeStyle(_theme->getStyle(level, tags), own);
}

void StyleDecorator::restyleRuns(StyledTextList& runs, LogLevel level) const {
  for (StyledText& run : runs) run.style = themed(level, run.tags, run.style);
}

void StyleDecorator::restyle(LogNode& node, LogLevel level) const {
  if (node.isContent()) {
    restyleRuns(static_cast<ContentNode&>(node).segments, level);
    return;
  }
  switch (node.nodeKind()) {
    case LogNodeKind::box: {
      auto& box = static_cast<BoxNode&>(node);
      box.style = themed(level, box.tags, box.style);
      break;
    }
    case LogNodeKind::indentation: {
      auto& indentation = static_cast<IndentationNode&>(node);
      indentation.style = themed(level, indentation.tags, indentation.style);
      break;
    }
    case LogNodeKind::decorated: {
      auto& decorated = static_cast<DecoratedNode&>(node);
      decorated.style = themed(level, decorated.tags, decorated.style);
      if (decorated.leading) restyleRuns(*decorated.leading, level);
      if (decorated.trailing) restyleRuns(*decorated.trailing, level);
      break;
    }
    case LogNodeKind::filler: {
      auto& filler = static_cast<FillerNode&>(node);
      filler.style = themed(level, filler.tags, filler.style);
      return;
    }
    case LogNodeKind::map:
      return;
    default:
      break;
  }
  if (node.isLayout()) {
    for (NodePtr& child : static_cast<LayoutNode&>(node).children) {
      if (child) restyle(*child, level);
    }
  }
}

bool StyleDecorator::equals(const LogConfigValue& other) const {
  auto* same = dynamic_cast<const StyleDecorator*>(&other);
  return same && (same->_theme == _theme || same->_theme->equals(*_theme));
}

}  // namespace direra::vexa
