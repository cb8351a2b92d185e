// Walking a vector-image DOM into drawing calls: the cascade, geometry, paint servers, clips, groups and `use`,
// with limits on depth and element count. The calls go to a sink, which records a picture or replays records.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "platform/ui/painting/paint.h"
#include "platform/ui/painting/path.h"

namespace ui::svg {

// Where the walk draws. Paths and clips come in the current user space (after the transforms so far).
class RenderSink {
 public:
  virtual ~RenderSink() = default;
  virtual void save() = 0;
  virtual void restore() = 0;
  virtual void transform(const Matrix4& matrix) = 0;
  // The viewport of an <svg> element; `root` for the outermost one.
  virtual void clipViewport(const Rect& rect, bool root) = 0;
  virtual void clipPath(const Path& path) = 0;
  // Opens a group composited at this opacity; closed by restore().
  virtual void saveLayer(double opacity) = 0;
  virtual void drawPath(const Path& path, const Paint& paint) = 0;
  // What the picture does not draw, reported so a record listener can tell (and mark the drawing unsupported).
  virtual void drawPatternPath(const Path& /*path*/, const Paint& /*paint*/, const Rect& /*tile*/) {}
  virtual void drawText(const std::string& /*text*/, const std::string& /*family*/, double /*size*/,
                        const std::optional<Paint>& /*fill*/, const std::optional<Paint>& /*stroke*/) {}
  virtual void mask() {}
};

// One line per kind of problem, in the order first met.
class WarningList {
 public:
  void add(const std::string& line);
  const std::vector<std::string>& lines() const { return _lines; }

 private:
  std::vector<std::string> _lines;
};

// The size the document draws at (see SvgDocument::naturalSize).
std::optional<Size> documentSize(const pugi::xml_document& doc);

// Draws the document onto the sink at its natural size (nothing when it has none).
void renderDocument(const pugi::xml_document& doc, RenderSink& sink, WarningList& warnings);

// The outline of the element with this id, in the coordinates of the picture renderDocument draws.
std::optional<Path> elementPath(const pugi::xml_document& doc, std::string_view id, WarningList& warnings);

// Limits on hostile documents.
inline constexpr int kMaxDepth = 256;
inline constexpr size_t kMaxElements = 200000;
inline constexpr int kMaxUseNesting = 32;

}  // namespace ui::svg
