#include "lib/logging/handler/layout/terminal_layout.h"

#include <algorithm>

#include "lib/logging/handler/engine/pipeline_factory.h"
#include "lib/logging/handler/layout/text_cleanup.h"
#include "lib/logging/handler/layout/text_width.h"

namespace direra::vexa {

namespace {

constexpr int kMaxIndentedWidth = 1'000'000;

bool isPrintableAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 32 && c <= 126; });
}

std::string repeat(std::string_view text, int times) {
  std::string out;
  if (times <= 0 || text.empty()) return out;
  out.reserve(text.size() * static_cast<size_t>(times));
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// Byte length of the longest leading run of clusters whose advance from `startX` stays within `maxWidth`
// (possibly none: fittingPrefix always takes one).
size_t fittingBytes(std::string_view text, int maxWidth, int startX) {
  int width = 0;
  const size_t bytes = fittingPrefix(text, startX, maxWidth, &width);
  return width <= maxWidth ? bytes : 0;
}

// Words keep their space, so a run of spaces at the end of a line may span several segments: all of them lose
// their trailing spaces, back to the last visible character.
void trimTrailingSpaces(std::vector<std::unique_ptr<PhysicalLine>>& lines) {
  for (auto& line : lines) {
    for (auto segment = line->segments.rbegin(); segment != line->segments.rend(); ++segment) {
      std::string& text = segment->text;
      const size_t end = text.find_last_not_of(' ');
      text.resize(end == std::string::npos ? 0 : end + 1);
      if (end != std::string::npos) break;
    }
  }
}

}  // namespace

std::string decorationString(const std::optional<std::string>& kind, int width) {
  if (width < 1) return {};
  if (kind == "structured_separator" || kind == "structured_header") return std::string(width, '_');
  if (kind == "hierarchy_trace") return "│" + std::string(width - 1, ' ');
  return std::string(width, ' ');
}

bool truncate(PhysicalLine& line, int maxWidth, int startX) {
  if (line.getVisibleLength(startX) <= maxWidth) return false;
  int used = 0;
  size_t keep = 0;
  for (; keep < line.segments.size(); ++keep) {
    StyledText& segment = line.segments[keep];
    int advance = visualLength(segment.text, startX + used);
    if (used + advance <= maxWidth) {
      used += advance;
      continue;
    }
    if (maxWidth - used >= 1) {
      size_t prefix = fittingBytes(segment.text, maxWidth - used, startX + used);
      if (prefix > 0) {
        segment.text.resize(prefix);
        ++keep;
      }
    }
    break;
  }
  line.segments.resize(keep);
  return true;
}

std::unique_ptr<PhysicalLine> TerminalLayout::newLine() { return _factory.checkoutPhysicalLine(); }

int TerminalLayout::measure(std::string_view text, int startX) const {
  if (_allowSgr && text.find('\x1b') != std::string_view::npos) return visualLength(stripSgr(text), startX);
  return visualLength(text, startX);
}

std::unique_ptr<PhysicalDocument> TerminalLayout::layout(const LogDocument& document, LogLevel) {
  auto physical = _factory.checkoutPhysicalDocument();
  for (const auto& node : document.nodes) {
    if (node) renderNode(*node, _width, physical->lines);
  }
  return physical;
}

void TerminalLayout::renderNode(const LogNode& node, int width, Lines& out) {
  if (node.isContent()) {
    renderContent(static_cast<const ContentNode&>(node).segments, width, out);
    return;
  }
  switch (node.nodeKind()) {
    case LogNodeKind::row:
      renderRow(static_cast<const RowNode&>(node), width, out);
      return;
    case LogNodeKind::paragraph:
      renderJoined(static_cast<const ParagraphNode&>(node), width, out);
      return;
    case LogNodeKind::filler:
      renderFiller(static_cast<const FillerNode&>(node), width, out);
      return;
    case LogNodeKind::indentation:
      renderIndentation(static_cast<const IndentationNode&>(node), width, out);
      return;
    case LogNodeKind::box:
      renderBox(static_cast<const BoxNode&>(node), width, out);
      return;
    case LogNodeKind::decorated:
      renderDecorated(static_cast<const DecoratedNode&>(node), width, out);
      return;
    case LogNodeKind::map: {
      StyledTextList segments = _factory.checkoutTextList();
      segments.push_back(StyledText{static_cast<const MapNode&>(node).toString(), 0, std::nullopt});
      renderContent(segments, width, out);
      _factory.release(std::move(segments));
      return;
    }
    default:
      return;
  }
}

void TerminalLayout::renderContent(const StyledTextList& segments, int width, Lines& out) {
  // The common one-run printable-ASCII message needs no measuring, cleaning or trimming.
  if (segments.size() == 1) {
    const StyledText& only = segments.front();
    if (!(only.tags & LogTag::noWrap) && static_cast<int>(only.text.size()) <= width && isPrintableAscii(only.text)) {
      auto line = newLine();
      line->segments.push_back(only);
      out.push_back(std::move(line));
      return;
    }
  }

  auto line = newLine();
  int column = 0;
  const auto breakLine = [&] {
    out.push_back(std::move(line));
    line = newLine();
    column = 0;
  };
  for (const StyledText& segment : segments) {
    if (segment.tags & LogTag::terminalHidden) continue;
    const std::string text =
        sanitizeControlCharacters(resolveFileUris(segment.text), _allowSgr, (segment.tags & LogTag::raw) != 0);
    const auto append = [&](std::string_view piece) {
      line->segments.push_back(StyledText{std::string(piece), segment.tags, segment.style});
    };
    std::string_view rest = text;
    for (bool first = true;; first = false) {
      const size_t newlineAt = rest.find('\n');
      const std::string_view piece = rest.substr(0, newlineAt);
      // Blank lines inside a text are dropped, and a trailing line feed has no effect.
      if (!first && !line->segments.empty()) breakLine();
      if (!piece.empty()) {
        if (segment.tags & LogTag::noWrap) {
          append(piece);
          column += measure(piece, column);
        } else {
          size_t start = 0;
          while (start <= piece.size()) {
            const size_t space = piece.find(' ', start);
            const std::string_view word =
                piece.substr(start, space == std::string_view::npos ? std::string_view::npos : space + 1 - start);
            start = space == std::string_view::npos ? piece.size() + 1 : space + 1;
            // The empty word after a trailing space would hide that space from trimming.
            if (word.empty()) continue;
            if (measure(word, column) <= width) {
              const std::string_view bare = word.substr(0, word.find_last_not_of(' ') + 1);
              if (column > 0 && !line->segments.empty() && column + measure(bare, column) > width) breakLine();
              append(word);
              column += measure(word, column);
            } else {
              // Wider than a whole line: cut into pieces of the width, the rest starting the next line.
              if (!line->segments.empty()) breakLine();
              std::string_view cut = word;
              while (!cut.empty() && measure(cut) > width) {
                size_t bytes = fittingPrefix(cut, 0, width);
                append(cut.substr(0, bytes));
                breakLine();
                cut.remove_prefix(bytes);
              }
              if (!cut.empty()) {
                append(cut);
                column = measure(cut);
              }
            }
          }
        }
      }
      if (newlineAt == std::string_view::npos) break;
      rest.remove_prefix(newlineAt + 1);
    }
  }
  if (!line->segments.empty()) {
    out.push_back(std::move(line));
  } else {
    _factory.release(std::move(line));
  }
  trimTrailingSpaces(out);
}

void TerminalLayout::renderJoined(const LayoutNode& node, int width, Lines& out) {
  StyledTextList segments = _factory.checkoutTextList();
  for (const auto& child : node.children) {
    if (child && child->isContent()) {
      const auto& runs = static_cast<const ContentNode&>(*child).segments;
      segments.insert(segments.end(), runs.begin(), runs.end());
    }
  }
  renderContent(segments, width, out);
  _factory.release(std::move(segments));
}

void TerminalLayout::renderRow(const RowNode& node, int width, Lines& out) {
  if (width <= 0) return;
  const size_t first = out.size();
  renderJoined(node, width, out);
  const FillerNode* filler = nullptr;
  for (const auto& child : node.children) {
    if (const auto* f = nodeAs<FillerNode>(child.get())) filler = f;
  }
  if (!filler) return;
  for (size_t i = first; i < out.size(); ++i) {
    const int count = std::clamp(width - out[i]->getVisibleLength(), 0, width);
    if (count > 0) out[i]->segments.push_back(StyledText{repeat(filler->fillChar, count), filler->tags, filler->style});
  }
}

void TerminalLayout::renderFiller(const FillerNode& node, int width, Lines& out) {
  if (width <= 0) return;
  auto line = newLine();
  line->segments.push_back(StyledText{repeat(node.fillChar, width), node.tags, node.style});
  out.push_back(std::move(line));
}

void TerminalLayout::renderChildren(const LayoutNode& node, int width, Lines& out) {
  for (const auto& child : node.children) {
    if (child) renderNode(*child, width, out);
  }
}

void TerminalLayout::renderIndentation(const IndentationNode& node, int width, Lines& out) {
  const int childWidth = std::clamp(width - measure(node.indent), 0, kMaxIndentedWidth);
  Lines inner;
  renderChildren(node, childWidth, inner);
  for (auto& child : inner) {
    if (childWidth == 0) {
      out.push_back(std::move(child));
      continue;
    }
    truncate(*child, childWidth);
    auto line = newLine();
    line->segments.reserve(child->segments.size() + 1);
    line->segments.push_back(StyledText{node.indent, LogTag::hierarchy, node.style});
    std::move(child->segments.begin(), child->segments.end(), std::back_inserter(line->segments));
    _factory.release(std::move(child));
    out.push_back(std::move(line));
  }
}

void TerminalLayout::expandTabsInto(StyledTextList& segments, int startX) {
  const bool hasTab =
      std::any_of(segments.begin(), segments.end(), [](const StyledText& s) { return s.text.find('\t') != std::string::npos; });
  if (!hasTab) return;
  int column = startX;
  for (StyledText& segment : segments) {
    if (segment.text.find('\t') == std::string::npos) {
      column += measure(segment.text, column);
      continue;
    }
    std::string expanded;
    forEachCluster(segment.text, [&](std::string_view cluster) {
      const int advance = clusterWidth(cluster, column);
      if (cluster == "\t") {
        expanded.append(static_cast<size_t>(advance), ' ');
      } else {
        expanded += cluster;
      }
      column += advance;
    });
    segment.text = std::move(expanded);
  }
}

void TerminalLayout::renderBox(const BoxNode& node, int width, Lines& out) {
  const auto borderLine = [&](BoxBorderPosition position) {
    auto line = newLine();
    std::string text(getCorner(node.border, position, BoxBorderCorner::left));
    text += repeat(getChar(node.border, BoxBorderPosition::horizontal), width - 2);
    text += getCorner(node.border, position, BoxBorderCorner::right);
    line->segments.push_back(StyledText{std::move(text), LogTag::border, node.style});
    out.push_back(std::move(line));
  };
  if (node.border != BoxBorderStyle::none) borderLine(BoxBorderPosition::top);

  const int inner = std::max(0, width - 4);
  Lines children;
  renderChildren(node, inner, children);
  const std::string vertical(getChar(node.border, BoxBorderPosition::vertical));
  for (auto& child : children) {
    truncate(*child, inner, 2);
    expandTabsInto(child->segments, 2);
    const int used = child->getVisibleLength(2);
    auto line = newLine();
    line->segments.reserve(child->segments.size() + 4);
    line->segments.push_back(StyledText{vertical, LogTag::border, node.style});
    line->segments.push_back(StyledText{" ", 0, node.style});
    std::move(child->segments.begin(), child->segments.end(), std::back_inserter(line->segments));
    line->segments.push_back(StyledText{std::string(static_cast<size_t>(std::max(0, inner - used)) + 1, ' '), 0, node.style});
    line->segments.push_back(StyledText{vertical, LogTag::border, node.style});
    _factory.release(std::move(child));
    out.push_back(std::move(line));
  }

  if (node.border != BoxBorderStyle::none) borderLine(BoxBorderPosition::bottom);
}

void TerminalLayout::renderDecorated(const DecoratedNode& node, int width, Lines& out) {
  const int inner = std::max(0, width - node.leadingWidth - node.trailingWidth);
  const bool hasLeading = node.leading && !node.leading->empty();
  const bool hasTrailing = node.trailing && !node.trailing->empty();

  // Too narrow to frame: the leading text on a line of its own, the content undecorated beneath it.
  if (inner < 12 && !node.repeatLeading && hasLeading) {
    renderContent(*node.leading, width, out);
    renderChildren(node, width, out);
    return;
  }

  Lines children;
  renderChildren(node, inner, children);
  if (children.empty()) children.push_back(newLine());
  for (size_t i = 0; i < children.size(); ++i) {
    auto& child = children[i];
    truncate(*child, inner, node.leadingWidth);
    auto line = newLine();
    if (hasLeading && (i == 0 || node.repeatLeading)) {
      line->segments.insert(line->segments.end(), node.leading->begin(), node.leading->end());
    } else if (node.leadingWidth >= 1) {
      line->segments.push_back(
          StyledText{decorationString(node.kind, node.leadingWidth), LogTag::hierarchy, node.style});
    }
    const int used = child->getVisibleLength(node.leadingWidth);
    std::move(child->segments.begin(), child->segments.end(), std::back_inserter(line->segments));
    if (node.alignTrailing && used < inner) {
      const char pad = node.kind == "structured_separator" ? '_' : ' ';
      line->segments.push_back(StyledText{std::string(static_cast<size_t>(inner - used), pad), 0, std::nullopt});
    }
    if (hasTrailing && (i == 0 || node.repeatTrailing)) {
      line->segments.insert(line->segments.end(), node.trailing->begin(), node.trailing->end());
    } else if (node.trailingWidth >= 1) {
      line->segments.push_back(
          StyledText{std::string(static_cast<size_t>(node.trailingWidth), ' '), LogTag::hierarchy, node.style});
    }
    _factory.release(std::move(child));
    out.push_back(std::move(line));
  }
}

}  // namespace direra::vexa
