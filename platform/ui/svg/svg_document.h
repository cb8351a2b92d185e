// Vector images (SVG) drawn by the toolkit itself: a document parsed onto an editable XML DOM, rendered to a
// recorded picture at its natural size, or replayed as a stream of drawing records to a listener. Unsupported
// features are skipped with one warning per document; hostile input (cycles, huge or deep documents, bad
// numbers) is cut and reported, never a crash or a hang.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "platform/ui/painting/geometry.h"
#include "platform/ui/painting/path.h"
#include "platform/ui/painting/picture.h"

namespace ui::svg {

// The text is not an SVG document at all (malformed XML, no <svg> root).
class SvgParseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SvgRecordListener;

class SvgDocument {
 public:
  // Throws SvgParseError. No DTD or entity expansion; nothing external is fetched.
  static std::shared_ptr<SvgDocument> parse(std::string_view text);
  static std::shared_ptr<SvgDocument> parse(const std::vector<uint8_t>& bytes);

  // The DOM, editable; render and look-ups read it as it is now.
  pugi::xml_document& dom();
  const pugi::xml_document& dom() const;
  // A private copy (a modifier edits the copy, never the cached original).
  std::shared_ptr<SvgDocument> clone() const;
  // The DOM as text; parsing it again gives the same picture.
  std::string serialize() const;

  // Width and height, else the viewBox's size, else none (then it draws nothing).
  std::optional<Size> naturalSize() const;
  // The outline of the element with this id in document coordinates (its own and its ancestors' transforms
  // applied): from "d" or a basic shape. None when there is no such element or it has no geometry.
  std::optional<Path> pathOfElement(std::string_view id) const;

  // The drawing at natural size (an empty picture when there is none).
  Picture toPicture() const;
  // The same drawing as a stream of records.
  void replay(SvgRecordListener& listener) const;

  // What was skipped or cut while drawing, one line per kind of problem.
  std::vector<std::string> warnings() const;

  ~SvgDocument();

 private:
  SvgDocument();
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

// A listener to the drawing records of a document. Paints and paths are defined before they are used and named by
// their index in order of definition. Quadratic curves and arcs arrive as cubics. Every method has an empty
// default, so a listener names only what it needs.
class SvgRecordListener {
 public:
  virtual ~SvgRecordListener() = default;
  virtual void onSize(double /*width*/, double /*height*/) {}
  // style: 0 fill, 1 stroke; blendMode: 0 for source-over; cap/join as StrokeCap/StrokeJoin indices.
  virtual void onPaint(int /*paintId*/, uint32_t /*argb*/, int /*blendMode*/, std::optional<int> /*shaderId*/, int /*style*/,
                       std::optional<int> /*strokeCap*/, std::optional<int> /*strokeJoin*/,
                       std::optional<double> /*strokeMiterLimit*/, std::optional<double> /*strokeWidth*/) {}
  // fillRule: 0 non-zero, 1 even-odd.
  virtual void onPathStart(int /*pathId*/, int /*fillRule*/) {}
  virtual void onPathMoveTo(double /*x*/, double /*y*/) {}
  virtual void onPathLineTo(double /*x*/, double /*y*/) {}
  virtual void onPathCubicTo(double /*x1*/, double /*y1*/, double /*x2*/, double /*y2*/, double /*x3*/, double /*y3*/) {}
  virtual void onPathClose() {}
  virtual void onPathFinished() {}
  virtual void onDrawPath(int /*pathId*/, int /*paintId*/, std::optional<int> /*patternId*/) {}
  virtual void onSaveLayer(int /*paintId*/) {}
  virtual void onRestore() {}
  virtual void onClipPath(int /*pathId*/) {}
  virtual void onLinearGradient(int /*shaderId*/, Offset /*from*/, Offset /*to*/, const std::vector<uint32_t>& /*colors*/,
                                const std::vector<double>& /*offsets*/, int /*tileMode*/,
                                const std::optional<Matrix4>& /*transform*/) {}
  virtual void onRadialGradient(int /*shaderId*/, Offset /*center*/, double /*radius*/, std::optional<Offset> /*focal*/,
                                const std::vector<uint32_t>& /*colors*/, const std::vector<double>& /*offsets*/,
                                int /*tileMode*/, const std::optional<Matrix4>& /*transform*/) {}
  virtual void onImage(int /*imageId*/, int /*format*/, const std::vector<uint8_t>& /*data*/) {}
  virtual void onDrawImage(int /*imageId*/, Rect /*rect*/, const std::optional<Matrix4>& /*transform*/) {}
  virtual void onTextConfig(int /*textId*/, const std::string& /*text*/, const std::string& /*fontFamily*/, double /*fontSize*/) {}
  virtual void onDrawText(int /*textId*/, int /*fillId*/, int /*strokeId*/) {}
  virtual void onMask() {}
  virtual void onPatternStart(int /*patternId*/, Rect /*rect*/, const std::optional<Matrix4>& /*transform*/) {}
};

}  // namespace ui::svg
