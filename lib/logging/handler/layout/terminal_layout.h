// The terminal layout: turns a log document into physical lines of styled segments fitted to a column count.
// The ANSI and plain-text encoders write what it produces. The width rules it measures with are in
// text_width.h; the wrapping, trimming, row, box, indentation and decoration rules are here.
#pragma once

#include <memory>
#include <vector>

#include "lib/logging/core/log_level.h"
#include "lib/logging/handler/document/log_document.h"
#include "lib/logging/handler/document/physical_document.h"

namespace direra::vexa {

class LogPipelineFactory;

// A short-lived value made for one encode call.
class TerminalLayout {
 public:
  // With `allowSgr`, texts may carry SGR sequences: they are kept, and do not count as visible when words are
  // measured for wrapping (lines, boxes and decorations still measure them as text).
  TerminalLayout(int width, LogPipelineFactory& factory, bool allowSgr = false)
      : _width(width), _factory(factory), _allowSgr(allowSgr) {}

  // Every top-level node rendered at the full width. The caller gives the result back to the factory with
  // releaseRecursive once written.
  std::unique_ptr<PhysicalDocument> layout(const LogDocument& document, LogLevel level);

 private:
  using Lines = std::vector<std::unique_ptr<PhysicalLine>>;

  void renderNode(const LogNode& node, int width, Lines& out);
  void renderContent(const StyledTextList& segments, int width, Lines& out);
  // The segments of every content child, in order, rendered as one content node.
  void renderJoined(const LayoutNode& node, int width, Lines& out);
  void renderRow(const RowNode& node, int width, Lines& out);
  void renderFiller(const FillerNode& node, int width, Lines& out);
  void renderIndentation(const IndentationNode& node, int width, Lines& out);
  void renderBox(const BoxNode& node, int width, Lines& out);
  void renderDecorated(const DecoratedNode& node, int width, Lines& out);
  void renderChildren(const LayoutNode& node, int width, Lines& out);
  void expandTabsInto(StyledTextList& segments, int startX);
  int measure(std::string_view text, int startX = 0) const;
  std::unique_ptr<PhysicalLine> newLine();

  int _width;
  LogPipelineFactory& _factory;
  bool _allowSgr;
};

// Cuts a line in place to at most `maxWidth` columns measured from `startX`: whole segments while they fit,
// then the leading clusters of the first one that does not (a segment left empty is dropped). No mark is
// added. Returns true when something was cut. Escape sequences are measured as text.
bool truncate(PhysicalLine& line, int maxWidth, int startX = 0);

// The gutter drawn where a decorated line has no leading text of its own: "_" for the structured header and
// separator kinds, "│" and spaces for "hierarchy_trace", spaces otherwise.
std::string decorationString(const std::optional<std::string>& kind, int width);

}  // namespace direra::vexa
