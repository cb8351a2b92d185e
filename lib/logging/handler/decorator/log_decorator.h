// Decorators rewrite a formatted document before it is encoded: prefixes and suffixes, a box around
// everything, indentation by logger depth, colours from a theme. Immutable values compared by configuration,
// so duplicates in a handler's list can be dropped.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/logging/core/config_value.h"
#include "lib/logging/core/log_style.h"
#include "lib/logging/core/log_theme.h"
#include "lib/logging/handler/document/log_document.h"
#include "lib/logging/logger/log_entry.h"

namespace direra::vexa {

class LogPipelineFactory;

class LogDecorator : public LogConfigValue {
 public:
  // Rewrites the document's top-level node list in place.
  virtual void decorate(LogDocument& document, const LogEntry& entry, LogPipelineFactory& factory) const = 0;
  // Where the decorator runs in a pipeline: lower ranks first, so content decorators work inside the box,
  // the box inside the indentation, and the style decorator colours everything last.
  virtual int rank() const { return 5; }
};

using LogDecoratorPtr = std::shared_ptr<const LogDecorator>;
using LogDecoratorList = std::vector<std::shared_ptr<const LogDecorator>>;

class ContentDecorator : public LogDecorator {
 public:
  int rank() const override { return 0; }
};
class StructuralDecorator : public LogDecorator {
 public:
  int rank() const override { return 3; }
};
class VisualDecorator : public LogDecorator {};

// Puts `prefix` in front of every line of each top-level node.
class PrefixDecorator final : public ContentDecorator {
 public:
  explicit PrefixDecorator(std::string prefix, std::optional<LogStyle> style = std::nullopt)
      : _prefix(std::move(prefix)), _style(style) {}
  const std::string& prefix() const { return _prefix; }
  const std::optional<LogStyle>& style() const { return _style; }

  void decorate(LogDocument& document, const LogEntry& entry, LogPipelineFactory& factory) const override;
  std::string_view typeName() const override { return "PrefixDecorator"; }
  bool equals(const LogConfigValue& other) const override;
  size_t hash() const override;

 private:
  std::string _prefix;
  std::optional<LogStyle> _style;
};

// Puts `suffix` after every line of each top-level node; `aligned` pads the content so that the suffix ends at
// the right edge.
class SuffixDecorator final : public ContentDecorator {
 public:
  explicit SuffixDecorator(std::string suffix, bool aligned = true, std::optional<LogStyle> style = std::nullopt)
      : _suffix(std::move(suffix)), _aligned(aligned), _style(style) {}
  const std::string& suffix() const { return _suffix; }
  bool aligned() const { return _aligned; }
  const std::optional<LogStyle>& style() const { return _style; }

  void decorate(LogDocument& document, const LogEntry& entry, LogPipelineFactory& factory) const override;
  std::string_view typeName() const override { return "SuffixDecorator"; }
  bool equals(const LogConfigValue& other) const override;
  size_t hash() const override;

 private:
  std::string _suffix;
  bool _aligned;
  std::optional<LogStyle> _style;
};

// One box around all of the document's nodes.
class BoxDecorator final : public StructuralDecorator {
 public:
  explicit BoxDecorator(BoxBorderStyle borderStyle = BoxBorderStyle::rounded) : _borderStyle(borderStyle) {}
  BoxBorderStyle borderStyle() const { return _borderStyle; }

  void decorate(LogDocument& document, const LogEntry& entry, LogPipelineFactory& factory) const override;
  int rank() const override { return 1; }
  std::string_view typeName() const override { return "BoxDecorator"; }
  bool equals(const LogConfigValue& other) const override;
  size_t hash() const override;

 private:
  BoxBorderStyle _borderStyle;
};

// Indents each top-level node once per level of the entry's logger depth ("a.b.c" three times, "global" not).
class HierarchyDepthPrefixDecorator final : public StructuralDecorator {
 public:
  explicit HierarchyDepthPrefixDecorator(std::string indent = "│ ", std::optional<LogStyle> style = std::nullopt)
      : _indent(std::move(indent)), _style(style) {}
  const std::string& indent() const { return _indent; }
  const std::optional<LogStyle>& style() const { return _style; }

  void decorate(LogDocument& document, const LogEntry& entry, LogPipelineFactory& factory) const override;
  int rank() const override { return 2; }
  std::string_view typeName() const override { return "HierarchyDepthPrefixDecorator"; }
  bool equals(const LogConfigValue& other) const override;
  size_t hash() const override;

 private:
  std::string _indent;
  std::optional<LogStyle> _style;
};

// Colours every run and node from a theme by the entry's level and the tags; a run's own style is laid over
// the theme's. Records the theme in the document's metadata.
class StyleDecorator final : public VisualDecorator {
 public:
  explicit StyleDecorator(std::shared_ptr<const LogTheme> theme = DarkTheme::instance()) : _theme(std::move(theme)) {}
  const LogTheme& theme() const { return *_theme; }
  const std::shared_ptr<const LogTheme>& themePtr() const { return _theme; }

  void decorate(LogDocument& document, const LogEntry& entry, LogPipelineFactory& factory) const override;
  int rank() const override { return 4; }
  std::string_view typeName() const override { return "StyleDecorator"; }
  bool equals(const LogConfigValue& other) const override;
  size_t hash() const override { return _theme->hash(); }

 private:
  void restyle(LogNode& node, LogLevel level) const;
  void restyleRuns(StyledTextList& runs, LogLevel level) const;
  LogStyle themed(LogLevel level, int tags, const std::optional<LogStyle>& own) const;

  std::shared_ptr<const LogTheme> _theme;
};

// The visible width of a prefix or suffix, from a process-wide cache emptied once it holds more than 1,000
// texts. Safe from any thread.
int decorationTextWidth(const std::string& text);

}  // namespace direra::vexa
